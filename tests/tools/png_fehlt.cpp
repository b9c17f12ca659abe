// Loaded before the C library (LD_PRELOAD) by the tools' tests: libpng cannot be loaded, as on
// a system without it, and every attempt to load it says so on standard error, so that the test
// sees which runs ask for it.

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

extern "C" void* dlopen(char const* name, int flags)
{
    if (name && std::strncmp(name, "libpng", 6) == 0) {
        std::fprintf(stderr, "png_fehlt: %s\n", name);
        return nullptr;
    }
    using Dlopen = void* (*)(char const*, int);
    return reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"))(name, flags);
}
