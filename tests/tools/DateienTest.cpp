// The files the tools write: whole or not at all, never over the script, every failed write an
// error, paths as the standard tools treat them.

#include "Werkzeuglauf.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace werkzeuglauf;
using namespace std::string_literals;

namespace {

// The pixels of a PNG file as rows of RGB bytes, decoded by libpng; empty if it cannot be read.
std::string png_pixels(fs::path const& path)
{
    // The version must be set before the first call, since libpng refuses a structure that does
    // not match its own. The rest is zeroed, as the simplified API requires.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Opening the file fills in the format stored in it. Overwriting it here asks libpng to
    // convert to three bytes per pixel, the layout of a binary PPM, and it must happen before the
    // buffer is sized, because PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGB;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    // A row stride of 0 means packed rows without padding, so the string can be compared byte for
    // byte with the body of a PPM. No background and no colour map are needed for plain RGB.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

}

TEST(Tools, PngHoldsThePixelsOfThePpm)
{
    std::string const script = "farben #12AB34 #FEDCBA\nvw 40\nli 120\nfarben #C0FFEE #800000\nvw 40\nkvo 30\nvw 25\n";
    std::vector<std::string> commands;
    // None of these widths gives a row whose byte count is a multiple of four (1001 pixels are
    // 3003 bytes, 67 are 201), so rows padded by mistake would shift the pixels and show up. 1x1
    // is the smallest picture, and 1001x3 is very wide and flat.
    for (std::string const size : { "1x1", "305x297", "67x129", "1001x3" })
        commands.push_back(igel_tool + " --size " + size + " --output ");
    // This tool takes its picture from the options. The loop still hands it the script on standard
    // input, which spares a second loop.
    commands.push_back(zarn_bild + " --radius 100 --ecken 5 --size 203x101 --output ");
    for (std::string const& command : commands) {
        fs::path const png = scratch("pixels.png"), ppm = scratch("pixels.ppm");
        ASSERT_EQ(run(command + "'" + png.string() + "'", script).status, 0) << command;
        ASSERT_EQ(run(command + "'" + ppm.string() + "'", script).status, 0) << command;
        // The same command ran twice with only the suffix of the output changed, so a difference
        // between the two can come only from the way the picture was written.
        std::string const pixels = png_pixels(png), ppm_file = slurp(ppm);
        ASSERT_FALSE(pixels.empty()) << command;
        // Guards the subtraction below: with a PPM shorter than the pixels, the unsigned
        // difference would wrap around and substr would throw instead of reporting the command.
        ASSERT_GE(ppm_file.size(), pixels.size()) << command;
        // The header of a PPM varies in length, so the pixels are taken from the end: for 203x101
        // the last 61509 bytes. EXPECT_TRUE with == keeps a failure from dumping both binary
        // strings into the log.
        EXPECT_TRUE(pixels == ppm_file.substr(ppm_file.size() - pixels.size())) << command;
    }
}

TEST(Tools, EveryFailedWriteIsAnError)
{
    fs::path const pic = scratch("full.ppm");
    fs::path const dir = pic.parent_path();
    struct Row {
        std::string command; // its standard output redirected as given
        // The whole of standard error without its final newline. It is compared for equality, so a
        // second message fails the row as well.
        std::string says;
        fs::path no_file; // must not exist afterwards (empty: none)
    };
    // Writes to /dev/full fail with "No space left on device". The links give that device names
    // ending in .ppm and .png, so that each picture format meets a full disk.
    fs::path const link_ppm = scratch("disk-full.ppm"), link_png = scratch("disk-full.png");
    fs::create_symlink("/dev/full", link_ppm);
    fs::create_symlink("/dev/full", link_png);
    // Removes what an earlier run may have left. Otherwise the check after the loop could find an
    // old picture 3 and prove nothing about this run.
    fs::remove(scratch("serie-voll-3.ppm"));
    // Makes the second picture of the series 3,4,5 fail: 3 must then be in place, 4 gives the
    // message and 5 must not be there.
    fs::create_symlink("/dev/full", scratch("serie-voll-4.ppm"));
    for (Row const& row : {
             Row { igel_tool + " - > /dev/full", "igel: standard output: No space left on device", {} },
             Row { igel_tool + " - >&-", "igel: standard output: Bad file descriptor", {} },
             Row { igel_tool + " --help > /dev/full", "igel: standard output: No space left on device", {} },
             Row { zarn_bild + " --version > /dev/full", "zarn-bild: standard output: No space left on device", {} },
             Row { igel_tool + " --output '" + pic.string() + "' - > /dev/full", "igel: standard output: No space left on device", pic },
             Row { zarn_bild + " --radius 120 --ecken 5 > /dev/full", "zarn-bild: standard output: No space left on device", {} },
             Row { zarn_bild + " --radius 120 --ecken 5 >&-", "zarn-bild: standard output: Bad file descriptor", {} },
             Row { zarn_bild + " --help >&-", "zarn-bild: standard output: Bad file descriptor", {} },
             // The values are written before the picture is put in place.
             Row { zarn_bild + " --radius 120 --ecken 5 --output '" + pic.string() + "' > /dev/full",
                 "zarn-bild: standard output: No space left on device", pic },
             Row { zarn_bild + " --radius 120 --ecken 3..5 > /dev/full", "zarn-bild: standard output: No space left on device", {} },
             // A table of two billion rows ends at the first rows that cannot be written.
             Row { "timeout 20 env " + zarn_bild + " --radius 120 --ecken 3..2147483647 > /dev/full",
                 "zarn-bild: standard output: No space left on device", {} },
             Row { zarn_bild + " --radius 120 --ecken 3,4 --output 'voll-{N}.ppm' > /dev/full",
                 "zarn-bild: standard output: No space left on device", dir / "voll-3.ppm" },
             // A full disk says so; in a series, the pictures before stay.
             Row { zarn_bild + " --radius 120 --ecken 3,4,5 --output 'serie-voll-{N}.ppm' > out",
                 "zarn-bild: serie-voll-4.ppm: No space left on device", dir / "serie-voll-5.ppm" },
             Row { igel_tool + " --output '" + link_ppm.string() + "' - > out", "igel: " + link_ppm.string() + ": No space left on device",
                 {} },
             Row { igel_tool + " --output '" + link_png.string() + "' - > out", "igel: " + link_png.string() + ": No space left on device",
                 {} },
             Row { zarn_bild + " --radius 120 --ecken 5 --output '" + link_ppm.string() + "' > out",
                 "zarn-bild: " + link_ppm.string() + ": No space left on device", {} },
             // The helper without Qt writes through the same writer.
             Row { IGEL_PPM_TOOL " /dev/stdin '" + link_ppm.string() + "' > out",
                 "igel-ppm: " + link_ppm.string() + ": No space left on device", {} },
             // A write that failed while the script ran is the reason, also when the last flush
             // finds nothing left to write (a script that prints more than the buffer holds).
             Row { "yes gibpos | head -n 1000 | " + igel_tool + " - > /dev/full", "igel: standard output: No space left on device", {} },
             // A flush that fails at the end says why (a picture small enough to stay in the buffer).
             Row { igel_tool + " --size 1x1 --output '" + link_png.string() + "' - > out",
                 "igel: " + link_png.string() + ": No space left on device", {} },
         }) {
        // The cd lets relative names, err and out land in the scratch folder. The 2>err at the end
        // belongs to the last command of the pipeline, the tool, whose status is also the one the
        // shell returns.
        std::string const line = "cd '" + dir.string() + "' && echo gibpos | " + row.command + " 2>err";
        int const raw = std::system(line.c_str());
        // std::system returns a raw wait status, so a normal exit is checked before its code is
        // read. The row under timeout relies on the exact 2: a table that went on for 20 seconds
        // would end with 124.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << row.command;
        EXPECT_EQ(slurp(dir / "err"), row.says + "\n") << row.command;
        if (!row.no_file.empty()) {
            EXPECT_FALSE(fs::exists(row.no_file)) << row.command;
        }
    }
    EXPECT_TRUE(fs::exists(dir / "serie-voll-3.ppm"));
    // Nothing left beside the pictures that failed.
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << entry.path();
}

// A disk that fails to keep what was written (fsync fails): the tool says why, and the picture
// of that name stays as it was, with nothing beside it.
TEST(Tools, AFailedFsyncLeavesTheOldFile)
{
    // A folder of its own, emptied first, so that the listing below can demand that nothing but
    // alt.ppm and err is there.
    fs::path const dir = scratch("fsync").parent_path() / "fsync";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::string const& tool : { igel_tool + " --output alt.ppm -", zarn_bild + " --radius 120 --ecken 5 --output alt.ppm" }) {
        {
            // The stream is a temporary and closes at the end of this statement, so "old" is in
            // the file before the tool starts. It is written again for each tool, so one tool's
            // result cannot affect the other's.
            std::ofstream(dir / "alt.ppm") << "old";
        }
        // env puts the preloaded library into the tool only, not into the shell or echo. In a
        // build with AddressSanitizer, the runtime would refuse to start behind another preloaded
        // library, so that check is switched off while the options already set are kept.
        std::string const line = "cd '" + dir.string()
            + "' && echo gibpos | env LD_PRELOAD=" FSYNC_FEHLT " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + tool
            + " >/dev/null 2>err";
        int const raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << tool;
        // Only part of the message is looked for, because the two tools start it with their own
        // names.
        EXPECT_NE(slurp(dir / "err").find("alt.ppm: Input/output error"), std::string::npos) << tool << ": " << slurp(dir / "err");
        EXPECT_EQ(slurp(dir / "alt.ppm"), "old") << tool;
        for (auto const& entry : fs::directory_iterator(dir))
            EXPECT_TRUE(entry.path().filename() == "alt.ppm" || entry.path().filename() == "err") << entry.path();
    }
}

