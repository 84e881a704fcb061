#include "platform/win32/main_window.h"

#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/win32/accessibility.h"
#include "platform/win32/picture_surface.h"
#include "platform/win32/slider_overlay.h"
#include "platform/win32/utf16.h"
#include "platform/window_placement.h"

#include <string>
#include <utility>
#include <windows.h>
// The common controls need the types above.
#include <commctrl.h>

// The window keeps its client size whoever asks, which takes four places,
// each for what the others do not see:
// - startupShowCommand: a starter's "Run: Maximised" shows it normally;
// - after the first ShowWindow: Windows may apply that maximised state anyway;
// - keepSize, on WM_WINDOWPOSCHANGING: any new size, a maximise from another
//   program included, is the client size again;
// - WM_GETMINMAXINFO: the sizes that the system offers for dragging and
//   maximising are that size alone.
namespace platform {

namespace {

// Window menu and close button, a thin fixed border: no resizing, no minimise
// or maximise. The slider paints the picture's drawn pixels over itself
// (slider_overlay.h); the window paints around it (WS_CLIPCHILDREN).
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kSliderStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ;

// The one main window of the program, with its class and its trackbar.
struct WindowState {
    std::wstring className;
    HWND window = nullptr;
    HWND slider = nullptr;
    // The client area's size in device pixels, which the window keeps.
    SIZE clientSize{};
    // What assistive technology is told of the picture and the slider.
    std::wstring pictureName;
    std::wstring sliderDescription;
};
WindowState state;

// The window's size with its frame and caption, for the client size.
SIZE outerSize() {
    RECT outer{0, 0, state.clientSize.cx, state.clientSize.cy};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// The primary screen and its work area (without the taskbar).
void readPrimaryScreen(ScreenArea& screen, ScreenArea& workArea) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The primary screen holds the desktop's origin.
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        const RECT& s = monitor.rcMonitor;
        const RECT& w = monitor.rcWork;
        screen = {s.left, s.top, s.right - s.left, s.bottom - s.top};
        workArea = {w.left, w.top, w.right - w.left, w.bottom - w.top};
        return;
    }
    screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    workArea = screen;
}

// How the window first shows: as its starter asks (a shortcut's "Run:
// Minimised" or "Maximised", in its STARTUPINFO), which Windows applies to a
// program's first showing of its main window anyway. A window of fixed size
// is never maximised, though: it shows normally instead.
int startupShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0 || startup.wShowWindow == SW_SHOWMAXIMIZED)
        return SW_SHOWNORMAL;
    return startup.wShowWindow;
}

// The slider answers assistive technology with an object of its own; a
// subclass beside the overlay's, which is about painting.
LRESULT CALLBACK handleSliderObjectRequest(HWND slider, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR) {
    if (message == WM_GETOBJECT) {
        if (LRESULT object =
                win32::answerSliderObjectRequest(slider, state.sliderDescription, wParam, lParam))
            return object;
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(slider, handleSliderObjectRequest, id);
    }
    return DefSubclassProc(slider, message, wParam, lParam);
}

void paintWindow(HWND target) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(target, &paint);
    win32::paintPicture(dc, paint.rcPaint);
    EndPaint(target, &paint);
}

// The window keeps its size whatever asks: a maximise from another program
// or from a shortcut, a move with a new size. Minimised, it is the system's.
void keepSize(HWND target, WINDOWPOS& position) {
    if (IsIconic(target))
        return;
    if ((position.flags & SWP_NOSIZE) == 0) {
        const SIZE outer = outerSize();
        position.cx = outer.cx;
        position.cy = outer.cy;
    }
    // Maximised, it stays where it was rather than going to the corner.
    if (IsZoomed(target))
        position.flags |= SWP_NOMOVE;
}

LRESULT CALLBACK handleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HSCROLL:
        // Every notification of the trackbar, the end of an action included.
        if (state.slider != nullptr && reinterpret_cast<HWND>(lParam) == state.slider)
            postSliderNotification();
        return 0;
    case WM_CLOSE:
        // The window stays until the program ends; the event loop decides.
        postCloseRequest();
        return 0;
    case WM_SETFOCUS:
        // The slider is the one control that takes keys, so activating the
        // window gives it the focus, as a dialog does.
        if (state.slider != nullptr)
            SetFocus(state.slider);
        return 0;
    case WM_GETMINMAXINFO: {
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        const SIZE outer = outerSize();
        limits.ptMinTrackSize = limits.ptMaxTrackSize = limits.ptMaxSize = {outer.cx, outer.cy};
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        keepSize(target, *reinterpret_cast<WINDOWPOS*>(lParam));
        return DefWindowProcW(target, message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
        // The background takes the new face colour, the drawn picture stays.
        // Windows leaves it to each top-level window to tell its common
        // controls.
        win32::takeFaceColour();
        if (state.slider != nullptr)
            SendMessageW(state.slider, message, wParam, lParam);
        RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        return 0;
    case WM_ERASEBKGND:
        // The paint covers every pixel.
        return 1;
    case WM_PAINT:
        paintWindow(target);
        return 0;
    case WM_GETOBJECT:
        if (LRESULT object = win32::answerWindowObjectRequest(target, state.slider,
                                                              state.pictureName, wParam, lParam))
            return object;
        return DefWindowProcW(target, message, wParam, lParam);
    default:
        return DefWindowProcW(target, message, wParam, lParam);
    }
}

