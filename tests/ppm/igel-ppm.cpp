// igel-ppm SCRIPT OUT.ppm: draws a turtle script without Qt and writes the picture as a binary
// PPM; what the script prints (gibpos, rad, deg) goes to standard output, as with igel.
// The script goes through the same runner as igel's (size line, clearing, first error), and
// the picture through the same writer (whole or nothing, never over its own script).

#include "skript/Lauf.h"
#include "skript/Zeichen.h"
#include "igel/Ppm.h"
#include "werkzeug/Werkzeug.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

int fail(std::string const& message)
{
    std::fprintf(stderr, "igel-ppm: %s\n", message.c_str());
    return 2;
}

}

int main(int argc, char* argv[])
{
    werkzeug::sichere_standardkanaele();
    if (argc != 3)
        return fail("usage: igel-ppm SCRIPT OUT.ppm");
    std::string const script = argv[1], output = argv[2];
    std::string const shown = igel::sichtbar(script), shown_output = igel::sichtbar(output);

    std::FILE* const in = std::fopen(script.c_str(), "rb");
    if (!in)
        return fail(shown + ": " + werkzeug::fehlertext(errno));
    if (werkzeug::dieselbe_datei(fileno(in), output))
        return fail(shown_output + ": is the script itself; the picture would replace it");
    if (int const error = werkzeug::Zieldatei::pruefe(output))
        return fail(shown_output + ": " + werkzeug::fehlertext(error));

    igel::Skriptlauf lauf(in);
    igel::tigel turtle;
    if (auto const problem = lauf.bereite_vor(turtle, werkzeug::verfuegbarer_speicher()))
        return fail(*problem);
    if (lauf.fehlerzeile() != 0)
        return fail(lauf.meldung(shown));

    werkzeug::fange_signale();
    igel::Skriptlauf::Ende const ende = lauf.fuehre_aus(turtle, std::cout);
    std::cout.flush();
    if (!std::cout)
        return fail("standard output: could not be written");
    if (ende != igel::Skriptlauf::Ende::Fertig)
        return fail(lauf.meldung(shown));
    werkzeug::Zieldatei ziel;
    int error = ziel.oeffne(output);
    if (!error)
        error = igel::schreibe_ppm(turtle, ziel.datei());
    if (!error)
        error = ziel.uebernimm();
    if (error)
        return fail(shown_output + ": " + werkzeug::fehlertext(error));
    return 0;
}
