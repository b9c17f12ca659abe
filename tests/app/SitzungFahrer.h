#pragma once

// The driver of the session test: random actions from a seed, the texts a person might type, and
// the clicks and keys that carry them to the window.

#include "FensterHilfen.h"
#include "fenster/Zarn_U.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <array>
#include <cstdint>
#include <random>

namespace fenster_test {

// Random numbers from a seed, the same on every platform.
class Zufall {
public:
    explicit Zufall(std::uint64_t seed)
        : m_gen(seed)
    {
    }
    // 0 <= result < n
    int bis(int n) { return int(m_gen() % std::uint64_t(n)); }
    // lower <= result <= upper
    int zwischen(int lower, int upper) { return lower + bis(upper - lower + 1); }
    bool chance(int prozent) { return bis(100) < prozent; }
    template <class T, std::size_t N>
    T const& eines(std::array<T, N> const& liste)
    {
        return liste[std::size_t(bis(int(N)))];
    }

private:
    std::mt19937_64 m_gen;
};

enum class Aktion { Annaehern, Kopieren, Loeschen, Tippen, Ergaenzen, Enter, Escape };

class SitzungFahrer {
public:
    SitzungFahrer(TForm1 const& form, Zufall& zufall, char trenner)
        : edit(fenster_test::kind<QLineEdit>(&form, "Edit1"))
        , bild(fenster_test::kind<TBild>(&form, "Image1"))
        , panel { fenster_test::kind<QLabel>(&form, "Panel1"), fenster_test::kind<QLabel>(&form, "Panel2"),
            fenster_test::kind<QLabel>(&form, "Panel3") }
        , knopf { fenster_test::kind<QPushButton>(&form, "Button1"), fenster_test::kind<QPushButton>(&form, "Button2"),
            fenster_test::kind<QPushButton>(&form, "Button3"), fenster_test::kind<QPushButton>(&form, "Button4") }
        , m_zufall(zufall)
        , m_trenner(trenner)
        , m_anderes(trenner == ',' ? '.' : ',')
    {
    }

    // Phases: mostly a mixed session, sometimes a long series of approximation steps in which
    // the corners climb into the hundreds.
    Aktion naechste()
    {
        if (m_phase_rest == 0) {
            m_serie = m_zufall.chance(15);
            m_phase_rest = m_serie ? m_zufall.zwischen(50, 400) : m_zufall.zwischen(50, 300);
        }
        --m_phase_rest;
        int const w = m_zufall.bis(100);
        if (m_serie)
            return w < 80 ? Aktion::Annaehern
                : w < 85  ? Aktion::Enter
                : w < 90  ? Aktion::Tippen
                : w < 95  ? Aktion::Kopieren
                          : Aktion::Escape;
        return w < 30 ? Aktion::Annaehern
            : w < 34  ? Aktion::Kopieren
            : w < 38  ? Aktion::Loeschen
            : w < 64  ? Aktion::Tippen
            : w < 70  ? Aktion::Ergaenzen
            : w < 88  ? Aktion::Enter
                      : Aktion::Escape;
    }

    // A new text for the field: in a series of approximation steps always a good radius.
    QString neuer_text() { return m_serie ? gueltiger_radius() : eingabe(); }

