// dezimaltrenner() against Qt: the environment read by a fresh process each time, and every
// language, script and territory Qt knows by name.
#include "Sprachcodes.h"
#include "kern/Trennzeichen.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char von_qt(std::string const& name)
{
    QString const zeichen = QLocale(QString::fromLatin1(name.data(), qsizetype(name.size()))).decimalPoint();
    return zeichen.size() == 1 && zeichen.at(0).unicode() < 0x80 ? char(zeichen.at(0).unicode()) : '.';
}

// Runs the probe with the given environment and no other locale variable (the sanitizers' options
// pass on); its output: Qt's separator, then ours.
std::string probe(std::vector<std::string> umgebung)
{
    for (char const* variable : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        if (char const* wert = std::getenv(variable))
            umgebung.push_back(std::string(variable) + '=' + wert);
    std::vector<char*> envp;
    for (std::string& eintrag : umgebung)
        envp.push_back(eintrag.data());
    envp.push_back(nullptr);
    int rohr[2];
    if (pipe(rohr) != 0)
        return "pipe failed";
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&aktionen, rohr[0]);
    char programm[] = TRENNZEICHEN_PROBE;
    char* argv[] = { programm, nullptr };
    pid_t pid = 0;
    int const fehler = posix_spawn(&pid, programm, &aktionen, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&aktionen);
    close(rohr[1]);
    std::string ausgabe;
    char puffer[64];
    for (ssize_t n; (n = read(rohr[0], puffer, sizeof puffer)) > 0;)
        ausgabe.append(puffer, std::size_t(n));
    close(rohr[0]);
    int status = 0;
    if (fehler != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "probe failed";
    return ausgabe;
}

}

TEST(Dezimaltrenner, ReadsTheEnvironmentAsQtDoes)
{
    struct Row {
        std::vector<std::string> umgebung;
        char trenner;
    };
    std::vector<Row> const rows = {
        { { "LANG=de_DE.UTF-8" }, ',' },
        { { "LC_ALL=C.UTF-8", "LANG=de_DE.UTF-8" }, '.' },
        { { "LANG=de_CH.UTF-8" }, '.' },
        { { "LANG=ar_EG.UTF-8" }, '.' },
        { { "LANG=sr_RS@latin" }, ',' },
        { { "LANG=fr_FR.ISO-8859-1" }, ',' },
        { { "LANG=d\xE9_DE" }, '.' },
        { {}, '.' },
        { { "LANG=" }, '.' },
        // LC_ALL before LC_NUMERIC before LANG; an empty one does not count
        { { "LC_NUMERIC=en_US.UTF-8", "LANG=de_DE.UTF-8" }, '.' },
        { { "LC_NUMERIC=de_DE.UTF-8", "LANG=en_US.UTF-8" }, ',' },
        { { "LC_ALL=de_DE.UTF-8", "LC_NUMERIC=en_US.UTF-8", "LANG=en_US.UTF-8" }, ',' },
        { { "LC_ALL=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8" }, '.' },
        { { "LC_ALL=", "LC_NUMERIC=de_DE.UTF-8", "LANG=en_US.UTF-8" }, ',' },
        { { "LC_ALL=", "LC_NUMERIC=", "LANG=de_DE.UTF-8" }, ',' },
        { { "LC_ALL=", "LC_NUMERIC=", "LANG=" }, '.' },
        // other categories do not count
        { { "LC_MESSAGES=de_DE.UTF-8", "LC_MONETARY=de_DE.UTF-8", "LANG=en_US.UTF-8" }, '.' },
        { { "LC_CTYPE=C.UTF-8", "LANG=de_DE.UTF-8" }, ',' },
        { { "LANGUAGE=de", "LANG=C" }, '.' },
    };
    for (auto const& row : rows) {
        std::string beschreibung;
        for (std::string const& eintrag : row.umgebung)
            beschreibung += eintrag + ' ';
        SCOPED_TRACE("environment: " + beschreibung);
        std::string const ausgabe = probe(row.umgebung);
        ASSERT_EQ(ausgabe.size(), 3u) << ausgabe;
        EXPECT_EQ(ausgabe[0], row.trenner) << "Qt";
        EXPECT_EQ(ausgabe[1], row.trenner) << "dezimaltrenner()";
    }
}

