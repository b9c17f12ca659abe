#include "Check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The path from the folder of the sources on ("platform/Bitmap.h"): the last two parts.
char const* short_path(char const* file)
{
    char const* last = std::strrchr(file, '/');
    if (last == nullptr)
        return file;
    for (char const* p = last; p != file; --p)
        if (p[-1] == '/')
            return p;
    return file;
}

}

void check_failed(char const* condition, char const* file, int line, char const* function)
{
    std::fprintf(stderr, "%s:%d: %s: check failed: %s\n", short_path(file), line, function, condition);
    std::fflush(stderr);
    std::abort();
}

}
