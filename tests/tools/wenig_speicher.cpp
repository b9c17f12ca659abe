// Loaded before the C library (LD_PRELOAD) by the tools' tests: /proc/meminfo says that 64 MiB
// are available, whatever the machine has, so that what a tool does with little memory does
// not depend on the memory that happens to be free.

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::FILE* wenig(char const* path, char const* mode, char const* name)
{
    if (std::strcmp(path, "/proc/meminfo") == 0) {
        int const fd = memfd_create("meminfo", 0);
        constexpr char text[] = "MemTotal:        1048576 kB\nMemFree:           65536 kB\nMemAvailable:      65536 kB\n";
        if (fd < 0 || write(fd, text, sizeof text - 1) != sizeof text - 1 || lseek(fd, 0, SEEK_SET) != 0)
            return nullptr;
        return fdopen(fd, "r");
    }
    using Fopen = std::FILE* (*)(char const*, char const*);
    return reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, name))(path, mode);
}

}

extern "C" std::FILE* fopen(char const* path, char const* mode)
{
    return wenig(path, mode, "fopen");
}

extern "C" std::FILE* fopen64(char const* path, char const* mode)
{
    return wenig(path, mode, "fopen64");
}
