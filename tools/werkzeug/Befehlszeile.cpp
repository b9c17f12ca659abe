/*
 * Reads a program's arguments against a table of options and makes from that table either the
 * reason for a refusal or the help text. lies clears what an earlier call left, then sorts each
 * argument into free ones and options; melde marks a name as given or unknown, and lies_wert
 * fetches a value, if need be from the next argument. The number from optionsnummer is the shared
 * key: m_optionen, m_gesetzt and m_werte run in parallel. gesetzt and wert answer from the last
 * lies, while hilfetext needs the table alone.
 */
#include "Befehlszeile.h"

#include "skript/Texte.h"
#include "skript/Zeichen.h"

#include <algorithm>

namespace werkzeug {

namespace {

// Counted in UTF-16 units, not bytes; the closing "…" comes on top of it.
constexpr std::size_t laengste_meldung = 200;

// '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return. Unlike
// std::isspace, this does not depend on the locale and takes negative char values, as the bytes of
// UTF-8 letters may be.
bool leerzeichen(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One option's help: its names in a column of the given width, the description beside them,
// wrapped before column 80 at a blank where there is one, else where the line is full.
std::string umbrochen(std::string const& namen, std::size_t breite, std::string const& text)
{
    std::size_t namen_bis = 0;
    // Hands out the names piece by piece, breite bytes at a time, and then empty strings; the
    // std::min keeps substr from throwing once they are used up. breite must be at least 1, or the
    // loop at the end would not advance.
    auto const naechste_namen = [&] {
        std::string const teil = namen.substr(std::min(namen_bis, namen.size()), breite);
        namen_bis += teil.size();
        return teil;
    };
    std::string out;
    // Unsigned, so breite has to stay well below 76; hilfetext passes at most 50, which leaves 26.
    // With breite 11 the description starts after 14 columns and max is 65.
    std::size_t const max = 79 - (2 + breite + 1);
    std::size_t anfang = 0;
    constexpr std::size_t keins = std::string::npos;
    std::size_t blank = keins;
    std::size_t x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ++x;
        char const c = text[i];
        if (leerzeichen(c))
            blank = i;
        std::size_t ende = keins;
        std::size_t weiter = 0;
        // With max 65, the 66th counted character ends the line at the last blank seen, and that
        // blank is dropped. Without a blank the line is cut after the 65th.
        if (x > max && blank != keins) {
            ende = blank;
            weiter = blank + 1;
        } else if ((x > max - 1 && blank == keins) || i == text.size() - 1) {
            ende = i + 1;
            weiter = i + 1;
        } else if (c == '\n') {
            ende = i;
            weiter = i + 1;
        }
        if (ende == keins)
            continue;
        std::string spalte = naechste_namen();
        spalte.resize(std::max(spalte.size(), breite), ' ');
        out += "  " + spalte + " " + (ende >= anfang ? text.substr(anfang, ende - anfang) : text.substr(anfang)) + "\n";
        x = 0;
        blank = keins;
        anfang = weiter;
        // One more blank is dropped here, so that two blanks between sentences do not indent the
        // next line.
        if (anfang < text.size() && leerzeichen(text[anfang]))
            ++anfang;
        // The character at the new line's start is not counted; the next round looks at the one after it.
        i = anfang;
    }
    // Names longer than their description go on alone below it; with an empty description this
    // loop prints all of them.
    while (namen_bis < namen.size())
        out += "  " + naechste_namen() + "\n";
    return out;
}

}

std::string gekuerzt(std::string const& text)
{
    std::size_t einheiten = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto const [code, laenge] = igel::utf8_zeichen(text, i);
        std::size_t const schritt = laenge == 0 ? 1 : laenge;
        std::size_t const zaehlt = code > 0xFFFF ? 2 : 1;
        // i stands at the start of a character, so the cut does not split one. After 199 units a
        // character that counts two no longer fits: the text ends in "?…". Exactly 200 units pass
        // uncut.
        if (einheiten + zaehlt > laengste_meldung) {
            std::string kurz = text.substr(0, i);
            if (einheiten < laengste_meldung)
                kurz += '?';
            return kurz + "…";
        }
        einheiten += zaehlt;
        i += schritt;
    }
    return text;
}

