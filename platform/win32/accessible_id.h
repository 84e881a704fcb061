#pragma once

#include <windows.h>

namespace platform::win32 {

// The identifier of IAccessible, for the program and for whoever reads its
// objects in the tests. MinGW-w64 10's liboleacc.a gives IID_IAccessible the
// bytes of an import thunk rather than the identifier, and every request for
// the interface then fails.
inline constexpr GUID kAccessibleId = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

} // namespace platform::win32
