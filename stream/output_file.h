// FILE, the output file of a printing program, opened on a descriptor above
// the three standard ones: a closed standard stream stays closed, and what is
// written to it (a message, say) never lands in FILE. Nothing here empties or
// leaves behind a file on a path that fails.
#pragma once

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

}  // namespace stream
