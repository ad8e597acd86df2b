#include "write_error.h"

#include <cerrno>

#ifdef _WIN32
// Windows: the C runtime leaves a pipe with no reader, a full disk and an invalid handle as
// EINVAL, and keeps the system's own code in _doserrno. Turn those codes into the errno they
// mean, so that the reason reads as it does on POSIX, in plain ASCII whatever the code page.
// _doserrno is Microsoft's, not the C++ library's: its header is <stdlib.h>.
#include <stdlib.h> // NOLINT(modernize-deprecated-headers)
#include <winerror.h>

void clear_write_error()
{
    _doserrno = 0;
}

int write_errno()
{
    return errno_of_windows_error(_doserrno, errno);
}

int errno_of_windows_error(unsigned long code, int fallback)
{
    switch (code) {
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return fallback;
    }
}
#else
void clear_write_error()
{
}

int write_errno()
{
    return errno;
}
#endif
