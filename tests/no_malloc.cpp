// Preloaded in place of the C library's allocator: every allocation fails, as when memory has
// run out, so that a test can see what the program does without any. <cstdlib> declares what
// these replace, so that their signatures are checked against the C library's.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {

void* malloc(std::size_t /*size*/) noexcept
{
    errno = ENOMEM;
    return nullptr;
}

void* calloc(std::size_t /*count*/, std::size_t /*size*/) noexcept
{
    errno = ENOMEM;
    return nullptr;
}

void* realloc(void* /*old*/, std::size_t /*size*/) noexcept
{
    errno = ENOMEM;
    return nullptr;
}
}
