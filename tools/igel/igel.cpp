// igel [--size WxH] [--output FILE] [SCRIPT]: draws a turtle script and writes the picture.

#include "bilddatei/Bilddatei.h"
#include "skript/Skriptlauf.h"
#include "skript/Texte.h"
#include "skript/Zeichen.h"
#include "skript/Zeichnung.h"
#include "werkzeug/Start.h"
#include "werkzeug/Werkzeug.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <string_view>

using werkzeug::scheitere;

namespace {

// Standard output for what the script prints: the progress line is erased first. Once a
// write has failed, nothing more is written (the first failure is the one reported). Not a
// C++ stream: setting one up builds the C++ locale, which costs a short run more than its
// writes.
class Ausgabe {
public:
    explicit Ausgabe(werkzeug::Fortschrittsanzeige& anzeige)
        : m_anzeige(anzeige)
    {
    }

    void schreibe(std::string_view text)
    {
        if (m_kaputt)
            return;
        m_anzeige.loesche();
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            m_kaputt = true;
            m_fehler = errno != 0 ? errno : EIO;
        }
    }
    // The errno of the write that failed, or 0.
    int fehler() const { return m_fehler; }

private:
    werkzeug::Fortschrittsanzeige& m_anzeige;
    bool m_kaputt = false;
    int m_fehler = 0;
};

// A line that failed is "NAME:LINE: what", as compilers write it; a script that could not be
// read is the tool's own message: "igel: NAME: reason".
int melde(igel::Skriptlauf const& lauf, std::string const& name)
{
    if (lauf.lesefehler() != 0)
        return scheitere(lauf.meldung(name));
    std::fprintf(stderr, "%s\n", lauf.meldung(name).c_str());
    return 2;
}

}

