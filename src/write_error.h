#ifndef WRITE_ERROR_H
#define WRITE_ERROR_H

// Why a write to a standard stream failed, as an errno whose words are the same on every
// platform.

// Forgets any earlier system error: called just before the writes.
void clear_write_error();

// The errno for the write that has just failed, read before any other call can change it.
int write_errno();

#ifdef _WIN32
// The errno that a Windows system error code of a failed write means; fallback for any other.
int errno_of_windows_error(unsigned long code, int fallback);
#endif

#endif
