// befehle_man TEMPLATE OUTPUT VERSION: igel's man page from its template, with the command
// list taken from the table that `igel --help` prints.

#include "skript/Skript.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Text as roff shows it literally: backslashes escaped, no control character at a line start.
std::string roff(std::string const& text)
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

std::string trimmed(std::string const& s)
{
    auto const first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// One help line "  NAME ARGUMENTS  what it does" as a tagged paragraph.
std::string eintrag(std::string const& zeile)
{
    std::string const rest = trimmed(zeile);
    auto const name_ende = rest.find(' ');
    std::string const name = rest.substr(0, name_ende);
    std::string const danach = name_ende == std::string::npos ? std::string() : trimmed(rest.substr(name_ende));
    // The arguments end where two blanks separate them from the description.
    auto const luecke = danach.find("  ");
    std::string argumente;
    std::string beschreibung = danach;
    if (luecke != std::string::npos) {
        argumente = danach.substr(0, luecke);
        beschreibung = trimmed(danach.substr(luecke));
    }
    std::string out = ".TP\n\\fB" + roff(name) + "\\fR";
    if (!argumente.empty())
        out += " \\fI" + roff(argumente) + "\\fR";
    return out + "\n" + roff(beschreibung) + "\n";
}

}

// The template line that the command list replaces.
constexpr char const* befehle_marke = ".\\\" the command list of igel --help goes here";

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::cerr << "usage: befehle_man TEMPLATE OUTPUT VERSION\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "befehle_man: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::string befehle;
    std::istringstream hilfe(igel::Skript::befehle());
    for (std::string zeile; std::getline(hilfe, zeile);)
        if (!trimmed(zeile).empty())
            befehle += eintrag(zeile);

    std::string seite;
    for (std::string zeile; std::getline(in, zeile);) {
        if (zeile == befehle_marke) {
            seite += befehle;
            continue;
        }
        for (std::string::size_type p; (p = zeile.find("@VERSION@")) != std::string::npos;)
            zeile.replace(p, 9, argv[3]);
        seite += zeile + "\n";
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << seite;
    out.close();
    if (!out) {
        std::cerr << "befehle_man: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
