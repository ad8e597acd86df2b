#include "sum4.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    std::int32_t const res = sum4(1, 22, 333, 4444);

    // Output is buffered: a write error may show only when the stream is flushed and closed.
    bool ok = std::printf("res is %d", res) >= 0;
    int err = ok ? 0 : errno;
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
