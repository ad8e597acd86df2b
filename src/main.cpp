#include "sum4.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
// Windows: the C runtime maps most system errors to EINVAL (a pipe with no reader and a closed
// console both read "Invalid argument"), but keeps the system's own code in _doserrno. Where
// there is one, say what the system says of it, less the line end it puts after.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static char const* write_error()
{
    unsigned long const code = _doserrno;
    int const err = errno;
    static std::array<char, 256> text;
    DWORD length = 0;
    if (code != 0) {
        length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text.data(), text.size(), nullptr);
    }
    if (length == 0) {
        return std::strerror(err);
    }
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        --length;
    }
    text[length] = '\0';
    return text.data();
}
#else
static char const* write_error()
{
    return std::strerror(errno);
}
#endif

int main()
{
    // A full buffer of its own, so that the result leaves in one write on every kind of output
    // (a Windows console would otherwise get it a character at a time) and that nothing needs
    // allocating for it. If this fails, the default buffering still writes the same bytes.
    static std::array<char, BUFSIZ> buffer;
    static_cast<void>(std::setvbuf(stdout, buffer.data(), _IOFBF, buffer.size()));

    std::int32_t const res = sum4(1, 22, 333, 4444);

    // A write error can surface at the printf, at the flush, only in the stream's error flag
    // (some C runtimes' fflush and fclose ignore it), or only at the close: check each. The
    // first that fails leaves its reason in errno.
    if (std::printf("res is %d", res) >= 0 && std::fflush(stdout) == 0 &&
        std::ferror(stdout) == 0 && std::fclose(stdout) == 0) {
        return EXIT_SUCCESS;
    }
    // If even this fails there is nowhere left to say so; the exit status still does.
    static_cast<void>(std::fprintf(stderr, "sum4: write error: %s\n", write_error()));
    return EXIT_FAILURE;
}
