#pragma once

#include <filesystem>

// Whether another program could take the file for itself right now: an open
// of its own plus an exclusive lock, as a second viewer would try.
bool canLockExclusively(const std::filesystem::path& path);
