#ifndef SUM4_H
#define SUM4_H

#include <cstdint>

// ((a + b) + c) + d, wrapping around modulo 2^32 instead of overflowing.
std::int32_t sum4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

#endif
