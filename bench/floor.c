/* The least a program that writes the result can cost: C runtime start-up, one write, exit.
   Built statically, so that no dynamic loading is counted either. */
#include <unistd.h>

int main(void)
{
    static char const text[] = "res is 4800";
    return write(STDOUT_FILENO, text, sizeof text - 1) == sizeof text - 1 ? 0 : 1;
}