namespace {

bool ist_svg(std::string const& pfad)
{
    if (pfad.size() < 4)
        return false;
    std::string endung = pfad.substr(pfad.size() - 4);
    for (char& c : endung)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return endung == ".svg";
}

int zeichne(int argc, char* argv[])
{
    werkzeug::beginne("igel");
    // The help's texts are made when the help is shown.
    werkzeug::Befehlszeile befehlszeile(
        [] {
            std::string const befehle = igel::Skript::befehle();
            return std::string(igel::text("Draws a turtle script with the 3D turtle and writes the picture.\n\n"
                                          "The turtle starts at the picture's centre heading right, pen down, on a white bitmap.\n"
                                          "Commands one or more a line; blank lines and lines starting with # are ignored. A first\n"
                                          "line \"# size WxH\" sets the size when --size is not given. Numbers use a decimal point,\n"
                                          "angles are degrees, colours #RRGGBB. Lists in brackets may span lines. Commands and\n"
                                          "the language's words (wh 4 [vw 50 li 90], lerne NAME :p ... ende, setze, wenn):"))
                + "\n" + befehle.substr(0, befehle.size() - 1);
        },
        { { { "size" }, "WxH", [] { return werkzeug::groesse_hilfe(); } },
            { { "output", "o" }, "FILE",
                [] { return std::string(igel::text("Write the picture to FILE (.png or .ppm), or its lines as SVG (.svg).")); } },
            { { "beschreibung" }, "",
                [] { return std::string(igel::text("Print a description of the drawing in German after what the script printed.")); } } },
        werkzeug::Argument {
            "SCRIPT", [] { return std::string(igel::text("The script; standard input when absent or -.")); }, "[SCRIPT]" });
    if (auto const erledigt = werkzeug::starte("igel", argc, argv, befehlszeile))
        return *erledigt;
    std::vector<std::string> const& freie = befehlszeile.freie();
    if (freie.size() > 1)
        return scheitere(igel::text("only one script at a time"));

    std::optional<igel::Groesse> groesse_option;
    if (auto const problem = werkzeug::lies_groessenoption(befehlszeile, false, groesse_option))
        return scheitere(*problem);
    std::optional<werkzeug::Bilddatei> bild;
    bool const svg = befehlszeile.gesetzt("output") && ist_svg(befehlszeile.wert("output"));
    bool const beschreiben = befehlszeile.gesetzt("beschreibung");
    // igel writes SVG besides the pictures' formats, so its refusal names all three.
    if (befehlszeile.gesetzt("output") && !svg && werkzeug::bildformat(befehlszeile.wert("output")) == werkzeug::Bildformat::Unbekannt)
        return scheitere(
            igel::sichtbar(befehlszeile.wert("output")) + ": " + igel::text("unknown picture format (use .png, .ppm or .svg)"));
    if (befehlszeile.gesetzt("output") && !svg)
        bild.emplace(befehlszeile.wert("output"));
    // Asked now, so that a picture that cannot be written is not drawn first.
    if (auto const problem = bild ? bild->pruefe() : std::nullopt)
        return scheitere(*problem);
    if (int const fehler = svg ? werkzeug::Zieldatei::pruefe(befehlszeile.wert("output")) : 0)
        return scheitere(igel::sichtbar(befehlszeile.wert("output")) + ": " + werkzeug::fehlertext(fehler));

    bool const aus_stdin = freie.empty() || freie.front() == "-";
    std::string const pfad = aus_stdin ? std::string("-") : freie.front();
    std::string const gezeigter_name = aus_stdin ? "<stdin>" : igel::sichtbar(pfad);
    std::FILE* const datei = aus_stdin ? stdin : std::fopen(pfad.c_str(), "rb");
    if (!datei)
        return scheitere(gezeigter_name + ": " + werkzeug::fehlertext(errno));
    if (befehlszeile.gesetzt("output") && werkzeug::dieselbe_datei(fileno(datei), befehlszeile.wert("output")))
        return scheitere(
            igel::sichtbar(befehlszeile.wert("output")) + ": " + igel::text("is the script itself; the picture would replace it"));

    // Read as it runs: the head now, the lines while the turtle draws them.
    igel::Skriptlauf lauf(datei, groesse_option);
    igel::tigel turtle;
    if (auto const problem = lauf.bereite_vor(turtle, werkzeug::verfuegbarer_speicher()))
        return scheitere(*problem);
    if (lauf.fehlerzeile() != 0)
        return melde(lauf, gezeigter_name);
    igel::Groesse const groesse = lauf.groesse();

    werkzeug::fange_signale();
    // A regular file's share read, else the lines so far.
    werkzeug::Fortschrittsanzeige anzeige("igel", [bytes = lauf.laenge().has_value()] {
        return std::string(bytes ? igel::text("bytes of the script") : igel::text("script lines"));
    });
    Ausgabe ausgabe(anzeige);
    igel::Striche striche;
    igel::Gedrucktes gedruckt;
    if (svg || beschreiben)
        turtle.zeichne_auf(&striche);
    auto const ende = lauf.fuehre_aus(
        turtle,
        [&](std::string_view z) {
            ausgabe.schreibe(z);
            if (beschreiben)
                gedruckt.merke(z);
        },
        std::ref(anzeige));
    anzeige.loesche();
    if (ende != igel::Skriptlauf::Ende::Fertig) {
        std::fflush(stdout);
        return melde(lauf, gezeigter_name);
    }

    std::string const beschreibung = svg || beschreiben ? igel::zeichnung_beschreibung(striche, groesse, gedruckt) : "";
    if (beschreiben) {
        ausgabe.schreibe(beschreibung);
        ausgabe.schreibe("\n");
    }
    werkzeug::Zieldatei svg_datei;
    if (svg) {
        std::string const inhalt = igel::zeichnung_svg(striche, groesse, beschreibung);
        int fehler = striche.voll ? EFBIG : svg_datei.oeffne(befehlszeile.wert("output"));
        if (!fehler && std::fwrite(inhalt.data(), 1, inhalt.size(), svg_datei.datei()) != inhalt.size())
            fehler = errno ? errno : EIO;
        if (fehler) {
            svg_datei.verwirf();
            if (striche.voll)
                return scheitere(igel::sichtbar(befehlszeile.wert("output")) + ": "
                    + igel::fuelle(
                        igel::text("the drawing has more than {} lines, too many for an SVG"), { std::to_string(striche.hoechstens) }));
            return scheitere(igel::sichtbar(befehlszeile.wert("output")) + ": " + werkzeug::fehlertext(fehler));
        }
    }
    if (bild) {
        anzeige.setze_was([] { return std::string(igel::text("rows written")); });
        auto const problem = bild->schreibe(turtle, std::ref(anzeige));
        anzeige.loesche();
        if (problem)
            return scheitere(*problem);
    }
    // What the script printed must have arrived before the picture is put in place.
    if (auto const problem = werkzeug::pruefe_stdout(ausgabe.fehler()))
        return scheitere(*problem);
    if (auto const problem = bild ? bild->uebernimm() : std::nullopt)
        return scheitere(*problem);
    if (int const fehler = svg ? svg_datei.uebernimm() : 0)
        return scheitere(igel::sichtbar(befehlszeile.wert("output")) + ": " + werkzeug::fehlertext(fehler));
    return 0;
}

}

// Memory that runs out anywhere (a line's own is told with its line) ends the tool with a
// message, never an abort.
int main(int argc, char* argv[])
{
    try {
        return zeichne(argc, argv);
    } catch (std::bad_alloc const&) {
        std::fflush(stdout);
        return scheitere(igel::text("out of memory"));
    }
}
