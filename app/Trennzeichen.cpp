/*
 * Takes the decimal point from the system locale, narrowed to a single char.
 */
#include "Trennzeichen.h"

#include <QLocale>
#include <QString>

char dezimaltrenner()
{
    QString const zeichen = QLocale::system().decimalPoint();
    if (zeichen.size() == 1 && zeichen.at(0).unicode() < 0x80)
        return char(zeichen.at(0).unicode());
    return '.';
}
