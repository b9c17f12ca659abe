/*
 * Checks the picture writers, the suffix and same-file helpers and the progress line by what they
 * return or leave in a stream. Output goes to a temporary file that is read back and compared with
 * exact bytes, or to a device that refuses it. The progress line takes its time from a variable
 * the tests set by hand, so nothing has to wait and the expected texts are exact.
 */
#include "werkzeug/Werkzeug.h"
#include "bilddatei/Bilddatei.h"
#include "bilddatei/Png.h"
#include "igel/Ppm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace werkzeug;

namespace {

// Returns everything written so far, not just what is new: the flush brings buffered bytes into
// the file and the rewind goes back to its start. Reading up to the end leaves the position there,
// so a later write appends and the next call returns old and new text together.
std::string inhalt(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

// A bitmap of random colours: its PNG is about as large as its pixels.
void rausche(platform::Bitmap& bitmap, std::int32_t w, std::int32_t h)
{
    bitmap.set_size(w, h);
    // The fixed seed gives the same picture on every run.
    std::mt19937 random(7);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            bitmap.scanline(y)[x] = 0xFF000000u | (random() & 0xFFFFFFu);
}

}

// A write that fails says why, whether it fails inside the encoder (a large picture) or in the
// writer's last flush (a picture that fits into the stream's buffer).
TEST(Png, AFailedWriteGivesItsErrno)
{
    for (std::int32_t const side : { 1, 600 }) {
        platform::Bitmap bitmap;
        rausche(bitmap, side, side);
        for (bool const png : { true, false }) {
            // Opening this device succeeds, but writes to it fail with ENOSPC, which a buffered
            // stream notices only when it flushes. The 600 by 600 picture, about 1 MB, overflows
            // the buffer on the way; the single pixel does not.
            std::FILE* const full = std::fopen("/dev/full", "wb");
            ASSERT_NE(full, nullptr);
            int const error = png ? schreibe_png(bitmap, full) : igel::schreibe_ppm(bitmap, full);
            std::fclose(full);
            EXPECT_EQ(error, ENOSPC) << side << (png ? " PNG" : " PPM");
        }
    }
}

// 100 dots per inch (3937 a metre), and progress every 64 rows.
TEST(Png, HoldsTheResolutionAndReportsEvery64Rows)
{
    platform::Bitmap bitmap;
    rausche(bitmap, 5, 200);
    std::FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    EXPECT_EQ(schreibe_png(bitmap, file,
                  [&](std::int64_t done, std::int64_t total) {
                      told.emplace_back(done, total);
                      return true;
                  }),
        0);
    // The end itself, row 200, is not reported, as it is no multiple of 64.
    EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 64, 200 }, { 128, 200 }, { 192, 200 } }));
    std::string const png = inhalt(file);
    std::fclose(file);
    auto const at = png.find("pHYs");
    ASSERT_NE(at, std::string::npos);
    // The chunk holds four bytes for x, four for y and the unit, 1 for the metre; 0x0F61 is 15 *
    // 256 + 97 = 3937. The length 9 is needed because the literal contains zero bytes.
    EXPECT_EQ(png.substr(at + 4, 9), std::string("\0\0\x0F\x61\0\0\x0F\x61\x01", 9));

    std::FILE* const stopped = std::tmpfile();
    // A callback that returns false stops the writer, which then gives ECANCELED instead of 0.
    EXPECT_EQ(schreibe_png(bitmap, stopped, [](std::int64_t, std::int64_t) { return false; }), ECANCELED);
    std::fclose(stopped);
}

TEST(Bilddatei, TheFormatIsTheSuffixInAnyCase)
{
    // Only the last suffix of the last path component counts: a dot in a folder's name does not,
    // nor does a bare "png" without a dot, while a name that is all suffix does.
    for (auto const& [name, format] : {
             std::pair { "a.png", Bildformat::Png },
             std::pair { "a/b.PNG", Bildformat::Png },
             std::pair { "B.Ppm", Bildformat::Ppm },
             std::pair { "x.ppm.png", Bildformat::Png },
             std::pair { "a.png/b", Bildformat::Unbekannt },
             std::pair { "png", Bildformat::Unbekannt },
             std::pair { "a.gif", Bildformat::Unbekannt },
             std::pair { ".ppm", Bildformat::Ppm },
         })
        EXPECT_EQ(bildformat(name), format) << name;
}