// Synchronous, so the picture is on the screen before the caller goes on.
void showPicture() {
    if (state.window == nullptr)
        return;
    RedrawWindow(state.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (state.slider != nullptr)
        win32::showPictureOnSlider(state.slider);
}

} // namespace

namespace win32 {

void registerMainWindowClass(const char* programName) {
    state.className = widen(programName);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = handleMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // No class brush: the window paints every pixel of its client area
    // itself (WM_ERASEBKGND, WM_PAINT).
    windowClass.lpszClassName = state.className.c_str();
    RegisterClassExW(&windowClass);
}

void unregisterMainWindowClass() {
    UnregisterClassW(state.className.c_str(), GetModuleHandleW(nullptr));
}

HWND mainWindowHandle() {
    return state.window;
}

} // namespace win32

void createMainWindow(const char* title, const char* pictureName, int clientWidth,
                      int clientHeight) {
    state.pictureName = win32::widen(pictureName);
    const Bounds clientArea = toDevicePixels({0, 0, clientWidth, clientHeight});
    state.clientSize = {clientArea.width, clientArea.height};
    const SIZE outer = outerSize();
    ScreenArea screen{};
    ScreenArea workArea{};
    readPrimaryScreen(screen, workArea);
    const WindowOrigin origin = placeWindow(screen, workArea, outer.cx, outer.cy);
    state.window = CreateWindowExW(0, state.className.c_str(), win32::widen(title).c_str(),
                                   kWindowStyle, origin.left, origin.top, outer.cx, outer.cy,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (state.window == nullptr) {
        // Nothing to show and nothing to wait for: the run ends as if closed.
        postCloseRequest();
        return;
    }
    RECT client{};
    GetClientRect(state.window, &client);
    if (win32::createPictureSurface(client.right, client.bottom))
        setPicture(win32::picturePixels(), showPicture);

    ShowWindow(state.window, startupShowCommand());
    // Windows may apply the starter's maximised state to the first showing
    // all the same.
    if (IsZoomed(state.window))
        ShowWindow(state.window, SW_SHOWNORMAL);
    SetForegroundWindow(state.window);
    // Paints the cleared client area now, so that a long task next never
    // leaves the user without a window.
    UpdateWindow(state.window);
}

void createSlider(const char* name, int left, int top, int width, int height, int minimum,
                  int maximum) {
    if (state.window == nullptr)
        return;
    const Bounds bounds = toDevicePixels({left, top, width, height});
    state.slider = CreateWindowExW(0, TRACKBAR_CLASSW, win32::widen(name).c_str(), kSliderStyle,
                                   bounds.left, bounds.top, bounds.width, bounds.height,
                                   state.window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (state.slider == nullptr)
        return;
    win32::overlayPictureOnSlider(state.slider);
    SetWindowSubclass(state.slider, handleSliderObjectRequest, 0, 0);
    // Line and page size stay the control's own.
    SendMessageW(state.slider, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(state.slider, TBM_SETRANGEMAX, FALSE, maximum);
    SendMessageW(state.slider, TBM_SETPOS, TRUE, minimum);
    if (GetActiveWindow() == state.window)
        SetFocus(state.slider);
}

int sliderPosition() {
    return state.slider != nullptr ? static_cast<int>(SendMessageW(state.slider, TBM_GETPOS, 0, 0))
                                   : 0;
}

int sliderMaximum() {
    return state.slider != nullptr
               ? static_cast<int>(SendMessageW(state.slider, TBM_GETRANGEMAX, 0, 0))
               : 0;
}

void setSliderDescription(const char* text) {
    if (state.slider == nullptr)
        return;
    state.sliderDescription = win32::widen(text);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, state.slider, OBJID_CLIENT, CHILDID_SELF);
}

void destroyMainWindow() {
    removePicture();
    // The slider goes with the window, and its overlay with it.
    if (state.window != nullptr)
        DestroyWindow(state.window);
    state.window = nullptr;
    state.slider = nullptr;
    state.sliderDescription.clear();
    win32::destroyPictureSurface();
}

} // namespace platform
