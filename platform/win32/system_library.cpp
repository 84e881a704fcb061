#include "platform/win32/system_library.h"

#include <string>

namespace platform::win32 {

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// Null where Windows lacks it; the LOAD_LIBRARY_SEARCH_* flags came with it.
SetDefaultDllDirectoriesFunction setDefaultDllDirectories() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return nullptr;
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
}

} // namespace

void loadLibrariesFromSystemFolderOnly() {
    if (SetDefaultDllDirectoriesFunction set = setDefaultDllDirectories())
        set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE loadSystemLibrary(const wchar_t* name) {
    if (setDefaultDllDirectories() != nullptr)
        return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return loadSystemLibraryByPath(name);
}

HMODULE loadSystemLibraryByPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L'\\' + name;
    // The DLL's own imports are then looked for in its folder, not the program's.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace platform::win32
