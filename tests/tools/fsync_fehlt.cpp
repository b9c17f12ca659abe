// Loaded before the C library (LD_PRELOAD) by the tools' tests: every fsync fails with EIO, as
// on a disk that loses what was written, so that the test sees what a tool leaves behind then.

#include <cerrno>

extern "C" int fsync(int)
{
    errno = EIO;
    return -1;
}
