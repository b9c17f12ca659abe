#include "FokusStil.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

// The contrast of two colours after the web's rule, from their relative luminance.
qreal kontrast(QColor const& eins, QColor const& zwei)
{
    auto leuchte = [](QColor const& farbe) {
        auto kanal = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * kanal(farbe.redF()) + 0.7152 * kanal(farbe.greenF()) + 0.0722 * kanal(farbe.blueF());
    };
    qreal const a = leuchte(eins);
    qreal const b = leuchte(zwei);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The field's outer edge, one pixel wide, in the first of the palette's dark colours that
// stands out at least 3:1 from the button face around it (the style's own frame may not),
// else in the text colour.
void rand(QRect const& flaeche, QPalette const& palette, QPainter* painter)
{
    QColor const grund = palette.color(QPalette::Button);
    QColor farbe = palette.color(QPalette::ButtonText);
    for (QPalette::ColorRole rolle : { QPalette::Shadow, QPalette::Dark, QPalette::Text })
        if (kontrast(palette.color(rolle), grund) >= 3.0) {
            farbe = palette.color(rolle);
            break;
        }
    QRegion const linie = QRegion(flaeche).subtracted(QRegion(flaeche.adjusted(1, 1, -1, -1)));
    for (QRect const& teil : linie)
        painter->fillRect(teil, farbe);
}

void ring(QRect const& rand, QPalette const& palette, QPainter* painter)
{
    // At least 3:1 against the face.
    QColor farbe = palette.color(QPalette::Highlight);
    if (kontrast(farbe, palette.color(QPalette::Button)) < 3.0)
        farbe = palette.color(QPalette::ButtonText);
    QRegion const flaeche = QRegion(rand).subtracted(QRegion(rand.adjusted(2, 2, -2, -2)));
    for (QRect const& teil : flaeche)
        painter->fillRect(teil, farbe);
}

}

namespace zarn {

void FokusStil::drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter, QWidget const* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameLineEdit && (option->state & State_HasFocus))
        ring(option->rect, option->palette, painter);
    else if (element == PE_FrameLineEdit)
        rand(option->rect, option->palette, painter);
}

void FokusStil::drawControl(ControlElement element, QStyleOption const* option, QPainter* painter, QWidget const* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        ring(subElementRect(SE_PushButtonFocusRect, option, widget), option->palette, painter);
}

}