// Two files are the same when device and inode are: the roots of two file systems often share
// an inode number.
TEST(Werkzeug, TheSameFileIsTheSameDeviceAndInode)
{
    std::vector<std::string> const roots { "/", "/proc", "/sys", "/dev", "/dev/pts", "/dev/shm", "/run", "/sys/fs/cgroup", "/tmp" };
    std::pair<std::string, std::string> pair;
    for (std::string const& a : roots)
        for (std::string const& b : roots) {
            struct stat sa {
            }, sb {};
            // A path that cannot be examined is passed over, and a root paired with itself drops
            // out because its device is equal.
            if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_ino == sb.st_ino && sa.st_dev != sb.st_dev)
                pair = { a, b };
        }
    if (pair.first.empty())
        GTEST_SKIP() << "no two file systems here whose roots share an inode number";
    int const fd = open(pair.first.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(dieselbe_datei(fd, pair.first));
    // A comparison of inode numbers alone would return true here.
    EXPECT_FALSE(dieselbe_datei(fd, pair.second)) << pair.first << " and " << pair.second;
    close(fd);
}

// The line shows once the work has run for a second, then at most every quarter second; the
// time left in seconds below two minutes, in minutes below two hours, else in hours.
TEST(Fortschrittsanzeige, ShowsAfterASecondWithTheTimeLeft)
{
    struct Row {
        double at;
        std::int64_t done, total;
        std::string shows;
    };
    // The time left is the elapsed time times the rows' (total - done) / done: 2 s with 2 of 7201
    // done leaves 7199 s, shown as 120 min, while 1 s with 1 done leaves 7200 s, which is already
    // 2.0 h. With nothing done there is no rate to reckon with, and a total of -1 means unknown,
    // so both show no estimate.
    for (Row const& row : {
             Row { 0.9, 1, 2, "" },
             Row { 0.999, 1, 2, "" },
             Row { 1, 1, 2, "\rigel: 1 of 2 corners, about 1 s left\033[K" },
             Row { 1, 1, 120, "\rigel: 1 of 120 corners, about 119 s left\033[K" },
             Row { 1, 1, 121, "\rigel: 1 of 121 corners, about 2 min left\033[K" },
             Row { 2, 2, 7201, "\rigel: 2 of 7201 corners, about 120 min left\033[K" },
             Row { 1, 1, 7201, "\rigel: 1 of 7201 corners, about 2.0 h left\033[K" },
             Row { 1, 0, 10, "\rigel: 0 of 10 corners\033[K" },
             Row { 3, 1200, -1, "\rigel: 1200 corners so far\033[K" },
         }) {
        std::FILE* const terminal = std::tmpfile();
        // The clock must stand at 0 while the display is built, so that row.at is the time the
        // work has run.
        double now = 0;
        Fortschrittsanzeige anzeige("igel", "corners", terminal, [&] { return now; });
        now = row.at;
        EXPECT_TRUE(anzeige(row.done, row.total));
        EXPECT_EQ(inhalt(terminal), row.shows) << row.at << " " << row.done << " " << row.total;
        anzeige.loesche();
        // Erasing writes only if a line was shown; before the first second the stream stays empty.
        EXPECT_EQ(inhalt(terminal), row.shows.empty() ? "" : row.shows + "\r\033[K") << "erased";
        std::fclose(terminal);
    }

    std::FILE* const terminal = std::tmpfile();
    double now = 0;
    Fortschrittsanzeige anzeige("zarn-bild", "rows", terminal, [&] { return now; });
    std::string shown;
    // Shown at 1.0, 1.25 and 1.5, hence three lines; the other calls come too soon but still
    // return true. These three times are exact in binary, so rounding cannot push a step below the
    // quarter second.
    for (double const at : { 1.0, 1.1, 1.2, 1.25, 1.4, 1.5 }) {
        now = at;
        EXPECT_TRUE(anzeige(5, -1));
        shown = inhalt(terminal);
    }
    std::string const line = "\rzarn-bild: 5 rows so far\033[K";
    EXPECT_EQ(shown, line + line + line);
    std::fclose(terminal);

    // Not on a terminal: nothing, ever.
    Fortschrittsanzeige stumm("igel", "corners", nullptr, [] { return 100.0; });
    // The clock already reads 100 s, yet the call still returns true, so the work goes on without
    // a display.
    EXPECT_TRUE(stumm(1, 2));
    stumm.loesche();
}
