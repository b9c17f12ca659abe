// What is made from the command table (skript/Befehle.h) for the packages and the catalogue:
//   befehlstexte man TEMPLATE OUTPUT VERSION [CATALOGUE.mo]
//       a man page from its template, the command list in the catalogue's language (English
//       without one) where the template has its mark, @VERSION@ replaced
//   befehlstexte pot
//       the help lines as catalogue entries, for po/zarn.pot beside what xgettext finds

#include "skript/Befehle.h"
#include "skript/Texte.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Text as roff shows it literally: backslashes escaped, no control character at a line start.
std::string roff(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// Each command as a tagged paragraph: the name bold, the arguments italic, the help line.
std::string befehlsliste_roff()
{
    std::string out;
    for (igel::Befehlseintrag const& b : igel::befehlsliste()) {
        out += ".TP\n\\fB" + roff(b.name) + "\\fR";
        if (!b.argumente.empty())
            out += " \\fI" + roff(b.argumente) + "\\fR";
        out += "\n" + roff(igel::text(b.hilfe)) + "\n";
    }
    return out;
}

// A text as a quoted string of a .po file.
std::string po_text(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::optional<std::string> lies(char const* pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The template line that the command list replaces.
constexpr std::string_view befehle_marke = ".\\\" the command list from the command table goes here";

int man(int argc, char* argv[])
{
    if (argc == 6) {
        auto const katalog = lies(argv[5]);
        if (!katalog || !igel::nimm_katalog(*katalog)) {
            std::cerr << "befehlstexte: " << argv[5] << " is no catalogue\n";
            return 2;
        }
    } else
        igel::nimm_katalog({});
    auto const vorlage = lies(argv[2]);
    if (!vorlage) {
        std::cerr << "befehlstexte: cannot read " << argv[2] << "\n";
        return 2;
    }
    std::istringstream in(*vorlage);
    std::string seite;
    bool markiert = false;
    for (std::string zeile; std::getline(in, zeile);) {
        if (zeile == befehle_marke) {
            seite += befehlsliste_roff();
            markiert = true;
            continue;
        }
        for (std::string::size_type p; (p = zeile.find("@VERSION@")) != std::string::npos;)
            zeile.replace(p, 9, argv[4]);
        seite += zeile + "\n";
    }
    if (!markiert) {
        std::cerr << "befehlstexte: " << argv[2] << " has no line '" << befehle_marke << "'\n";
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << seite;
    out.close();
    if (!out) {
        std::cerr << "befehlstexte: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}

int pot()
{
    // The help lines are UTF-8 ("rückkehr").
    std::cout << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (igel::Befehlseintrag const& b : igel::befehlsliste())
        std::cout << "#. " << (b.schluesselwort ? "The keyword " : "The command ") << b.name << (b.argumente.empty() ? "" : " ")
                  << b.argumente << "\nmsgid " << po_text(b.hilfe) << "\nmsgstr \"\"\n\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}

int main(int argc, char* argv[])
{
    std::string_view const was = argc > 1 ? argv[1] : "";
    if (was == "man" && (argc == 5 || argc == 6))
        return man(argc, argv);
    if (was == "pot" && argc == 2)
        return pot();
    std::cerr << "usage: befehlstexte man TEMPLATE OUTPUT VERSION [CATALOGUE.mo]\n       befehlstexte pot\n";
    return 2;
}
