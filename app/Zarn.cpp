// zarn: the window that approaches pi by the perimeters of inscribed regular polygons.

#include "Uebersetzung.h"
#include "Zarn_U.h"
#include "Zeichensatz.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // The one option of its own, answered before Qt looks for a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zarn %s\n", ZARN_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    zarn::utf8_zeichensatz();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zarn.png")));
    QApplication::setApplicationName(QStringLiteral("zarn"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zarn"));
    if (!qt_texte_deutsch())
        std::fprintf(stderr,
            "zarn: Qt's German texts (qtbase_de.qm, Debian package qt6-translations-l10n) are missing; "
            "the context menus stay English\n");

    TForm1 form;
    form.show();
    return app.exec();
}
