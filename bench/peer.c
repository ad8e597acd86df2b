/* The same job in plain C, as a user would write it instead: printf, the same wrapping sum4
   (kept out of line, as the C++ program's is) and the same final check of standard output. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

__attribute__((noinline)) static int32_t sum4(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return (int32_t)((((uint32_t)a + (uint32_t)b) + (uint32_t)c) + (uint32_t)d);
}

int main(void)
{
    int ok = printf("res is %d", sum4(1, 22, 333, 4444)) >= 0 && fflush(stdout) == 0 &&
             ferror(stdout) == 0;
    int err = errno;
    if (fclose(stdout) != 0 && ok) {
        ok = 0;
        err = errno;
    }
    if (!ok) {
        (void)fprintf(stderr, "peer: write error: %s\n", strerror(err));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
