// igel-ppm SCRIPT OUT.ppm: draws a turtle script without Qt and writes the picture as a binary
// PPM; what the script prints (gibpos, rad, deg) goes to standard output, as with igel.
// The script goes through the same runner as igel's (size line, clearing, first error), and
// the picture through the same writer (whole or nothing, never over its own script).

#include "igel/Ppm.h"
#include "skript/Skriptlauf.h"
#include "skript/Zeichen.h"
#include "werkzeug/Werkzeug.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

int scheitere(std::string const& meldung)
{
    std::fprintf(stderr, "igel-ppm: %s\n", meldung.c_str());
    return 2;
}

}

int main(int argc, char* argv[])
{
    werkzeug::sichere_standardkanaele();
    if (argc != 3)
        return scheitere("usage: igel-ppm SCRIPT OUT.ppm");
    std::string const skript = argv[1], ausgabe = argv[2];
    std::string const gezeigt = igel::sichtbar(skript), gezeigte_ausgabe = igel::sichtbar(ausgabe);

    std::FILE* const ein = std::fopen(skript.c_str(), "rb");
    if (!ein)
        return scheitere(gezeigt + ": " + werkzeug::fehlertext(errno));
    if (werkzeug::dieselbe_datei(fileno(ein), ausgabe))
        return scheitere(gezeigte_ausgabe + ": is the script itself; the picture would replace it");
    if (int const fehler = werkzeug::Zieldatei::pruefe(ausgabe))
        return scheitere(gezeigte_ausgabe + ": " + werkzeug::fehlertext(fehler));

    igel::Skriptlauf lauf(ein);
    igel::tigel turtle;
    if (auto const problem = lauf.bereite_vor(turtle, werkzeug::verfuegbarer_speicher()))
        return scheitere(*problem);
    if (lauf.fehlerzeile() != 0)
        return scheitere(lauf.meldung(gezeigt));

    werkzeug::fange_signale();
    igel::Skriptlauf::Ende const ende = lauf.fuehre_aus(turtle, std::cout);
    std::cout.flush();
    if (!std::cout)
        return scheitere("standard output: could not be written");
    if (ende != igel::Skriptlauf::Ende::Fertig)
        return scheitere(lauf.meldung(gezeigt));
    werkzeug::Zieldatei ziel;
    int fehler = ziel.oeffne(ausgabe);
    if (!fehler)
        fehler = igel::schreibe_ppm(turtle, ziel.datei());
    if (!fehler)
        fehler = ziel.uebernimm();
    if (fehler)
        return scheitere(gezeigte_ausgabe + ": " + werkzeug::fehlertext(fehler));
    return 0;
}