std::string als_utf8(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const laenge = igel::utf8_zeichen(text, i).laenge;
        if (laenge == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, laenge));
            i += laenge;
        }
    }
    return out;
}

Befehlszeile::Befehlszeile(Bedarfstext beschreibung, std::vector<Option> optionen, std::optional<Argument> argument)
    : m_beschreibung(std::move(beschreibung))
    , m_optionen { { { "h", "help" }, "", [] { return std::string(igel::text("Displays help on commandline options.")); } },
        { { "help-all" }, "", [] { return std::string(igel::text("Displays the same help as --help.")); } },
        { { "version" }, "", [] { return std::string(igel::text("Print the version and exit.")); } } }
    , m_argument(std::move(argument))
{
    // Appended after the built-in ones, and optionsnummer takes the first match: a caller's option
    // named "help" or "version" would not be found by that name.
    m_optionen.insert(m_optionen.end(), optionen.begin(), optionen.end());
}

std::optional<std::size_t> Befehlszeile::optionsnummer(std::string_view name) const
{
    for (std::size_t k = 0; k < m_optionen.size(); ++k)
        if (std::find(m_optionen[k].namen.begin(), m_optionen[k].namen.end(), name) != m_optionen[k].namen.end())
            return k;
    return std::nullopt;
}

// Needs m_gesetzt sized by lies. Unknown names are kept in order, repeats included, for the
// message.
bool Befehlszeile::melde(std::string const& name)
{
    if (auto const k = optionsnummer(name)) {
        m_gesetzt[*k] = true;
        return true;
    }
    m_unbekannt.push_back(name);
    return false;
}

bool Befehlszeile::lies_wert(
    std::string const& name, std::string const& argument, std::size_t& i, std::vector<std::string> const& argumente)
{
    auto const k = optionsnummer(name);
    // An unknown name is already recorded by melde, so it is no second error here.
    if (!k)
        return true;
    std::size_t const gleich = argument.find('=');
    if (!m_optionen[*k].wert.empty()) {
        if (gleich != std::string::npos) {
            // Split at the first '=' only: "--output=a=b" gives "a=b", and "--output=" an empty
            // value.
            m_werte[*k].push_back(argument.substr(gleich + 1));
        } else if (++i < argumente.size()) {
            // i is the caller's loop index: moving it on keeps the value from being read again as
            // an option or free argument.
            m_werte[*k].push_back(argumente[i]);
        } else {
            m_fehler = igel::fuelle(igel::text("Missing value after '{}'."), { argument });
            return false;
        }
    } else if (gleich != std::string::npos) {
        m_fehler = igel::fuelle(igel::text("Unexpected value after '{}'."), { argument.substr(0, gleich) });
        return false;
    }
    return true;
}

