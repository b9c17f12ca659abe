#include "Zugang.h"

#include "Zarn_U.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// The panel as screen readers see it: static text whose name is its value, labelled by its
// caption (Qt relates the label whose buddy it is); an empty panel has no name (Qt would name
// it after its label), so it is read as nothing.
class PanelZugang : public QAccessibleWidget {
public:
    explicit PanelZugang(QLabel* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return static_cast<QLabel const*>(widget())->text();
        return QAccessibleWidget::text(art);
    }
};

// The picture as screen readers see it: a graphic whose name is what it shows ("Kreis mit
// Radius 120 Pixel"), which is what they read for it.
class BildZugang : public QAccessibleWidget {
public:
    explicit BildZugang(QWidget* bild)
        : QAccessibleWidget(bild, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return widget()->accessibleDescription();
        if (art == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(art);
    }
};

// The notification that carries what the window says after a step.
class AnsageZugang : public QAccessibleWidget {
public:
    explicit AnsageZugang(TAnsage* ansage)
        : QAccessibleWidget(ansage, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return static_cast<TAnsage const*>(widget())->text();
        return QAccessibleWidget::text(art);
    }
};

// The radius field as screen readers see it. Qt's own text interface for a line edit gives an
// empty attribute run for every character (a screen reader then takes a wrong line: "12" of
// "120") and loops without end when asked for the word or sentence at the end of the text.
// This one gives the whole text as one run and clamps every offset to the text.
class FeldZugang : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit FeldZugang(QLineEdit* feld)
        : QAccessibleWidget(feld, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Value)
            return feld()->text();
        return QAccessibleWidget::text(art);
    }

    void setText(QAccessible::Text art, QString const& text) override
    {
        if (art == QAccessible::Value)
            feld()->setText(text);
        else
            QAccessibleWidget::setText(art, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State zustand = QAccessibleWidget::state();
        zustand.editable = !feld()->isReadOnly();
        zustand.readOnly = feld()->isReadOnly();
        zustand.selectableText = true;
        return zustand;
    }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (art == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(art);
    }

    // The text interface.
    QString text(int anfang, int ende) const override
    {
        int const a = klemme(anfang);
        return inhalt().mid(a, std::max(0, klemme(ende) - a));
    }
    int characterCount() const override { return int(inhalt().size()); }
    void selection(int nummer, int* anfang, int* ende) const override
    {
        *anfang = *ende = 0;
        if (nummer == 0 && feld()->hasSelectedText()) {
            *anfang = feld()->selectionStart();
            *ende = feld()->selectionEnd();
        }
    }
    int selectionCount() const override { return feld()->hasSelectedText() ? 1 : 0; }
    void addSelection(int anfang, int ende) override { setSelection(0, anfang, ende); }
    void removeSelection(int nummer) override
    {
        if (nummer == 0)
            feld()->deselect();
    }
    void setSelection(int nummer, int anfang, int ende) override
    {
        if (nummer != 0)
            return;
        int const a = klemme(anfang);
        feld()->setSelection(a, std::max(0, klemme(ende) - a));
    }
    int cursorPosition() const override { return feld()->cursorPosition(); }
    void setCursorPosition(int stelle) override { feld()->setCursorPosition(klemme(stelle)); }
    QString attributes(int stelle, int* anfang, int* ende) const override
    {
        // One run over the whole text, in the window's language.
        (void)stelle;
        *anfang = 0;
        *ende = characterCount();
        return QStringLiteral("language:de;");
    }
    QRect characterRect(int stelle) const override
    {
        QLineEdit const* const f = feld();
        QString const text = inhalt();
        if (text.isEmpty())
            return {};
        int const i = std::min(klemme(stelle), int(text.size()) - 1);
        QFontMetrics const masse = f->fontMetrics();
        QRect const innen = innenflaeche();
        QPoint const oben(innen.x() + masse.horizontalAdvance(text.left(i)), innen.y() + (innen.height() - masse.height() + 1) / 2);
        return QRect(f->mapToGlobal(oben), QSize(masse.horizontalAdvance(text.at(i)), masse.height()));
    }
    int offsetAtPoint(QPoint const& punkt) const override
    {
        QPoint const lokal = feld()->mapFromGlobal(punkt);
        QString const text = inhalt();
        QFontMetrics const masse = feld()->fontMetrics();
        int const x = lokal.x() - innenflaeche().x();
        if (!feld()->rect().contains(lokal) || x < 0)
            return -1;
        for (int i = 0; i < text.size(); ++i)
            if (x < masse.horizontalAdvance(text.left(i + 1)))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override { }
    QString textBeforeOffset(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const override
    {
        int a = 0;
        int e = 0;
        abschnitt(klemme(stelle), grenze, &a, &e);
        if (a == 0 || grenze == QAccessible::NoBoundary)
            return leer(anfang, ende);
        abschnitt(a - 1, grenze, anfang, ende);
        return text(*anfang, *ende);
    }
    QString textAfterOffset(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const override
    {
        int a = 0;
        int e = 0;
        abschnitt(klemme(stelle), grenze, &a, &e);
        if (e >= characterCount() || grenze == QAccessible::NoBoundary)
            return leer(anfang, ende);
        abschnitt(e, grenze, anfang, ende);
        return text(*anfang, *ende);
    }
    QString textAtOffset(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const override
    {
        abschnitt(klemme(stelle), grenze, anfang, ende);
        return text(*anfang, *ende);
    }

    // The editable text interface.
    void deleteText(int anfang, int ende) override { replaceText(anfang, ende, QString()); }
    void insertText(int stelle, QString const& text) override { replaceText(stelle, stelle, text); }
    void replaceText(int anfang, int ende, QString const& text) override
    {
        if (feld()->isReadOnly())
            return;
        int const a = klemme(anfang);
        feld()->setText(feld()->text().replace(a, std::max(0, klemme(ende) - a), text));
    }

private:
    QLineEdit* feld() const { return static_cast<QLineEdit*>(widget()); }
    // What a screen reader may read: the text, or nothing in place of a hidden one.
    QString inhalt() const { return feld()->echoMode() == QLineEdit::Normal ? feld()->text() : QString(); }
    int klemme(int stelle) const { return std::clamp(stelle, 0, characterCount()); }

    static QString leer(int* anfang, int* ende)
    {
        *anfang = *ende = 0;
        return {};
    }

    QRect innenflaeche() const
    {
        QStyleOptionFrame option;
        option.initFrom(feld());
        option.lineWidth = feld()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, feld());
        // Qt's line edit keeps two pixels between the frame and the text.
        return feld()->style()->subElementRect(QStyle::SE_LineEditContents, &option, feld()).adjusted(2, 0, -2, 0);
    }

    // The piece of the text around a place: a character, a word (a run of characters that are
    // not spaces, or of spaces), or the whole line, which is the whole text. The place just
    // past the end belongs to the last word and line, and has no character.
    void abschnitt(int stelle, QAccessible::TextBoundaryType grenze, int* anfang, int* ende) const
    {
        QString const text = inhalt();
        int const n = int(text.size());
        if (n == 0) {
            *anfang = *ende = 0;
            return;
        }
        if (grenze == QAccessible::CharBoundary) {
            // Past the last character there is none.
            *anfang = stelle;
            *ende = std::min(stelle + 1, n);
            return;
        }
        int const i = std::min(stelle, n - 1);
        switch (grenze) {
        case QAccessible::WordBoundary: {
            bool const leerzeichen = text.at(i).isSpace();
            int a = i;
            while (a > 0 && text.at(a - 1).isSpace() == leerzeichen)
                --a;
            int e = i + 1;
            while (e < n && text.at(e).isSpace() == leerzeichen)
                ++e;
            *anfang = a;
            *ende = e;
            return;
        }
        default:
            *anfang = 0;
            *ende = n;
            return;
        }
    }
};

}

namespace zarn {

QAccessibleInterface* zugang(QString const& klasse, QObject* objekt)
{
    if (klasse == QLatin1String("TForm1") && objekt->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(objekt), QAccessible::Window);
    if (klasse == QLatin1String("TBild") && objekt->isWidgetType())
        return new BildZugang(static_cast<QWidget*>(objekt));
    if (klasse == QLatin1String("TPanel") && objekt->isWidgetType())
        return new PanelZugang(static_cast<QLabel*>(objekt));
    if (klasse == QLatin1String("TAnsage") && objekt->isWidgetType())
        return new AnsageZugang(static_cast<TAnsage*>(objekt));
    if (klasse == QLatin1String("QLineEdit") && objekt->isWidgetType())
        return new FeldZugang(static_cast<QLineEdit*>(objekt));
    return nullptr;
}

}
