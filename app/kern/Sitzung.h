#pragma once

#include "Figur.h"
#include "igel/igel_u.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarn {

// The window's state and commands without a window, for the desktop window and the web page:
// the radius in force, the corners (2: no polygon), the result of the last radius check, the
// three panel texts and the one turtle with the picture it shows. The commands take the radius
// field's text and return Fehler (0 accepted, 1 not a number, 2 out of range); the caller only
// shows what they leave and reports a refused radius.
//   start                    -> Radius 120, Ecken 2, empty panels, the bare circle
//   annaehern("120")         -> 0; Ecken 3, panels "3", "623.5", "2.598076", the triangle
//   annaehern("200")         -> 2; nothing changes
//   loeschen("abc")          -> 1; Ecken 2, empty panels, the picture as it was
//   enter("100"), Ecken 6    -> 0; the hexagon of radius 100, panels "6", "600", "3"
class Sitzung {
public:
    // The start: Fehler 0, Ecken 2, Radius 120, empty panels, the turtle at the picture's size
    // with the bare circle.
    explicit Sitzung(char trennzeichen);

    // "Annähern": the radius checked; accepted, one corner more (there is no upper limit), the
    // panels and the picture of the new polygon. Refused, nothing else changes.
    int annaehern(std::string_view eingabe);
    // "Löschen": the corners back to 2 and the panels emptied, even when the radius is refused;
    // accepted, the bare circle. A refused radius leaves the picture as it was.
    int loeschen(std::string_view eingabe);
    // Enter in the radius field: accepted, the figure redrawn with the radius, and the panels
    // follow it once a polygon is drawn. Refused, nothing else changes.
    int enter(std::string_view eingabe);
    // Escape in the radius field, and the field at the start: the radius in force as the field
    // shows it, in the general real-number form ("120", "12,5").
    std::string radius_text() const;

    // The turtle is freed when the window closes; the state stays readable, and the commands
    // do nothing and return Fehler as it was.
    void schliessen() { Igel.reset(); }
    bool offen() const { return Igel != nullptr; }

    double radius() const { return Radius; }
    std::int32_t ecken() const { return Ecken; }
    int fehler() const { return Fehler; }
    char trennzeichen() const { return m_trennzeichen; }
    // Corners, perimeter, approximation; empty at the start and after "Löschen".
    Anzeige const& panels() const { return m_panels; }
    // The turtle with the picture shown, null once closed.
    igel::tigel const* turtle() const { return Igel.get(); }
    // What the picture shows, in words (bild_beschreibung): after a refused "Löschen" still the
    // old figure.
    std::string const& beschreibung() const { return m_beschreibung; }

private:
    // The radius check: Fehler, and on success the new value in wert.
    void Eingabe(std::string_view text, double& wert, double untergrenze, double obergrenze);
    bool radius_angenommen(std::string_view eingabe);
    void zeichnen();

    char m_trennzeichen;
    std::unique_ptr<igel::tigel> Igel;
    double Radius = start_radius;
    std::int32_t Ecken = 2;
    int Fehler = 0;
    Anzeige m_panels;
    std::string m_beschreibung;
};

}
