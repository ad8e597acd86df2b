#include "sum4.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    std::int32_t const res = sum4(1, 22, 333, 4444);

    // A write error can surface at the printf, at the flush, only in the stream's error flag
    // (some C runtimes' fflush and fclose ignore it), or only at the close: check each.
    bool ok =
        std::printf("res is %d", res) >= 0 && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    int err = errno;
    if (std::fclose(stdout) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // If even this fails there is nowhere left to say so; the exit status still does.
        static_cast<void>(std::fprintf(stderr, "sum4: write error: %s\n", std::strerror(err)));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