// libpng is loaded for a PNG only: a PPM, or no picture, never asks for it. Where it cannot be
// loaded, a PNG is refused before anything is drawn, and nothing is written.
TEST(Tools, LoadLibpngOnlyForAPng)
{
    fs::path const dir = scratch("png").parent_path() / "ohne-png";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Put in front of the tool in each row. The sanitizer option is needed for the same reason as
    // in the fsync test: a preloaded library comes before the sanitizer's runtime.
    std::string const ohne = "env LD_PRELOAD=" PNG_FEHLT " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
    struct Row {
        std::string command;
        int status;
        std::string err;
    };
    // Expected ahead of the tool's own message when libpng is asked for. Because err is compared
    // as a whole, the rows with an empty err also prove that a PPM or a run without a picture made
    // no such request.
    std::string const bibliothek = "png_fehlt: libpng16.so.16\n";
    for (Row const& row : {
             Row { ohne + igel_tool + " --output x.ppm -", 0, "" },
             Row { ohne + igel_tool + " -", 0, "" },
             Row { ohne + zarn_bild + " --radius 120 --ecken 5 --output x.ppm", 0, "" },
             Row { ohne + igel_tool + " --output x.png -", 2, bibliothek + "igel: x.png: Can not access a needed shared library\n" },
             Row { ohne + zarn_bild + " --radius 120 --ecken 5 --output x.png", 2,
                 bibliothek + "zarn-bild: x.png: Can not access a needed shared library\n" },
         }) {
        // Without this, a PNG written by one row could make the check of a later row fail, and the
        // wrong command would be blamed.
        fs::remove(dir / "x.png");
        std::string const line = "cd '" + dir.string() + "' && echo gibpos | " + row.command + " >out 2>err";
        int const raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == row.status) << row.command;
        EXPECT_EQ(slurp(dir / "err"), row.err) << row.command;
        // Refused before the run: nothing printed.
        EXPECT_EQ(slurp(dir / "out").empty(), row.status != 0) << row.command;
        EXPECT_FALSE(fs::exists(dir / "x.png")) << row.command;
    }
}

