#pragma once

#include <cstddef>

namespace platform {

// Opens an existing regular file for reading and holds it exclusively until
// it is closed, so that no second instance can hold the same file. Fails, and
// leaves nothing open, when the file is missing, unreadable, not a regular
// file or held elsewhere. Never blocks. Relative paths start in the working
// directory.
bool openExclusiveFile(const char* path);
// Reads up to `capacity` bytes. Returns 0 at the end of the file and on a read
// error.
std::size_t readExclusiveFile(char* buffer, std::size_t capacity);
void closeExclusiveFile();

} // namespace platform
