#pragma once

#include "platform/Extended.h"

namespace igel {

// A point or direction in 3D space.
struct tvektor {
    double x = 0;
    double y = 0;
    double z = 0;
    friend constexpr bool operator==(tvektor const&, tvektor const&) = default;
};

// Every routine computes in extended precision and rounds each stored value to double.

// Degrees to radians and back:  bogen(180) -> 3.141592653589793,  grad(bogen(180)) -> 180
double bogen(double w);
double grad(double w);

// r := a + b and r := f * a; r may be one of the inputs. Inline: every move goes through both.
inline void addiere(tvektor a, tvektor b, tvektor& r)
{
    using platform::to_double;
    using platform::to_extended;
    r.x = to_double(to_extended(a.x) + to_extended(b.x));
    r.y = to_double(to_extended(a.y) + to_extended(b.y));
    r.z = to_double(to_extended(a.z) + to_extended(b.z));
}

inline void skaliere(tvektor a, double f, tvektor& r)
{
    using platform::to_double;
    using platform::to_extended;
    r.x = to_double(to_extended(f) * to_extended(a.x));
    r.y = to_double(to_extended(f) * to_extended(a.y));
    r.z = to_double(to_extended(f) * to_extended(a.z));
}

// Turns the pair by w degrees within its plane, a toward b:
//   a' = c*a + s*b,  b' = -s*a + c*b   (c, s rounded to double; each product rounded too)
//   drehe((1,0,0), (0,1,0), 90) -> a = (6.1e-17, 1, 0), b = (-1, 6.1e-17, 0)
void drehe(tvektor& a, tvektor& b, double w);

// Right-handed rotations about the world axes by w degrees:
//   zdrehung((1,0,0), 90) -> (0,1,0);  xdrehung((0,1,0), 90) -> (0,0,1);  ydrehung((0,0,1), 90) -> (1,0,0)
void xdrehung(tvektor& v, double w);
void ydrehung(tvektor& v, double w);
void zdrehung(tvektor& v, double w);

}
