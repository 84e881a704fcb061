#include "platform/backend.h"
#include "platform/win32/utf16.h"

#include <windows.h>

namespace platform {

void showMessageBox(const char* title, const char* text) {
    MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(title).c_str(), MB_OK);
}

} // namespace platform
