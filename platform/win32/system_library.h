#pragma once

#include <windows.h>

namespace platform::win32 {

// Users keep the program in the folder of their table, often Downloads, where
// anyone may have left a DLL. Windows looks there first for every DLL that is
// not one of its KnownDLLs, so the program loads such DLLs from the system
// folder only.

// From now on, DLLs loaded by name, by the program or by a system DLL, come
// from the system folder only. Windows 7 before update KB2533623 has no such
// setting; there it changes nothing.
void loadLibrariesFromSystemFolderOnly();

// The DLL of this name from the system folder, or null.
HMODULE loadSystemLibrary(const wchar_t* name);

// The same by the DLL's full path, which is how loadSystemLibrary loads where
// Windows lacks the setting above.
HMODULE loadSystemLibraryByPath(const wchar_t* name);

} // namespace platform::win32