TEST(IgelTool, NeverReplacesTheScriptByItsPicture)
{
    // Nor does the helper without Qt.
    {
        fs::path const own = scratch("own.ppm");
        std::ofstream(own, std::ios::binary) << "vw 1\n";
        // The helper takes the script and then the picture as arguments. Here both are the same
        // path.
        Result const r = run(IGEL_PPM_TOOL " '" + own.string() + "' '" + own.string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "igel-ppm: " + own.string() + ": is the script itself; the picture would replace it\n");
        EXPECT_EQ(slurp(own), "vw 1\n");
    }
    fs::path const script = scratch("self.ppm");
    std::string const text = "# size 10x10\nvw 3\n";
    std::ofstream(script, std::ios::binary) << text;
    fs::path const other = scratch("link-to-self.ppm");
    // A second name for the same file: comparing the two paths as text would not notice that the
    // output is the script.
    fs::create_symlink(script, other);
    for (std::string const& arguments :
        { "--output '" + script.string() + "' '" + script.string() + "'", "--output '" + other.string() + "' '" + script.string() + "'",
            "--output '" + script.string() + "' - < '" + script.string() + "'" }) {
        // The three rows name the script directly, through the link, and not at all. In the last
        // one the tool only has the file open as standard input and must still recognise it as the
        // target.
        std::string const line = igel_tool + " " + arguments + " 2>/dev/null";
        int const raw = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << arguments;
        // Checked after each row, since the next one starts from the same file and would otherwise
        // run a damaged script.
        EXPECT_EQ(slurp(script), text) << arguments;
    }
}

