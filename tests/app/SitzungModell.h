#pragma once

// The model of the session test: what the window should show after each action, by the rules of
// its handlers. Its numbers come from the same functions the window calls (the radius check, the
// evaluation); what they must be is pinned in NumbersTest and FigurTest. Here only the wiring
// counts: which handler reads the field, counts the corners, fills or clears the panels, and
// what the picture then shows.

#include "kern/Eingabe.h"
#include "kern/Figur.h"
#include "platform/Numbers.h"

#include <QString>
#include <QStringList>

namespace fenster_test {

class SitzungModell {
public:
    explicit SitzungModell(char trenner)
        : m_trenner(trenner)
    {
    }

    // Each returns the code of the message the window must show, 0 for none.
    int annaehern()
    {
        int const code = pruefe();
        if (code == 0) {
            ++ecken;
            auswerten();
            zeichnen();
        }
        return code;
    }
    int loeschen()
    {
        ecken = 2;
        panels = leer();
        int const code = pruefe();
        if (code == 0)
            zeichnen();
        return code;
    }
    int enter()
    {
        int const code = pruefe();
        if (code == 0) {
            if (ecken > 2)
                auswerten();
            zeichnen();
        }
        return code;
    }
    void escape() { feld = QString::fromStdString(platform::real_to_text_general(radius, m_trenner)); }
    void tippen(QString const& text) { feld = text; }
    void anhaengen(QString const& text) { feld += text; }
    void ruecktaste() { feld.chop(1); }

    double radius = 120;
    int ecken = 2;
    int fehler = 0;
    QString feld = QStringLiteral("120");
    QStringList panels = leer();
    // The picture is the drawing of the last command that drew.
    double bild_radius = 120;
    int bild_ecken = 2;

private:
    static QStringList leer() { return { QString(), QString(), QString() }; }

    int pruefe()
    {
        zarn::Eingabepruefung const r
            = zarn::pruefe_eingabe(feld.toStdString(), m_trenner, radius, zarn::kleinster_radius, zarn::groesster_radius);
        fehler = r.fehler;
        if (r.fehler == 0)
            radius = r.wert;
        return r.fehler;
    }
    void auswerten()
    {
        zarn::Anzeige const a = zarn::auswertung(radius, ecken, m_trenner);
        panels = QStringList { QString::fromStdString(a.ecken), QString::fromStdString(a.umfang), QString::fromStdString(a.naeherung) };
    }
    void zeichnen()
    {
        bild_radius = radius;
        bild_ecken = ecken;
    }

    char m_trenner;
};

}
