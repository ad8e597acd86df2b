#include "write_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <winerror.h>

namespace
{

struct windows_case {
    unsigned long code;
    int want;
};

class windows_errors : public testing::TestWithParam<windows_case>
{
};

// Each code that Windows gives for a failed write, and the errno whose words say the same on
// POSIX; any other keeps the C runtime's errno.
TEST_P(windows_errors, read_as_on_posix)
{
    windows_case const& error = GetParam();
    EXPECT_EQ(errno_of_windows_error(error.code, EINVAL), error.want) << "code " << error.code;
}

INSTANTIATE_TEST_SUITE_P(codes, windows_errors,
                         testing::Values(windows_case{ERROR_NO_DATA, EPIPE},
                                         windows_case{ERROR_BROKEN_PIPE, EPIPE},
                                         windows_case{ERROR_PIPE_NOT_CONNECTED, EPIPE},
                                         windows_case{ERROR_DISK_FULL, ENOSPC},
                                         windows_case{ERROR_HANDLE_DISK_FULL, ENOSPC},
                                         windows_case{ERROR_INVALID_HANDLE, EBADF},
                                         windows_case{ERROR_ACCESS_DENIED, EINVAL},
                                         windows_case{ERROR_SUCCESS, EINVAL}));

} // namespace
