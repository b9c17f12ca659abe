// The progress line on a terminal: shown for long work only, erased before anything else.

#include "Werkzeuglauf.h"
#include "support/RefPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace werkzeuglauf;
using namespace std::string_literals;
using namespace referenzbilder;

namespace {

// A tool started with standard error on a pseudo-terminal.
// Its standard input is a file with the input, or with through_pipe a pipe that feed() fills.
struct OnTerminal {
    pid_t pid = -1;
    int master = -1;
    int feeder = -1;
    std::string seen;

    OnTerminal(std::vector<std::string> const& arguments, std::string const& dir, std::string const& input, bool through_pipe = false)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        std::string const terminal = ptsname(master);
        fs::path const in = fs::path(dir) / "terminal-in";
        std::ofstream(in, std::ios::binary) << input;
        int piped[2] = { -1, -1 };
        if (through_pipe && pipe(piped) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            // Not its controlling terminal: a controlling process that ends hangs the terminal
            // up, and what it wrote last could be lost before the test reads it.
            setsid();
            int const t = open(terminal.c_str(), O_RDWR | O_NOCTTY);
            int const i = through_pipe ? piped[0] : open(in.c_str(), O_RDONLY);
            if (through_pipe)
                close(piped[1]);
            int const o = open((dir + "/terminal-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(i, 0);
            dup2(o, 1);
            dup2(t, 2);
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            std::vector<char*> argv;
            for (auto const& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            setenv("LC_ALL", "C", 1);
            // As a shell in a terminal starts it, whatever the test runner ignores.
            for (int const s : { SIGINT, SIGHUP, SIGTERM })
                signal(s, SIG_DFL);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (through_pipe) {
            close(piped[0]);
            feeder = piped[1];
            feed(input);
        }
    }
    ~OnTerminal()
    {
        close_input();
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }

    void feed(std::string const& text)
    {
        for (std::size_t done = 0; done < text.size() && feeder >= 0;) {
            ssize_t const n = write(feeder, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
    }
    void close_input()
    {
        if (feeder >= 0)
            close(feeder);
        feeder = -1;
    }

    // Reads what the terminal shows until it contains text or the seconds have passed.
    bool wait_for(std::string const& text, double seconds)
    {
        auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (seen.find(text) == std::string::npos) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p { master, POLLIN, 0 };
            if (poll(&p, 1, int(left)) <= 0)
                continue;
            char buffer[4096];
            ssize_t const n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            seen.append(buffer, std::size_t(n));
        }
        return true;
    }

    // Waits at most the seconds for the end: the raw wait status, -1 if it did not end.
    int finish(double seconds = 10)
    {
        int status = 0;
        for (int i = 0; i < seconds * 20; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                // What it wrote last: the terminal may pass it on only after its end is seen.
                for (int k = 0; k < 10; ++k)
                    if (!wait_for("\x01never", 0.05))
                        usleep(20000);
                return status;
            }
            if (!wait_for("\x01never", 0.05))
                usleep(50000);
        }
        return -1;
    }
};

}

TEST(Tools, LongWorkShowsProgressAndEndsBySignal)
{
    fs::path const pic = scratch("previous.ppm");
    fs::path const dir = pic.parent_path();
    // A line first: a clear of a picture not drawn on yet paints nothing, the others all of it.
    std::string clears = "vw 1\n";
    for (int i = 0; i < 100000; ++i)
        clears += "clear\n";
    struct Row {
        std::vector<std::string> arguments;
        std::string input;
        std::string progress;
        int signal;
    };
    for (Row const& row :
        {
            Row { { ZARN_BILD_TOOL, "--radius", "150", "--ecken", "2147483647", "--output", pic.string() }, "",
                "of 2147483647 corners, about", SIGINT },
            Row { { ZARN_BILD_TOOL, "--radius", "150", "--ecken", "2147483647", "--output", pic.string() }, "",
                "of 2147483647 corners, about", SIGTERM },
            Row { { ZARN_BILD_TOOL, "--radius", "150", "--ecken", "3..2147483647" }, "", "of 2147483645 rows, about", SIGINT },
            Row { { IGEL_TOOL, "--size", "1024x1024", "--output", pic.string() }, clears, " of 600005 bytes of the script, about", SIGHUP },
            Row { { IGEL_TOOL, "--size", "1024x1024", "--output", pic.string() }, clears, " of 600005 bytes of the script, about", SIGINT },
            // The bytes from where standard input stood: the shell has read the first line.
            Row { { "/bin/sh", "-c", "read -r first && exec " IGEL_TOOL " --size 1024x1024 --output '" + pic.string() + "'" },
                "# read by the shell\n" + clears, " of 600005 bytes of the script, about", SIGTERM },
            // A loop of the language on one line reports as it runs, and stops as the lines do; all
            // of the script is read, so no time is promised ("about 0 s left" was false).
            Row { { IGEL_TOOL, "--output", pic.string() }, "wh 100000000 [vw 1 li 1]\n", "25 of 25 bytes of the script\033[K", SIGINT },
        }) {
        std::ofstream(pic, std::ios::binary) << "previous";
        OnTerminal tool(row.arguments, dir.string(), row.input);
        ASSERT_GT(tool.pid, 0);
        EXPECT_TRUE(tool.wait_for(row.progress, 30)) << row.progress << " not in: " << tool.seen;
        auto const sent = std::chrono::steady_clock::now();
        kill(tool.pid, row.signal);
        int const status = tool.finish();
        double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << row.progress << " status " << status;
        EXPECT_LT(took, 5);
        EXPECT_EQ(slurp(pic), "previous");
        for (auto const& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find("previous.ppm."), std::string::npos) << entry.path();
    }
}

TEST(Tools, AShortRunShowsNoProgressLine)
{
    fs::path const dir = scratch("x").parent_path();
    for (std::vector<std::string> const& arguments :
        { std::vector<std::string> { IGEL_TOOL, "--output", "short.ppm" }, { ZARN_BILD_TOOL, "--radius", "120", "--ecken", "3..50" } }) {
        OnTerminal tool(arguments, dir.string(), "# size 100x100\nclear\nvw 10\n");
        ASSERT_GT(tool.pid, 0);
        int const status = tool.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments.front();
        EXPECT_EQ(tool.seen, "") << arguments.front();
    }
}

TEST(ZarnBild, AStoppedSeriesKeepsItsFinishedPictures)
{
    fs::path const dir = scratch("x").parent_path() / "serie";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A few tenths of a second per picture: some are done when the progress line shows.
    OnTerminal tool({ ZARN_BILD_TOOL, "--radius", "120", "--size", "64x64", "--ecken", "200000..200999", "--output", "stop-{N}.ppm" },
        dir.string(), "");
    ASSERT_GT(tool.pid, 0);
    EXPECT_TRUE(tool.wait_for(" of 1000 pictures, about", 60)) << tool.seen;
    kill(tool.pid, SIGINT);
    int const status = tool.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    int pictures = 0;
    for (auto const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        if (name == "terminal-in" || name == "terminal-out")
            continue;
        // Nothing else: no temporary file of the picture that was being drawn.
        EXPECT_TRUE(name.starts_with("stop-") && name.ends_with(".ppm") && name.find(".ppm.") == std::string::npos) << name;
        ++pictures;
    }
    ASSERT_GT(pictures, 0);
    // The finished ones are the first of the list, each whole.
    for (int n = 200000; n < 200000 + pictures; ++n) {
        platform::Bitmap bitmap;
        EXPECT_EQ(read_ppm(dir / ("stop-" + std::to_string(n) + ".ppm"), bitmap), std::nullopt) << n;
        EXPECT_EQ(bitmap.width(), 64);
    }
}

TEST(IgelTool, ProgressIsErasedBeforeAnythingElseIsShown)
{
    // The lines come through a pipe; a line that clears after the first second shows the
    // progress line, and the bad one is held back until it does: no timing assumed.
    std::string script = "# size 256x256\n";
    for (int i = 0; i < 200; ++i)
        script += "clear\n";
    fs::path const dir = scratch("x").parent_path();
    OnTerminal tool({ IGEL_TOOL }, dir.string(), script, true);
    ASSERT_GT(tool.pid, 0);
    // One more line that clears at a time until the progress shows (after its first second,
    // however slowly the tool started).
    int lines = 201;
    for (int i = 0; i < 300 && !tool.wait_for(" script lines so far", 0.1); ++i) {
        tool.feed("clear\n");
        ++lines;
    }
    ASSERT_NE(tool.seen.find(" script lines so far"), std::string::npos) << tool.seen;
    tool.feed("flieg\n");
    tool.close_input();
    int const status = tool.finish(30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    auto const message = tool.seen.find("<stdin>:" + std::to_string(lines + 1) + ": unknown command 'flieg'");
    ASSERT_NE(message, std::string::npos) << tool.seen;
    EXPECT_EQ(tool.seen.substr(message - 4, 4), "\r\033[K");
}

// What the script prints erases the progress line first, also while the line is still to show
// again afterwards (and standard output is not the terminal).
TEST(IgelTool, ProgressIsErasedBeforeTheScriptPrints)
{
    fs::path const dir = scratch("x").parent_path();
    OnTerminal tool({ IGEL_TOOL }, dir.string(), "# size 256x256\n", true);
    ASSERT_GT(tool.pid, 0);
    std::string const progress = " script lines so far";
    for (int i = 0; i < 300 && !tool.wait_for(progress, 0.1); ++i)
        tool.feed("clear\n");
    std::size_t const first = tool.seen.find(progress);
    ASSERT_NE(first, std::string::npos) << tool.seen;
    std::size_t const printed = tool.seen.size();
    tool.feed("gibpos\n");
    for (int i = 0; i < 300 && tool.seen.find(progress, printed) == std::string::npos; ++i) {
        tool.feed("clear\n");
        tool.wait_for("\x01never", 0.05);
    }
    std::size_t const again = tool.seen.find(progress, printed);
    ASSERT_NE(again, std::string::npos) << tool.seen;
    tool.close_input();
    int const status = tool.finish(30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(tool.seen.find("\r\033[K", first), again) << tool.seen;
    EXPECT_EQ(slurp(dir / "terminal-out"), "0 0 0\n");
}
