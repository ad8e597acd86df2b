#include "sum4.h"
#include "write_error.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    // Full buffers of their own, so that the result and the diagnostic each leave in one write
    // on every kind of output (a Windows console would otherwise get them a character at a
    // time) and nothing needs allocating for them. If this fails, the default buffering still
    // writes the same bytes.
    static std::array<char, BUFSIZ> out_buffer;
    static std::array<char, BUFSIZ> err_buffer;
    static_cast<void>(std::setvbuf(stdout, out_buffer.data(), _IOFBF, out_buffer.size()));
    static_cast<void>(std::setvbuf(stderr, err_buffer.data(), _IOFBF, err_buffer.size()));

    std::int32_t const res = sum4(1, 22, 333, 4444);

    // A write error can surface at the printf, at the flush, only in the stream's error flag
    // (some C runtimes' fflush and fclose ignore it), or only at the close: check each. The
    // first that fails leaves its reason, read before any other call can change it.
    clear_write_error();
    if (std::printf("res is %d", res) >= 0 && std::fflush(stdout) == 0 &&
        std::ferror(stdout) == 0 && std::fclose(stdout) == 0) {
        return EXIT_SUCCESS;
    }
    int const err = write_errno();
    // If even this fails there is nowhere left to say so; the exit status still does.
    static_cast<void>(std::fprintf(stderr, "sum4: write error: %s\n", std::strerror(err)));
    static_cast<void>(std::fflush(stderr));
    return EXIT_FAILURE;
}
