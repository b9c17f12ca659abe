// Prints the decimal separator of the environment's locale twice: as Qt gives it (one ASCII
// character, else the point) and as dezimaltrenner() gives it.
#include "kern/Trennzeichen.h"

#include <QLocale>
#include <QString>

#include <cstdio>

int main()
{
    QString const zeichen = QLocale::system().decimalPoint();
    char const qt = zeichen.size() == 1 && zeichen.at(0).unicode() < 0x80 ? char(zeichen.at(0).unicode()) : '.';
    std::printf("%c%c\n", qt, zarn::dezimaltrenner());
    return 0;
}
