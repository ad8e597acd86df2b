// Preloaded in place of the C library's allocator: every allocation fails, as when memory has
// run out, so that a test can see what the program does without any.
#include <cerrno>
#include <cstddef>

extern "C" {

void* malloc(std::size_t /*size*/)
{
    errno = ENOMEM;
    return nullptr;
}

void* calloc(std::size_t /*count*/, std::size_t /*size*/)
{
    errno = ENOMEM;
    return nullptr;
}

void* realloc(void* /*old*/, std::size_t /*size*/)
{
    errno = ENOMEM;
    return nullptr;
}
}
