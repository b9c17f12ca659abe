/*
 * Loads Qt's German texts into a translator that lives as long as the application.
 */
#include "Uebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zarn {

bool qt_texte_deutsch()
{
    auto* uebersetzung = new QTranslator(QCoreApplication::instance());
    if (uebersetzung->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(uebersetzung))
        return true;
    // Otherwise the failed translator would stay until its parent, the application, ends.
    delete uebersetzung;
    return false;
}

}
