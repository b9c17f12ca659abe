// Loaded before the C library (LD_PRELOAD) by the tools' tests: every other read of standard
// input fails with EINTR, as when a signal that the program handles comes while it waits.

#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    static bool unterbrechen = false;
    if (fd == STDIN_FILENO && (unterbrechen = !unterbrechen)) {
        errno = EINTR;
        return -1;
    }
    using Read = ssize_t (*)(int, void*, size_t);
    static Read const echt = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    return echt(fd, buffer, count);
}
