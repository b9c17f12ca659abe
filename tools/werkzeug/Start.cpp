#include "Start.h"

#include "Werkzeug.h"
#include "igel/Zeichensatz.h"
#include "skript/Texte.h"
#include "skript/Zeichen.h"

#include <clocale>
#include <cstdio>

namespace werkzeug {

namespace {

char const* g_programm = "";

// Of the locale only what the tools use: the character set and the language of messages (ours
// and the system's), read before the first message is made: a run that says nothing does not
// load them (the character set alone is a file of 350 KB to map). Numbers keep the C locale's
// point, and the other categories, each a file or two to open, are not read.
void stelle_sprache_ein()
{
    igel::utf8_zeichensatz();
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}

}

void beginne(char const* programm)
{
    g_programm = programm;
    static bool begonnen = false;
    if (begonnen)
        return;
    begonnen = true;
    sichere_standardkanaele();
    igel::setze_textvorbereitung(stelle_sprache_ein);
}

std::optional<int> starte(char const* programm, int argc, char* argv[], Befehlszeile& befehlszeile)
{
    beginne(programm);

    if (auto const fehler = befehlszeile.lies(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)))
        return scheitere(igel::sichtbar(*fehler));
    bool const hilfe = befehlszeile.gesetzt("help") || befehlszeile.gesetzt("help-all");
    if (!hilfe && !befehlszeile.gesetzt("version"))
        return std::nullopt;
    if (hilfe)
        std::fputs(befehlszeile.hilfetext(argc > 0 ? argv[0] : programm).c_str(), stdout);
    else
        std::printf("%s %s\n", programm, ZARN_VERSION);
    auto const problem = pruefe_stdout();
    return problem ? scheitere(*problem) : 0;
}

int scheitere(std::string const& meldung)
{
    std::fprintf(stderr, "%s: %s\n", g_programm, meldung.c_str());
    return 2;
}

std::optional<std::string> lies_groessenoption(Befehlszeile const& befehlszeile, bool ohne_leere, std::optional<igel::Groesse>& groesse)
{
    if (!befehlszeile.gesetzt("size"))
        return std::nullopt;
    std::string const wert = befehlszeile.wert("size");
    groesse = igel::lies_groesse(wert);
    if (!groesse)
        return "--size " + igel::zitat(wert) + ": " + igel::fuelle(igel::text("expected WIDTHxHEIGHT, {}"), { igel::erlaubte_seiten() });
    return ohne_leere ? igel::leer(*groesse) : std::nullopt;
}

std::string groesse_hilfe()
{
    return igel::fuelle(igel::text("Size of the picture (default {}x{})."),
        { std::to_string(igel::standard_groesse.breite), std::to_string(igel::standard_groesse.hoehe) });
}

std::optional<std::string> pruefe_stdout(int frueher)
{
    if (int const fehler = beende_stdout(frueher))
        return igel::text("standard output: ") + fehlertext(fehler);
    return std::nullopt;
}

}
