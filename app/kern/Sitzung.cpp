/*
 * Turns a radius text into a new picture: the commands have the text checked and go on to draw
 * only with an accepted radius. Evaluation and drawing read Radius and Ecken from the object, so
 * both must be up to date before either runs.
 */
#include "Sitzung.h"

#include "Beschreibung.h"
#include "Eingabe.h"
#include "platform/Numbers.h"

namespace zarn {

Sitzung::Sitzung(char trennzeichen)
    : m_trennzeichen(trennzeichen)
    , Igel(std::make_unique<igel::tigel>())
{
    Igel->set_width(bild_breite);
    Igel->set_height(bild_hoehe);
    zeichnen();
}

void Sitzung::Eingabe(std::string_view text, double& wert, double untergrenze, double obergrenze)
{
    Eingabepruefung const ergebnis = pruefe_eingabe(text, m_trennzeichen, wert, untergrenze, obergrenze);
    Fehler = ergebnis.fehler;
    // Needs no test of the code: on a refusal ergebnis.wert is the old wert, handed in above as
    // the previous value.
    wert = ergebnis.wert;
}

bool Sitzung::radius_angenommen(std::string_view eingabe)
{
    Eingabe(eingabe, Radius, kleinster_radius, groesster_radius);
    return Fehler == 0;
}

void Sitzung::zeichnen()
{
    zeichne_bild(*Igel, Radius, Ecken);
    m_beschreibung = bild_beschreibung(Radius, Ecken, m_trennzeichen);
}

int Sitzung::annaehern(std::string_view eingabe)
{
    if (!Igel || !radius_angenommen(eingabe))
        return Fehler;
    // Raised before the evaluation and the drawing, which both read it: the first step goes from 2
    // to 3.
    ++Ecken;
    m_panels = auswertung(Radius, Ecken, m_trennzeichen);
    zeichnen();
    return Fehler;
}

int Sitzung::loeschen(std::string_view eingabe)
{
    if (!Igel)
        return Fehler;
    Ecken = 2;
    m_panels = {};
    if (!radius_angenommen(eingabe))
        return Fehler;
    zeichnen();
    return Fehler;
}

int Sitzung::enter(std::string_view eingabe)
{
    if (!Igel || !radius_angenommen(eingabe))
        return Fehler;
    // The panels follow the radius the picture shows: with a polygon drawn, Enter would
    // otherwise leave the evaluation of the old radius beside the picture of the new one.
    if (Ecken > 2)
        m_panels = auswertung(Radius, Ecken, m_trennzeichen);
    zeichnen();
    return Fehler;
}

std::string Sitzung::radius_text() const
{
    return platform::real_to_text_general(Radius, m_trennzeichen);
}

}
