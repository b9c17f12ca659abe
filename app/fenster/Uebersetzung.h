#pragma once

// Qt's own texts (the field's context menu, the standard buttons) in German, whatever the
// user's locale: installs Qt's German translation, qtbase_de.qm from Qt's translations folder
// (Debian: qt6-translations-l10n). Needs the application object; false when the file is
// missing or unreadable, and Qt's texts then stay English.
namespace zarn {

bool qt_texte_deutsch();

}
