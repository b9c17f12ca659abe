#pragma once

#include <QProxyStyle>

namespace zarn {

// The application's style, with a focus that shows: a ring two pixels wide in the highlight
// colour (or the text colour where the highlight stands out too little from the button face)
// around the focused field, and inside a button reached from the keyboard; the field's outer
// edge at least 3:1 against the button face whether it has the focus or not.
class FokusStil : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter, QWidget const* widget) const override;
    void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter, QWidget const* widget) const override;
};

}