TEST(Tools, OutputPathsAsTheStandardToolsTreatThem)
{
    fs::path const dir = scratch("x").parent_path() / "ziele";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Writable for an unprivileged user too, who must be refused a file that is not theirs to write.
    fs::permissions(dir, fs::perms::all);
    std::string const script = "# size 10x10\nvw 3\n";
    // The 13 bytes of header that a 10x10 picture starts with. The pixels after it take 10 * 10 *
    // 3 = 300 bytes, so a whole file has 313.
    std::string const picture = "P6\n10 10\n255\n";
    // The value is printed in decimal when a check fails: 0640 appears as "mode 416". The same
    // 0640 is what umask 027 leaves of the usual 0666 for a new file.
    auto const mode = [](fs::path const& p) { return int(fs::status(p).permissions() & fs::perms::mask); };
    // lstat looks at the name itself and does not follow a link. A name that cannot be looked up
    // gives 0.
    auto const inode = [](fs::path const& p) {
        struct stat s { };
        return ::lstat(p.c_str(), &s) == 0 ? s.st_ino : 0;
    };
    // A trial run: changing the user normally needs root, and the program, user or group may be
    // missing. Only if it succeeds is the row for the read-only file added.
    bool const unprivileged = run("setpriv --reuid=nobody --regid=nogroup --clear-groups true").status == 0;
    // With ".ppm" this makes 255 bytes, the longest file name common Linux file systems allow, and
    // one more letter makes 256. A temporary name formed by lengthening the longest one would not
    // fit either.
    std::string const long_name(251, 'n');
    // Set by the setup of one row and read by its check, both through a reference, so it has to
    // outlive the table.
    ino_t before = 0;

    struct Row {
        std::string what;
        // Runs just before the command of its row, not when the table is built. Rows may use what
        // earlier ones made: the pipe row needs the link stdout.ppm from the row before it.
        std::function<void()> setup;
        std::string command; // run in dir with the script on standard input
        std::string says; // empty: status 0 and nothing said; else status 2 and this message
        std::function<std::string()> check; // empty if what is left is right
    };
    // Compares the header only, which is enough to tell a new picture from the "old" that some
    // setups write. It returns an empty text on success, as the checks of the table do.
    auto const starts_with_picture
        = [&](fs::path const& p) { return slurp(p).substr(0, picture.size()) == picture ? "" : p.string() + " holds no picture"; };
    std::vector<Row> rows {
        { "a name that is not UTF-8 is used byte for byte", [] {}, igel_tool + " -o 'x\xE4.ppm'", "",
            [&] { return starts_with_picture(dir / "x\xE4.ppm"); } },
        { "and shown escaped", [] {}, igel_tool + " -o 'd\xE4/x.ppm'", "igel: d\\xE4/x.ppm: No such file or directory", {} },
        { "in a folder of such a name", [&] { fs::create_directory(dir / "d\xFE"); },
            zarn_bild + " --radius 100 --ecken 3,4 --size 10x10 -o 'd\xFE/b-{N}.ppm'", "",
            [&] { return starts_with_picture(dir / "d\xFE" / "b-4.ppm"); } },
        { "a name of 255 bytes", [] {}, igel_tool + " -o " + long_name + ".ppm", "",
            [&] { return starts_with_picture(dir / (long_name + ".ppm")); } },
        { "one of 256 is too long", [] {}, igel_tool + " -o " + long_name + "x.ppm", "igel: " + long_name + "x.ppm: File name too long",
            {} },
        { "a fifo is written once, directly", [&] { mkfifo((dir / "fifo.ppm").c_str(), 0644); },
            "(cat fifo.ppm > got &) && " + igel_tool + " -o fifo.ppm && sleep 0.2", "",
            [&] {
                // cat stops at the end of file, when the writer closes the fifo, so the 13 + 300
                // bytes must arrive in one opening. The short sleep in the command gives cat time
                // to finish writing got. The fifo must also still be one, not replaced by a
                // regular file.
                return fs::is_fifo(dir / "fifo.ppm") && fs::file_size(dir / "got") == picture.size() + 300
                    ? starts_with_picture(dir / "got")
                    : "the reader got no whole picture";
            } },
        { "a dangling link is refused", [&] { fs::create_symlink("nowhere.ppm", dir / "dangling.ppm"); }, igel_tool + " -o dangling.ppm",
            "igel: dangling.ppm: not writing through dangling symlink",
            [&] { return fs::is_symlink(dir / "dangling.ppm") && !fs::exists(dir / "nowhere.ppm") ? "" : "the link was replaced"; } },
        { "a loop of links is refused",
            [&] {
                fs::create_symlink("loop-b.ppm", dir / "loop-a.ppm");
                fs::create_symlink("loop-a.ppm", dir / "loop-b.ppm");
            },
            igel_tool + " -o loop-a.ppm", "igel: loop-a.ppm: Too many levels of symbolic links",
            [&] { return fs::is_symlink(dir / "loop-a.ppm") ? "" : "the loop was broken"; } },
        { "a link to a file stays, the file is replaced",
            [&] {
                std::ofstream(dir / "target.ppm") << "old";
                // The target is relative and resolved from the folder of the link, so the link
                // works wherever the test itself was started.
                fs::create_symlink("target.ppm", dir / "link.ppm");
            },
            igel_tool + " -o link.ppm", "",
            [&] { return fs::is_symlink(dir / "link.ppm") ? starts_with_picture(dir / "target.ppm") : "the link was replaced"; } },
        { "a replaced file keeps its mode and becomes a new file",
            [&] {
                std::ofstream(dir / "private.ppm") << "old";
                fs::permissions(dir / "private.ppm", fs::perms(0640));
                // Taken after the file is made and before the tool runs, for comparison in the
                // check.
                before = inode(dir / "private.ppm");
            },
            igel_tool + " -o private.ppm", "",
            [&] {
                if (mode(dir / "private.ppm") != 0640)
                    return "mode " + std::to_string(mode(dir / "private.ppm"));
                // The same inode would mean that the old file had been written over in place,
                // where a failure halfway destroys it. The mode is compared first, because a new
                // file would not have 0640 by itself under a usual umask.
                return inode(dir / "private.ppm") == before ? "the same inode" : starts_with_picture(dir / "private.ppm");
            } },
        { "a new file takes the umask", [] {}, "umask 027 && " + igel_tool + " -o new.ppm", "",
            [&] { return mode(dir / "new.ppm") == 0640 ? "" : "mode " + std::to_string(mode(dir / "new.ppm")); } },
        { "a folder is refused", [&] { fs::create_directory(dir / "folder.ppm"); }, igel_tool + " -o folder.ppm",
            "igel: folder.ppm: Is a directory", {} },
        { "the file open as standard output is appended to, not emptied",
            [&] {
                // The shell opens log for appending, and the tool reaches it only through the link
                // to /dev/stdout. Opening that afresh with truncation would lose these 7 bytes, so
                // the check wants them directly in front of the 13 of the header.
                std::ofstream(dir / "log") << "before\n";
                fs::create_symlink("/dev/stdout", dir / "stdout.ppm");
            },
            igel_tool + " -o stdout.ppm >> log", "",
            [&] { return slurp(dir / "log").substr(0, 7 + picture.size()) == "before\n" + picture ? "" : "log: " + slurp(dir / "log"); } },
        { "a link to standard output that is a pipe writes into the pipe", [] {}, igel_tool + " -o stdout.ppm | cat > piped", "",
            [&] { return slurp(dir / "piped").substr(0, picture.size()) == picture ? "" : "piped: " + slurp(dir / "piped"); } },
    };
    if (unprivileged) {
        rows.push_back({ "a file the user may not write is refused before drawing",
            [&] {
                // Made by the user running the test and then read-only for everybody. The command
                // changes to nobody because root may write a file whatever its mode says.
                std::ofstream(dir / "readonly.ppm") << "old";
                fs::permissions(dir / "readonly.ppm", fs::perms(0444));
            },
            "setpriv --reuid=nobody --regid=nogroup --clear-groups " IGEL_TOOL " -o readonly.ppm", "igel: readonly.ppm: Permission denied",
            [&] { return slurp(dir / "readonly.ppm") == "old" ? "" : "it was replaced"; } });
    } else {
        // Says so in the log, so that a run without this row is not taken for a full one. The
        // other rows still run.
        std::cerr << "The refusal of a read-only file is not tested: no user 'nobody' to run as (setpriv)\n";
    }

    for (Row const& row : rows) {
        row.setup();
        Result const r = run("cd '" + dir.string() + "' && " + row.command, script);
        EXPECT_EQ(r.status, row.says.empty() ? 0 : 2) << row.what << ": " << r.err;
        EXPECT_EQ(r.err, row.says.empty() ? "" : row.says + "\n") << row.what;
        // Rows that only expect a message leave the check empty, and calling an empty
        // std::function would throw.
        if (row.check) {
            EXPECT_EQ(row.check(), "") << row.what;
        }
        EXPECT_LT(r.seconds, prompt) << row.what;
    }
    // Nothing is left beside the pictures.
    for (auto const& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".ppm."), std::string::npos) << entry.path();
}

