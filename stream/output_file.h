// FILE, the output file of a printing program, opened on a descriptor above
// the three standard ones: a closed standard stream stays closed, and what is
// written to it (a message, say) never lands in FILE. Nothing here empties or
// leaves behind a file on a path that fails.
#pragma once

#ifndef _WIN32
#include <csignal>
#endif

namespace stream {

// [form] begin
using file_name = const char *;
// [form] end

// What the check before the computation found out about FILE.
enum class file_state { missing, present, refused };

// Finds out, without changing anything, whether FILE can be opened for
// writing (missing: it can be created). errno tells why when refused.
file_state check_file(file_name name);

// Opens FILE for writing, not emptied, on a descriptor above the standard
// ones: created (exclusive) when the check found it missing, and then
// *created is set; -1, with errno set, when that fails.
int open_for_output(file_name name, file_state state, bool *created);

// Empties the file on fd when it is a regular one, as opening with "w" does:
// done only once everything else that could fail has been had.
bool empty_file(int fd);

int close_descriptor(int fd);
int remove_file(file_name name);

// The digits' way into FILE after the computation. Where FILE is, or will
// be, a regular file they are written to a new file beside FILE's final
// target (FILE, or the file its links lead to), with FILE's mode and, where
// the process may, its owner; that file is renamed over the target only once
// every byte is written and synced, so that a failure, or a signal that ends
// the program meanwhile, removes it and leaves FILE as it was. A terminal, a
// FIFO, a device, and a FILE whose folder takes no new file (a read-only
// folder, another user's file in a sticky folder) are written directly. On
// Windows FILE is always written directly.

// Opens the file to write, on a descriptor above the standard ones, for FILE
// as the check found it; -1, with errno set, when that fails.
int open_output(file_name name, file_state state);

// Whether error, from open_output, says that the disk has no room for the
// new file: a failed write, not a FILE that cannot be opened.
bool out_of_room(int error);

// The name of the file that open_output opened.
file_name output_name(file_name name);

// Once everything is written and flushed to fd: syncs the new file, when the
// digits go to one. False when that fails.
bool sync_output(int fd);

// Once the file is closed: puts the new file in FILE's place. False, with
// errno set, when that fails; FILE is then as it was, and the new file gone.
bool commit_output();

// After a failure: removes the new file, or a FILE that the run created.
void discard_output();

#ifndef _WIN32
// The signals that end the program by default, but for those that a fault of
// the program itself raises (SIGSEGV, SIGABRT, ...). SIGKILL cannot be caught.
inline constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                         SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM};
#endif

}  // namespace stream
