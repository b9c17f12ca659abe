#pragma once

#include <string_view>

namespace zarn {

// The decimal separator of the user's regional settings, as the window reads and writes
// numbers: the locale's own when it is one ASCII character, else the point.
//   LANG=de_DE.UTF-8 -> ',',  LC_ALL=C.UTF-8 -> '.'
// The locale is named by LC_ALL, else LC_NUMERIC, else LANG (empty ones are skipped) and read
// as Qt reads it, so that the window and the tools agree with Qt's number formats, without Qt.
char dezimaltrenner();

// The same for a locale's name "language[_Script][_TERRITORY][.codeset][@modifier]" ('-' may
// stand for '_'); an unknown language, "C", "POSIX" or a malformed name give the point, an
// unknown script or territory is passed over, a combination without data of its own takes the
// language's nearest.
//   "de_DE.UTF-8" -> ',',  "de_CH" -> '.',  "en" -> '.',  "en_DE" -> ',',  "sr_RS@latin" -> ',',
//   "ar_EG" -> '.' (its separator is not ASCII),  "xx_DE" -> '.',  "C.UTF-8" -> '.'
char dezimaltrenner_von(std::string_view name);

}
