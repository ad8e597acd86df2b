#include "sum4.h"

#include <cstdint>

std::int32_t sum4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    // Signed overflow is undefined; unsigned arithmetic wraps, and since C++20 converting
    // the result back to a signed type is exact modulo 2^32.
    auto const u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    return static_cast<std::int32_t>(((u(a) + u(b)) + u(c)) + u(d));
}
