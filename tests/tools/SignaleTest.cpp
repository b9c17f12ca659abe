// Signals: a tool ended by one leaves no temporary file and whole lines; one the caller ignored
// stays ignored; an interrupted read is tried again.

#include "Werkzeuglauf.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace werkzeuglauf;
using namespace std::string_literals;

TEST(Tools, EverySignalThatEndsTheToolRemovesItsTemporaryFile)
{
    fs::path const dir = scratch("x").parent_path() / "signale";
    // Pictures that take a while to write, so that the signal comes while the temporary file is there.
    std::vector<std::string> const single { IGEL_TOOL, "--size", "3000x3000", "--output", "bild.ppm", "-" };
    std::vector<std::string> const series { ZARN_BILD_TOOL, "--radius", "120", "--size", "3000x3000", "--ecken", "3..1000", "--output",
        "bild-{N}.ppm" };
    std::vector<int> signals { SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
        SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX };
    for (auto const* arguments : { &single, &series })
        for (int const signal_number : signals) {
            std::string const what = arguments->front() + " " + strsignal(signal_number);
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "in") << "vw 100\n";
            pid_t const pid = fork();
            if (pid == 0) {
                if (chdir(dir.c_str()) != 0 || !freopen("in", "r", stdin) || !freopen("/dev/null", "w", stdout))
                    _exit(127);
                // As a shell starts it: nothing ignored or blocked, whatever the test runner does.
                for (int s = 1; s < NSIG; ++s)
                    signal(s, SIG_DFL);
                sigset_t none;
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
                setenv("LC_ALL", "C", 1);
                std::vector<char*> argv;
                for (auto const& a : *arguments)
                    argv.push_back(const_cast<char*>(a.c_str()));
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            ASSERT_GT(pid, 0);
            // Waits for the temporary file, then sends the signal.
            bool seen = false;
            for (int i = 0; i < 60000 && !seen; ++i) {
                for (auto const& entry : fs::directory_iterator(dir))
                    seen = seen || entry.path().filename().string().find(".ppm.") != std::string::npos;
                if (!seen)
                    usleep(500);
            }
            EXPECT_TRUE(seen) << what;
            kill(pid, signal_number);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << what << ": status " << status;
            for (auto const& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << what << ": " << entry.path();
        }
}

TEST(ZarnBild, ATableStoppedBySignalEndsOnAWholeRow)
{
    // Rows through a pipe that is kept full: the tool waits in a write when the signal comes.
    for (int const signal_number : { SIGTERM, SIGINT }) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t const pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            signal(signal_number, SIG_DFL);
            setenv("LC_ALL", "C", 1);
            execl(ZARN_BILD_TOOL, ZARN_BILD_TOOL, "--radius", "120", "--ecken", "3..2147483647", "--format", "csv", nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string got;
        char buffer[4096];
        while (got.size() < 200000) {
            ssize_t const n = read(fds[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            got.append(buffer, std::size_t(n));
        }
        usleep(100000);
        kill(pid, signal_number);
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            got.append(buffer, std::size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(got.back(), '\n') << got.substr(got.size() - 60);
    }
}

// A signal the caller ignored (as nohup does with SIGHUP) stays ignored: no handler for it,
// once the handlers are in place (with the first temporary file).
TEST(Tools, ASignalTheCallerIgnoredStaysIgnored)
{
    fs::path const dir = scratch("x").parent_path() / "ignoriert";
    fs::remove_all(dir);
    fs::create_directories(dir);
    pid_t const pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout))
            _exit(127);
        signal(SIGHUP, SIG_IGN);
        signal(SIGTERM, SIG_DFL);
        setenv("LC_ALL", "C", 1);
        execl(ZARN_BILD_TOOL, ZARN_BILD_TOOL, "--radius", "40", "--size", "100x100", "--ecken", "3..2000000000", "--output", "bild-{N}.ppm",
            nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    auto const mask = [&](std::string const& key) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(key + ":"))
                return std::stoull(line.substr(key.size() + 1), nullptr, 16);
        return 0ull;
    };
    auto const bit = [](int s) { return 1ull << (s - 1); };
    for (int i = 0; i < 1000 && !(mask("SigCgt") & bit(SIGTERM)); ++i)
        usleep(10000);
    EXPECT_TRUE(mask("SigCgt") & bit(SIGTERM)) << "no handler for SIGTERM";
    EXPECT_FALSE(mask("SigCgt") & bit(SIGHUP));
    EXPECT_TRUE(mask("SigIgn") & bit(SIGHUP));
    // SIGHUP passes it by; SIGTERM ends it, by SIGTERM.
    kill(pid, SIGHUP);
    usleep(100000);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << status;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << entry.path();
    fs::remove_all(dir);
}

// A read of the script that a signal interrupts is tried again.
TEST(IgelTool, AnInterruptedReadIsTriedAgain)
{
    std::string script = "# size 20x20\n";
    for (int i = 0; i < 20000; ++i)
        script += "vw 0\n";
    script += "vw 3\ngibpos\n";
    Result const r = run("env LD_PRELOAD=" UNTERBROCHEN " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + igel_tool
            + " < in; cat in | env LD_PRELOAD=" UNTERBROCHEN " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + igel_tool,
        script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "3 0 0\n3 0 0\n");
}

// The table's head goes out before the first picture of a series is drawn (of many seconds
// here), not held back until its row.
TEST(ZarnBild, ASeriesWritesTheHeadBeforeItsFirstPicture)
{
    fs::path const dir = scratch("x").parent_path();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t const pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        signal(SIGTERM, SIG_DFL);
        setenv("LC_ALL", "C", 1);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        execl(ZARN_BILD_TOOL, ZARN_BILD_TOOL, "--radius", "120", "--size", "64x64", "--ecken", "100000000,3", "--format", "csv", "-o",
            "kopf-{N}.ppm", nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t const n = read(fds[0], buffer, sizeof buffer);
    kill(pid, SIGTERM);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, std::size_t(n)), kopf_csv());
}
