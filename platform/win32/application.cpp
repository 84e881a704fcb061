#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/picture.h"
#include "platform/win32/accessibility.h"
#include "platform/win32/main_window.h"
#include "platform/win32/system_library.h"
#include "platform/win32/text_renderer.h"
#include "platform/win32/timer_resolution.h"

#include <windows.h>
// The common controls need the types above.
#include <commctrl.h>

namespace platform {

namespace {

// The program is declared aware of the display resolution in its manifest, so
// Windows does not stretch its window: it reads the resolution once and
// converts its geometry itself.
DisplayResolution readDisplayResolution() {
    DisplayResolution resolution;
    if (HDC screen = GetDC(nullptr)) {
        resolution = {static_cast<double>(GetDeviceCaps(screen, LOGPIXELSX)),
                      static_cast<double>(GetDeviceCaps(screen, LOGPIXELSY))};
        ReleaseDC(nullptr, screen);
    }
    return resolution;
}

} // namespace

void startPlatform(const char* programName) {
    // Before anything loads a DLL: the common controls, the text, the
    // resolution may make system DLLs load others.
    win32::loadLibrariesFromSystemFolderOnly();
    win32::loadTimerResolutionCalls();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    setDisplayResolution(readDisplayResolution());
    win32::registerMainWindowClass(programName);
    setTextRenderer(win32::textRenderer());
}

void endPlatform() {
    if (win32::mainWindowHandle() != nullptr)
        destroyMainWindow();
    win32::unregisterMainWindowClass();
    win32::endAccessibility();
    win32::restoreTimerResolution();
}

} // namespace platform
