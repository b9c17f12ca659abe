#pragma once

// The decimal separator of the user's regional settings, as the window reads and writes
// numbers: the locale's own when it is one ASCII character, else the point.
//   LANG=de_DE.UTF-8 -> ',',  LC_ALL=C.UTF-8 -> '.'
char dezimaltrenner();