// Every language by each code Qt takes for it, alone, with each territory, and with its own scripts and
// a script foreign to it, with and without a territory; the table must follow the installed Qt.
TEST(Dezimaltrenner, AgreesWithQtForEveryLanguageScriptAndTerritory)
{
    // A language without data of its own then has the C locale's script, whatever the caller's.
    QLocale::setDefault(QLocale::c());
    long verglichen = 0;
    long falsch = 0;
    auto vergleiche = [&](std::string const& name) {
        ++verglichen;
        char const qt = von_qt(name);
        char const hier = zarn::dezimaltrenner_von(name);
        if (qt != hier && ++falsch <= 20)
            ADD_FAILURE() << name << ": Qt '" << qt << "', dezimaltrenner_von '" << hier << "'";
    };
    std::vector<std::vector<std::string>> const alle_codes = zarn::sprachcodes();
    std::vector<std::string> gebiete = { "", "XX" };
    for (int t = 1; t <= QLocale::LastTerritory; ++t)
        gebiete.push_back(QLocale::territoryToCode(QLocale::Territory(t)).toStdString());
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        auto const sprache = QLocale::Language(l);
        std::vector<std::string> const& codes = alle_codes[std::size_t(l)];
        if (codes.empty())
            continue;
        std::vector<std::string> schriften = { "Zzzz", QLocale(sprache).script() == QLocale::CyrillicScript ? "Latn" : "Cyrl" };
        for (int s = 1; s <= QLocale::LastScript; ++s)
            if (QLocale(sprache, QLocale::Script(s), QLocale::AnyTerritory).script() == s)
                schriften.push_back(QLocale::scriptToCode(QLocale::Script(s)).toStdString());
        for (std::string const& code : codes)
            for (std::string const& gebiet : gebiete)
                vergleiche(gebiet.empty() ? code : code + '_' + gebiet);
        for (std::string const& schrift : schriften)
            for (std::string const& gebiet : gebiete)
                vergleiche(codes.front() + '_' + schrift + (gebiet.empty() ? "" : '_' + gebiet));
    }
    EXPECT_EQ(falsch, 0) << "of " << verglichen << " names";
    EXPECT_GT(verglichen, 100000);
}

// Names made of a language and further parts, each after a separator or a stray character, each
// in its own case or with letters of the other case.
TEST(Dezimaltrenner, AgreesWithQtForMangledNames)
{
    std::vector<std::string> const sprachen
        = { "de", "en", "sr", "az", "uz", "es", "ar", "deu", "ger", "in", "xx", "C", "", "d", "german" };
    std::vector<std::string> const trenner = { "_", "_", "-", ".", "@", "", "\xE9", " " };
    std::vector<std::string> const teile
        = { "Latn", "Cyrl", "Arab", "Zzzz", "Xxxx", "CH", "DE", "IR", "AF", "419", "MX", "EG", "XX", "UTF", "8", "euro", "latin", "" };
    std::mt19937 zufall(20240517);
    auto eines = [&](std::vector<std::string> const& liste) {
        std::string text = liste[std::uniform_int_distribution<std::size_t>(0, liste.size() - 1)(zufall)];
        if (zufall() % 3 == 0)
            for (char& c : text)
                if (std::isalpha(static_cast<unsigned char>(c)) && zufall() % 2 == 0)
                    c = char(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
        return text;
    };
    long falsch = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string name = eines(sprachen);
        for (int n = int(zufall() % 5); n > 0; --n)
            name += eines(trenner) + eines(teile);
        if (von_qt(name) != zarn::dezimaltrenner_von(name) && ++falsch <= 20)
            ADD_FAILURE() << '"' << name << "\": Qt '" << von_qt(name) << "', dezimaltrenner_von '" << zarn::dezimaltrenner_von(name)
                          << "'";
    }
}
