#pragma once

#include "Vektor.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Extended.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace igel {

// A turtle for 3D turtle graphics that is itself a bitmap. It keeps a position and a frame
// of three unit vectors and draws every move made with the pen down on its own canvas,
// through a cabinet projection: x to the right, y up, z toward the viewer drawn at half
// length down-left at 45 degrees; the world origin sits at pixel (Width div 2, Height div 2).
//   305 x 297:  (0,0,0) -> (152,148),  (0,0,100) -> (117,183),  (1.5,0,0) -> (154,148)
//
// The canvas position and `pos` are separate: moves keep them in step, while the world
// rotations, aufkurs and linie (and gibkurs for the receiving turtle) leave them apart, so
// the next drawing move starts from the old pixel. aufpos, aufxyz, clear and clearscreen
// bring them back together.
//
// Pixel coordinates have no limit: a point projected far outside (even beyond the 64-bit
// range, or to infinity) is where the line goes, and the next drawing move starts from it.
//
// The results do not depend on the caller's floating-point environment: each operation
// computes with rounding to nearest (ties to even) and the x87 unit's full precision, and
// gives the caller's rounding mode and precision back when it returns.
// What a turtle drew as lines, kept while it has been given one (tigel::zeichne_auf): each
// line from canvas pixel to canvas pixel in its colour, since the picture was last filled, and
// the colour it was filled with. At most hoechstens lines are kept; voll says more were drawn.
struct Striche {
    struct Strich {
        platform::Point64 von;
        platform::Point64 nach;
        platform::Color farbe;
    };
    std::vector<Strich> liste;
    platform::Color hintergrund = platform::colors::White;
    std::size_t hoechstens = 1'000'000;
    bool voll = false;
};

class tigel : public platform::Bitmap {
public:
    // An empty 0 x 0 bitmap, then clearscreen: home pose at the origin, pen down.
    tigel();

    double rad(double w) const;
    double deg(double w) const;

    void gibpos(double& x, double& y, double& z) const;
    // Moves without drawing; keeps the frame and the pen.
    void aufpos(double x, double y, double z);
    // Home frame at (x, y, z), pen down.
    void aufxyz(double x, double y, double z);
    // Copy the frame and position to / from another turtle (not the pen, not the canvas).
    void gibkurs(tigel& other) const;
    void aufkurs(tigel const& other);

    void farben(platform::Color pen, platform::Color brush);
    // set_size for a picture that clearscreen begins next: its new pixels get the colour that
    // clearscreen gives them, so that it need not paint the picture a second time.
    bool neue_groesse(std::int32_t breite, std::int32_t hoehe);
    // Fill the whole bitmap with the brush; clearscreen also puts the turtle home at the origin.
    void clearscreen();
    void clear();
    // A line between two world points whatever the pen says; the pose stays.
    void linie(double x1, double y1, double z1, double x2, double y2, double z2);

    void vw(double s);
    // vw(s) if the position it reaches is finite; else nothing moves or is drawn, and false.
    [[nodiscard]] bool vw_endlich(double s);
    void rw(double s);
    void li(double w); // turn left
    void re(double w);
    void kvo(double w); // nose down
    void khi(double w);
    void nre(double w); // roll right
    void nli(double w);
    // Rotate frame and position about the world axes; nothing is drawn.
    void xrotieren(double w);
    void yrotieren(double w);
    void zrotieren(double w);
    void sh(); // pen up
    void sa(); // pen down

    // Keeps what is drawn from now on in striche (nullptr: no longer); striche must outlive
    // the turtle's drawing.
    void zeichne_auf(Striche* striche) { m_striche = striche; }

    // The pixel a move to p puts the canvas's position on, for a point p of the plane z = 0
    // whose pixel lies on the canvas: a walk that knows it stays near draws with it.
    // Inline: the polygon's walk asks three times a corner.
    platform::Point64 bildpunkt_in_ebene(tvektor const& p) const
    {
        if (platform::Point64 pixel; nahe_in_ebene(p, pixel)) [[likely]]
            return pixel;
        return bildpunkt_fern(p);
    }

    // The pose, open to read and to set.
    tvektor vor { 1, 0, 0 };
    tvektor links { 0, 1, 0 };
    tvektor oben { 0, 0, 1 };
    tvektor pos;
    bool stiftab = true;

    // The pose as one value, to keep and to give back (gibkurs and aufkurs copy it).
    struct Lage {
        tvektor vor, links, oben, pos;
    };
    Lage lage() const { return { vor, links, oben, pos }; }
    void setze_lage(Lage const& lage)
    {
        vor = lage.vor;
        links = lage.links;
        oben = lage.oben;
        pos = lage.pos;
    }

private:
    // Where a world point is drawn: (Width div 2) + d and (Height div 2) - e with
    // d = x - cos(pi/4) * z/2 and e = y - sin(pi/4) * z/2 rounded to double, the sums not;
    // the pixel is that pair rounded to the nearest integers, ties to even.
    struct Projected {
        platform::extended x;
        platform::extended y;
    };
    Projected bild(tvektor const& p) const;
    platform::Point64 bildpunkt_fern(tvektor const& p) const;
    // d and e of bild, rounded to double (in the plane z = 0 they are x and y).
    void projektion(tvektor const& p, double& d, double& e) const;
    // The pixel of any point whose projection lies below 2^50 (on every canvas), quickly: the
    // pixel setze and ziehe round bild(p) to; false for any other point.
    bool nahe(tvektor const& p, platform::Point64& pixel) const
    {
        double d, e;
        projektion(p, d, e);
        return platform::pixel_of_sum(width() / 2, d, pixel.x) && platform::pixel_of_sum(height() / 2, platform::negated(e), pixel.y);
    }
    // The pixel of a point of the plane z = 0 whose projection lies below 2^50 (on every
    // canvas), quickly; false for any other.
    bool nahe_in_ebene(tvektor const& p, platform::Point64& pixel) const
    {
        return platform::is_zero(p.z) && platform::pixel_of_sum(width() / 2, p.x, pixel.x)
            && platform::pixel_of_sum(height() / 2, platform::negated(p.y), pixel.y);
    }
    // The canvas position to the pixel of a projected point; ziehe draws the line to it from
    // the current position (which may lie farther out than the canvas holds).
    void setze(Projected to);
    void ziehe(Projected to);
    // The canvas's position to pos, drawing while the pen is down: the second half of vw.
    void gehe_zu_pos();

    // The true pixel of the canvas position while the canvas holds a stand-in for it (a point
    // beyond its coordinate limit): m_far, stood in for by m_stand_in.
    Projected m_far {};
    platform::Point64 m_stand_in;
    bool m_has_far = false;
    Striche* m_striche = nullptr;
    void strich(platform::Point64 von);
    // A world rotation applied to vor, links, oben and pos, in that order.
    void drehe_alles(void (*drehung)(tvektor&, double), double w);
    void fill();
};

}