std::optional<std::string> Befehlszeile::lies(std::vector<std::string> const& argumente)
{
    // Sized to the table before any argument is read, since melde and lies_wert index without a
    // check.
    m_werte.assign(m_optionen.size(), {});
    m_gesetzt.assign(m_optionen.size(), false);
    m_freie.clear();
    m_unbekannt.clear();
    m_fehler.reset();
    bool fehler = false;
    bool nur_freie = false;
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        std::string const& argument = argumente[i];
        // The empty argument is tested before its first character is looked at; past this line an
        // argument has at least two characters.
        if (nur_freie || argument.empty() || argument[0] != '-' || argument == "-") {
            m_freie.push_back(argument);
        } else if (argument[1] == '-') {
            if (argument.size() == 2) {
                nur_freie = true;
                continue;
            }
            // Without '=', npos - 2 is still a huge count, so substr takes the whole rest. For
            // "--size=5x5" find gives 6 and the name is the 4 characters "size".
            std::string const name = argument.substr(2, argument.find('=', 2) - 2);
            // Reading goes on after an error, so that the message can list every unknown option.
            // An unknown name takes no value: in "--x 5" the 5 is a free argument.
            if (!melde(name) || !lies_wert(name, argument, i, argumente))
                fehler = true;
        } else {
            // Letters together: each an option, until one that takes a value; the rest of the
            // argument, after an optional '=', is its value.
            std::string name;
            bool mit_wert = false;
            for (std::size_t p = 1; p < argument.size();) {
                auto const [code, laenge] = igel::utf8_zeichen(argument, p);
                if (code > 0xFFFF) {
                    // Counted as two characters, neither of them an option.
                    m_unbekannt.insert(m_unbekannt.end(), 2, "?");
                    name = "?";
                    fehler = true;
                    p += laenge;
                    continue;
                }
                // A byte that is not UTF-8 has length 0 and is stepped over as one, or the loop
                // would not end.
                std::size_t const naechstes = p + (laenge == 0 ? 1 : laenge);
                name = argument.substr(p, naechstes - p);
                if (!melde(name)) {
                    fehler = true;
                } else {
                    bool const danach = naechstes < argument.size();
                    if (!m_optionen[*optionsnummer(name)].wert.empty()) {
                        if (danach) {
                            // "-oFILE" and "-o=FILE" both give "FILE"; only an '=' directly after
                            // the letter is dropped.
                            m_werte[*optionsnummer(name)].push_back(argument.substr(naechstes + (argument[naechstes] == '=' ? 1 : 0)));
                            mit_wert = true;
                        }
                        break;
                    }
                    // For a flag, as in "-h=1", the letters end here and lies_wert below refuses
                    // the value.
                    if (danach && argument[naechstes] == '=')
                        break;
                }
                p = naechstes;
            }
            // Skipped when the value was in the argument itself: for "-oa=b", which gave "a=b",
            // lies_wert would add "b" as a later value, and for "-oFILE" it would take the next
            // argument.
            if (!mit_wert && !lies_wert(name, argument, i, argumente))
                fehler = true;
        }
        if (i >= argumente.size())
            break;
    }
    if (!fehler)
        return std::nullopt;
    std::string meldung;
    // A value error goes before unknown options, and the last one met is shown. Without one,
    // m_unbekannt has at least one name, since each other error adds to it.
    if (m_fehler) {
        meldung = *m_fehler;
    } else if (m_unbekannt.size() == 1) {
        meldung = igel::fuelle(igel::text("Unknown option '{}'."), { m_unbekannt.front() });
    } else {
        std::string namen;
        for (std::size_t k = 0; k < m_unbekannt.size(); ++k)
            namen += (k > 0 ? ", " : "") + m_unbekannt[k];
        meldung = igel::fuelle(igel::text("Unknown options: {}."), { namen });
    }
    return gekuerzt(meldung);
}

bool Befehlszeile::gesetzt(std::string_view name) const
{
    auto const k = optionsnummer(name);
    // The size check lets this be asked before lies has run; the answer is then false.
    return k && *k < m_gesetzt.size() && m_gesetzt[*k];
}

// An empty result may also be a value given as empty; gesetzt tells the two apart.
std::string Befehlszeile::wert(std::string_view name) const
{
    auto const k = optionsnummer(name);
    if (!k || *k >= m_werte.size() || m_werte[*k].empty())
        return {};
    return m_werte[*k].back();
}

std::string Befehlszeile::hilfetext(std::string_view aufruf) const
{
    std::string text = igel::fuelle(igel::text("Usage: {} [options]"), { als_utf8(aufruf) });
    if (m_argument)
        text += " " + m_argument->form;
    text += "\n" + m_beschreibung.text() + "\n\n" + igel::text("Options:") + "\n";
    std::vector<std::string> spalten;
    std::size_t breite = 0;
    for (Option const& option : m_optionen) {
        std::string namen;
        for (std::string const& name : option.namen)
            namen += (namen.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
        if (!option.wert.empty())
            namen += " <" + option.wert + ">";
        breite = std::max(breite, namen.size());
        spalten.push_back(namen);
    }
    // The longest names plus one, at most 50: with "-h, --help" (10) as the longest, 11. Longer
    // names are broken over several lines by umbrochen.
    breite = std::min<std::size_t>(50, breite + 1);
    for (std::size_t k = 0; k < m_optionen.size(); ++k)
        text += umbrochen(spalten[k], breite, m_optionen[k].hilfe.text());
    if (m_argument)
        text += "\n" + std::string(igel::text("Arguments:")) + "\n" + umbrochen(m_argument->name, breite, m_argument->hilfe.text());
    return text;
}

}