    // The actions on the window. `fehler()` says afterwards whether one could not be done.
    void klick(int nummer) { QTest::mouseClick(knopf[std::size_t(nummer - 1)], Qt::LeftButton); }
    void tippen(QString const& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            tippe(edit, text);
    }
    void anhaengen(QString const& text)
    {
        ans_ende();
        tippe(edit, text);
    }
    void ruecktaste()
    {
        ans_ende();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void enter(bool ziffernblock)
    {
        ins_feld();
        if (ziffernblock)
            QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(edit, Qt::Key_Return);
    }
    void escape()
    {
        ins_feld();
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    QString fehler() const { return m_fehler; }
    void neuer_schritt() { m_fehler.clear(); }

    QStringList panel_texte() const { return { panel[0]->text(), panel[1]->text(), panel[2]->text() }; }

    // Characters a person might type into a number field, mostly digits.
    QString zeichen(int laenge)
    {
        static QString const vorrat = QStringLiteral("0123456789012345678901234567890123456789Ee+-  ");
        QString text;
        for (int i = 0; i < laenge; ++i) {
            int const w = m_zufall.bis(100);
            if (w < 10)
                text += QLatin1Char(m_trenner);
            else if (w < 13)
                text += QLatin1Char(m_anderes);
            else
                text += vorrat.at(m_zufall.bis(int(vorrat.size())));
        }
        return text;
    }

    // Something typed into the field: a good radius, a number outside 10 to 150, or no number.
    QString eingabe()
    {
        static constexpr std::array<char const*, 16> ausserhalb { "9.99", "200", "-50", "1E-400", ".", "0", "150.01", "-0", "9", "151",
            "1E3", "-120", "-.", "12E-1", "150.0000000001", "9.999999999999999" };
        static constexpr std::array<char const*, 19> unlesbar { "", "abc", "1E400", "12a", " ", "E5", "- 5", "1.2.3", "1E5000", "--5", "+",
            "-", "0x10", "inf", "nan", "1 2", "12..5", "1E4999", "e" };
        int const w = m_zufall.bis(100);
        if (w < 35)
            return gueltiger_radius();
        if (w < 55)
            return mit_trenner(m_zufall.eines(ausserhalb));
        if (w < 75) {
            // The other separator is no number here.
            if (m_zufall.chance(20))
                return QStringLiteral("1%1%2").arg(QLatin1Char(m_anderes)).arg(m_zufall.zwischen(0, 99));
            return mit_trenner(m_zufall.eines(unlesbar));
        }
        if (w < 92)
            return zeichen(m_zufall.zwischen(0, 10));
        // Anything printable, a few letters beyond ASCII among it.
        static QString const fremd = QStringLiteral("äöüßÄµ²°§");
        QString text;
        for (int i = m_zufall.zwischen(0, 10); i > 0; --i)
            text += m_zufall.chance(5) ? fremd.at(m_zufall.bis(int(fremd.size()))) : QChar(char16_t(m_zufall.zwischen(0x20, 0x7E)));
        return text;
    }

    // Types the text key by key; a letter beyond ASCII comes with its Latin-1 key.
    static void tippe(QWidget* widget, QString const& text)
    {
        for (QChar const c : text) {
            char16_t const u = c.unicode();
            if (u < 0x80) {
                QTest::keyClick(widget, char(u));
                continue;
            }
            Q_ASSERT(u <= 0xFF);
            char16_t const taste = u >= 0xE0 && u != 0xF7 && u != 0xFF ? char16_t(u - 0x20) : u;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(taste), QString(c), Qt::NoModifier);
        }
    }

    QLineEdit* const edit;
    TBild* const bild;
    std::array<QLabel*, 3> const panel;
    std::array<QPushButton*, 4> const knopf;

private:
    void ins_feld()
    {
        if (QApplication::focusWidget() != edit)
            QTest::mouseClick(edit, Qt::LeftButton);
        if (QApplication::focusWidget() != edit)
            m_fehler = QStringLiteral("a click into the field did not give it the focus");
    }
    void ans_ende()
    {
        ins_feld();
        QTest::keyClick(edit, Qt::Key_End);
    }

    QString mit_trenner(char const* text) const { return QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(m_trenner)); }

    QString gueltiger_radius()
    {
        static constexpr std::array<char const*, 12> feste {
            "10",
            "150",
            "12.5",
            "120",
            "1.5E2",
            " 120 ",
            "+50",
            "1E1",
            "0150",
            "150.000000000000001",
            "10.0",
            "99.99",
        };
        switch (m_zufall.bis(3)) {
        case 0:
            return mit_trenner(m_zufall.eines(feste));
        case 1:
            return QString::number(m_zufall.zwischen(10, 150));
        default:
            return QStringLiteral("%1%2%3").arg(m_zufall.zwischen(10, 149)).arg(QLatin1Char(m_trenner)).arg(m_zufall.zwischen(0, 999));
        }
    }

    Zufall& m_zufall;
    char const m_trenner;
    char const m_anderes;
    int m_phase_rest = 0;
    bool m_serie = false;
    QString m_fehler;
};

}
