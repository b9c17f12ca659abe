/*
 * Evaluates an expression's postfix code on a stack of extended values. Constants, globals and
 * parameters are pushed, and operators overwrite their operand in place, so a well-formed
 * expression leaves one value at the end. The first failing step stops the run and is returned
 * with its index, leaving the caller's result untouched. The stack is a member, cleared on entry
 * so its capacity is reused, so one evaluator must not run two expressions at once.
 */
#include "Ausdruck.h"

#include "igel/Rechenumgebung.h"
#include "igel/Vektor.h"

#include <cmath>

namespace igel {

using platform::extended;
using platform::to_double;
using platform::to_extended;

// The unqualified call lets argument-dependent lookup find an overload belonging to the extended
// type.
bool endlich(extended const& wert)
{
    using std::isfinite;
    return isfinite(wert);
}

Rechenergebnis Rechner::rechne(Ausdruck const& ausdruck, std::span<double const> globale, double const* parameter, extended& wert)
{
    Rechenumgebung const umgebung;
    m_stapel.clear();
    auto& s = m_stapel;
    for (std::size_t i = 0; i < ausdruck.code.size(); ++i) {
        Schritt const& schritt = ausdruck.code[i];
        switch (schritt.art) {
        case Rechenschritt::Zahl:
            s.push_back(to_extended(schritt.zahl));
            continue;
        case Rechenschritt::Global: {
            double const v = globale[schritt.index];
            if (std::isnan(v))
                return { Rechenfehler::OhneWert, i };
            s.push_back(to_extended(v));
            continue;
        }
        case Rechenschritt::Parameter:
            s.push_back(to_extended(parameter[schritt.index]));
            continue;
        default:
            break;
        }
        // Binary operators work on the second value from the top, the left operand; this relies on
        // Plus to Durch being contiguous in the enum. With a = 4, "2 + :a * 3" stacks 2, 4, 3; Mal
        // makes it 2, 12 and Plus leaves 14.
        extended& a = s[s.size() - (schritt.art >= Rechenschritt::Plus && schritt.art <= Rechenschritt::Durch ? 2 : 1)];
        switch (schritt.art) {
        case Rechenschritt::Neg:
            a = -a;
            break;
        case Rechenschritt::Plus:
            a = a + s.back();
            break;
        case Rechenschritt::Minus:
            a = a - s.back();
            break;
        case Rechenschritt::Mal:
            a = a * s.back();
            break;
        case Rechenschritt::Durch:
            if (s.back() == 0)
                return { Rechenfehler::DurchNull, i };
            a = a / s.back();
            break;
        case Rechenschritt::Sin:
        case Rechenschritt::Cos:
        case Rechenschritt::Tan: {
            double const grad = to_double(a);
            // A finite extended value can still overflow to infinity when rounded to double.
            if (!std::isfinite(grad))
                return { Rechenfehler::NichtEndlich, i };
            double const bogenmass = bogen(grad);
            extended const sinus = platform::sin_extended(bogenmass);
            extended const kosinus = platform::cos_extended(bogenmass);
            if (schritt.art == Rechenschritt::Tan && kosinus == 0)
                return { Rechenfehler::DurchNull, i };
            a = schritt.art == Rechenschritt::Sin ? sinus : schritt.art == Rechenschritt::Cos ? kosinus : sinus / kosinus;
            break;
        }
        case Rechenschritt::Wurzel:
            if (a < 0)
                return { Rechenfehler::NegativeWurzel, i };
            a = platform::sqrt_extended(a);
            break;
        case Rechenschritt::Abs:
            if (a < 0)
                a = -a;
            else if (a == 0)
                a = 0; // +0 for -0, and +0 stays +0
            break;
        default:
            break;
        }
        // Popped only now, because the cases above still read the right operand.
        if (schritt.art >= Rechenschritt::Plus && schritt.art <= Rechenschritt::Durch)
            s.pop_back();
        if (!endlich(a))
            return { Rechenfehler::NichtEndlich, i };
    }
    // Needs at least one step in the code, since back() on an empty stack is undefined.
    wert = s.back();
    return {};
}

}
