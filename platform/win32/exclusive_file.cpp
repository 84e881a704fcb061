#include "platform/backend.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <windows.h>

namespace platform {

namespace {

HANDLE openFile = INVALID_HANDLE_VALUE;

// A directory, a device (CON, NUL, COM1) or a pipe opens with the same call
// as a file; only a file on a disk holds a table.
bool isRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(file) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(file, &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

bool openExclusiveFile(const char* path) {
    // No sharing: while the viewer holds the file, no other program, a second
    // viewer included, can open it.
    HANDLE file = CreateFileW(win32::widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    if (!isRegularFile(file)) {
        CloseHandle(file);
        return false;
    }
    openFile = file;
    return true;
}

std::size_t readExclusiveFile(char* buffer, std::size_t capacity) {
    if (openFile == INVALID_HANDLE_VALUE)
        return 0;
    // One call reads at most what a DWORD counts.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, MAXDWORD));
    DWORD count = 0;
    if (ReadFile(openFile, buffer, wanted, &count, nullptr) == 0)
        return 0;
    return count;
}

void closeExclusiveFile() {
    if (openFile != INVALID_HANDLE_VALUE)
        CloseHandle(openFile);
    openFile = INVALID_HANDLE_VALUE;
}

} // namespace platform
