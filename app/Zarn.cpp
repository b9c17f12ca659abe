// zarn: the window that approaches pi by the perimeters of inscribed regular polygons.

#include "fenster/Uebersetzung.h"
#include "fenster/Zarn_U.h"
#include "igel/Zeichensatz.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Qt ends a program whose display it cannot open with a fatal message (and advice to reinstall
// it); while the application starts, that message becomes a plain one and status 1. What else
// Qt says while starting is passed on once it has started.
QtMessageHandler voriger_handler = nullptr;
std::vector<std::pair<QtMsgType, QString>> start_meldungen;

void beim_start(QtMsgType art, QMessageLogContext const&, QString const& text)
{
    if (art != QtFatalMsg) {
        start_meldungen.emplace_back(art, text);
        return;
    }
    auto const gesetzt = [](char const* name) {
        char const* const wert = std::getenv(name);
        return wert != nullptr && *wert != '\0' ? wert : nullptr;
    };
    // With a display named, what Qt said on the way (a plugin or a server it could not reach)
    // tells why; without one, that is plain.
    if (gesetzt("DISPLAY") != nullptr || gesetzt("WAYLAND_DISPLAY") != nullptr)
        for (auto const& meldung : start_meldungen)
            std::fprintf(stderr, "%s\n", qPrintable(meldung.second));
    if (char const* const x11 = gesetzt("DISPLAY"))
        std::fprintf(stderr, "zarn: cannot open the display '%s' that DISPLAY names, so the window cannot open.\n", x11);
    else if (char const* const wayland = gesetzt("WAYLAND_DISPLAY"))
        std::fprintf(stderr, "zarn: cannot open the display '%s' that WAYLAND_DISPLAY names, so the window cannot open.\n", wayland);
    else
        std::fprintf(stderr, "zarn: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open.\n");
    std::fprintf(stderr, "Start it on a desktop, or on a virtual X server with: xvfb-run -a zarn\n");
    std::fprintf(stderr, "(xvfb-run comes with the Debian packages xvfb and xauth: apt install xvfb xauth)\n");
    std::_Exit(1);
}

}

int main(int argc, char* argv[])
{
    // The one option of its own, answered before Qt looks for a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zarn %s\n", ZARN_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    igel::utf8_zeichensatz();
    voriger_handler = qInstallMessageHandler(beim_start);
    QApplication app(argc, argv);
    qInstallMessageHandler(voriger_handler);
    for (auto const& [art, text] : start_meldungen)
        qt_message_output(art, QMessageLogContext(), text);
    start_meldungen.clear();
    // The window speaks German whatever the locale, and says so to screen readers, which
    // pick their voice by it; numbers keep the separator of the system's locale (dezimaltrenner).
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zarn.png")));
    QApplication::setApplicationName(QStringLiteral("zarn"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zarn"));
    if (!zarn::qt_texte_deutsch())
        std::fprintf(stderr,
            "zarn: Qt's German texts (qtbase_de.qm, Debian package qt6-translations-l10n) are missing; "
            "the context menus stay English\n");

    TForm1 form;
    form.show();
    return app.exec();
}