// What the tool printed is out before its error message, on a stream they share.
TEST(Tools, WhatWasPrintedComesBeforeTheErrorMessage)
{
    fs::path const dir = scratch("x").parent_path();
    // Stops the series at its second picture. The call throws if the name already exists, so the
    // folder must not hold a voll-4.ppm from before.
    fs::create_symlink("/dev/full", dir / "voll-4.ppm");
    // The table line for 3 must appear and none for 4. Its first numbers can be worked out: a
    // triangle in a circle of radius 120 has the perimeter 3 * 120 * sqrt(3) = 623.5, and divided
    // by the diameter 240 that is 2.598076.
    for (auto const& [command, shows] : {
             std::pair { igel_tool + " 2>&1", "0 0 0\n1 0 0\n<stdin>:4: unknown command 'flieg'\n"s },
             std::pair { zarn_bild + " --radius 120 --ecken 3,4,5 -o 'voll-{N}.ppm' 2>&1",
                 kopf_spalten()
                     + "    3         623.5        2.598076        1247.1        5.196152  3.464102     5.435e-01\n"
                       "zarn-bild: voll-4.ppm: No space left on device\n"s },
         }) {
        Result const r = run("cd '" + dir.string() + "' && " + command, "gibpos\nvw 1\ngibpos\nflieg\n");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.out, shows) << command;
    }
}

// A new picture directly in the root folder: made there, or refused for why the folder cannot be written.
TEST(IgelTool, ANewFileDirectlyInTheRootFolder)
{
    // The process id keeps runs at the same time from using the same name in a folder they share.
    std::string const name = "/zarn-tools-" + std::to_string(getpid()) + ".ppm";
    fs::remove(name);
    // Whether a file can be made here depends on the user and the mount, so the test asks first
    // and expects the matching result. errno is read at once, before another call can change it.
    int const why = access("/", W_OK | X_OK) == 0 ? 0 : errno;
    Result const r = run(igel_tool + " -o " + name, "vw 1\n");
    if (why == 0) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(name).substr(0, 2), "P6");
    } else {
        // The reason has to be the one access gave, for instance "Permission denied" for an
        // ordinary user or "Read-only file system" for a root folder mounted that way.
        EXPECT_EQ(r.err, "igel: " + name + ": " + strerror(why) + "\n");
    }
    fs::remove(name);
    // The root folder holds much that is not from this test, so only names that continue this
    // picture's name with a dot count as leftovers.
    for (auto const& entry : fs::directory_iterator("/"))
        EXPECT_EQ(entry.path().string().find(name + "."), std::string::npos) << entry.path();
}
