#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/drawing.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/win32/accessibility.h"
#include "platform/win32/main_window_handle.h"
#include "platform/win32/memory_bitmap.h"
#include "platform/win32/picture_surface.h"
#include "platform/win32/utf16.h"

#include <string>
#include <utility>
#include <vector>
#include <windows.h>
// The common controls need the types above.
#include <commctrl.h>

namespace platform {

namespace {

// Window menu and close button, a thin fixed border: no resizing, no minimise
// or maximise. The slider is a child window, which Windows always shows above
// its parent's drawing, so the window paints around it (WS_CLIPCHILDREN) and
// the slider paints the picture's drawn pixels over itself: lines beyond the
// drawing area cover it as they cover the rest of the strip, and its thumb
// still takes clicks and keys.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kSliderStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ;

std::wstring className;
HWND window = nullptr;
HWND slider = nullptr;
// The client area's size in device pixels, which the window keeps.
SIZE clientSize{};

// The colour that dialogs and controls fill their face with, as a picture pixel.
std::uint32_t faceColour() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return pixelOf({GetRValue(face), GetGValue(face), GetBValue(face)});
}

// The window's size with its frame and caption, for the client size.
SIZE outerSize() {
    RECT outer{0, 0, clientSize.cx, clientSize.cy};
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

// Paints `area` of the client area: the picture, whose pixels never drawn
// hold the background, and the background wherever the picture does not
// reach, so that no part of the window is ever left unpainted.
void paintClientArea(HDC dc, const RECT& area) {
    HDC picture = win32::pictureDeviceContext();
    const PixelBuffer pixels = win32::picturePixels();
    const RECT whole{0, 0, picture != nullptr ? pixels.width : 0,
                     picture != nullptr ? pixels.height : 0};
    RECT covered{};
    IntersectRect(&covered, &area, &whole);
    if (!EqualRect(&covered, &area))
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (!IsRectEmpty(&covered))
        BitBlt(dc, covered.left, covered.top, covered.right - covered.left,
               covered.bottom - covered.top, picture, covered.left, covered.top, SRCCOPY);
}

// The slider's client area on the picture.
RECT sliderOnPicture() {
    RECT bounds{};
    GetClientRect(slider, &bounds);
    MapWindowPoints(slider, window, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// The pixels drawn on the picture where the slider lies, row by row, and 0
// where nothing was drawn.
std::vector<std::uint32_t> drawnOverSlider(const RECT& bounds) {
    const PixelBuffer picture = win32::picturePixels();
    std::vector<std::uint32_t> drawn;
    drawn.reserve(static_cast<std::size_t>(bounds.right - bounds.left) *
                  static_cast<std::size_t>(bounds.bottom - bounds.top));
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            const std::uint32_t pixel =
                inside ? picture.bits[std::ptrdiff_t{y} * picture.stride + x] : 0;
            drawn.push_back(win32::isDrawn(pixel) ? pixel : 0);
        }
    return drawn;
}

// What the slider showed of the picture when it last painted itself, and
// where it paints itself first, off the screen, so that the thumb never shows
// without the picture.
std::vector<std::uint32_t> shownOverSlider;
win32::MemoryBitmap sliderImage;

// The slider as the control paints itself, and over it the pixels of the
// picture that were drawn where it lies.
void paintSlider(HWND control, HDC dc, const RECT& area) {
    const RECT bounds = sliderOnPicture();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (sliderImage.pixels().width != width || sliderImage.pixels().height != height)
        sliderImage = win32::MemoryBitmap(width, height);
    if (!sliderImage) {
        DefSubclassProc(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        return;
    }
    HDC image = sliderImage.dc();
    // What lies under the control, for the parts that it leaves to its parent.
    SetViewportOrgEx(image, -bounds.left, -bounds.top, nullptr);
    paintClientArea(image, bounds);
    SetViewportOrgEx(image, 0, 0, nullptr);
    DefSubclassProc(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image), PRF_CLIENT);
    GdiFlush();

    shownOverSlider = drawnOverSlider(bounds);
    const std::uint32_t* drawn = shownOverSlider.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = sliderImage.row(y);
        for (int x = 0; x < width; ++x, ++drawn)
            if (*drawn != 0)
                row[x] = *drawn;
    }
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, image,
           area.left, area.top, SRCCOPY);
}

LRESULT CALLBACK handleSliderMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR) {
    switch (message) {
    case WM_ERASEBKGND:
        // The paint below covers every pixel.
        return 1;
    case WM_PAINT: {
        if (wParam != 0)
            break;
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        paintSlider(control, dc, paint.rcPaint);
        EndPaint(control, &paint);
        return 0;
    }
    case WM_GETOBJECT:
        if (LRESULT object =
                win32::answerSliderObjectRequest(control, win32::sliderDescription, wParam, lParam))
            return object;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(control, handleSliderMessage, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

void paintWindow(HWND target) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(target, &paint);
    paintClientArea(dc, paint.rcPaint);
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
        if (slider != nullptr && reinterpret_cast<HWND>(lParam) == slider)
            postSliderNotification();
        return 0;
    case WM_CLOSE:
        // The window stays until the program ends; the event loop decides.
        postCloseRequest();
        return 0;
    case WM_SETFOCUS:
        // The slider is the one control that takes keys, so activating the
        // window gives it the focus, as a dialog does.
        if (slider != nullptr)
            SetFocus(slider);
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
        win32::setPictureBackground(faceColour());
        if (slider != nullptr)
            SendMessageW(slider, message, wParam, lParam);
        RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        return 0;
    case WM_ERASEBKGND:
        // The paint covers every pixel.
        return 1;
    case WM_PAINT:
        paintWindow(target);
        return 0;
    case WM_GETOBJECT:
        if (LRESULT object = win32::answerWindowObjectRequest(target, slider, win32::pictureName,
                                                              wParam, lParam))
            return object;
        return DefWindowProcW(target, message, wParam, lParam);
    default:
        return DefWindowProcW(target, message, wParam, lParam);
    }
}

// Synchronous, so the picture is on the screen before the caller goes on. The
// slider paints itself again only when the pixels drawn over it change, which
// costs more than the rest.
void showPicture() {
    if (window == nullptr)
        return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (slider != nullptr && drawnOverSlider(sliderOnPicture()) != shownOverSlider)
        RedrawWindow(slider, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

} // namespace

namespace win32 {

void registerMainWindowClass(const char* programName) {
    className = widen(programName);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = handleMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className.c_str();
    RegisterClassExW(&windowClass);
}

void unregisterMainWindowClass() {
    UnregisterClassW(className.c_str(), GetModuleHandleW(nullptr));
}

HWND mainWindowHandle() {
    return window;
}

std::wstring pictureName;
std::wstring sliderDescription;

} // namespace win32

void createMainWindow(const char* title, const char* pictureName, int clientWidth,
                      int clientHeight) {
    win32::pictureName = win32::widen(pictureName);
    const DisplayResolution resolution = displayResolution();
    clientSize = {toDevicePixels(clientWidth, resolution.x),
                  toDevicePixels(clientHeight, resolution.y)};
    const SIZE outer = outerSize();
    ScreenArea screen{};
    ScreenArea workArea{};
    readPrimaryScreen(screen, workArea);
    const WindowOrigin origin = placeWindow(screen, workArea, outer.cx, outer.cy);
    window = CreateWindowExW(0, className.c_str(), win32::widen(title).c_str(), kWindowStyle,
                             origin.left, origin.top, outer.cx, outer.cy, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        // Nothing to show and nothing to wait for: the run ends as if closed.
        postCloseRequest();
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    if (win32::createPictureSurface(client.right, client.bottom, faceColour()))
        setPicture(win32::picturePixels(), showPicture);

    ShowWindow(window, startupShowCommand());
    // Windows may apply the starter's maximised state to the first showing
    // all the same.
    if (IsZoomed(window))
        ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // Paints the cleared client area now, so that a long task next never
    // leaves the user without a window.
    UpdateWindow(window);
}

void createSlider(const char* name, int left, int top, int width, int height, int minimum,
                  int maximum) {
    if (window == nullptr)
        return;
    const DisplayResolution resolution = displayResolution();
    slider =
        CreateWindowExW(0, TRACKBAR_CLASSW, win32::widen(name).c_str(), kSliderStyle,
                        toDevicePixels(left, resolution.x), toDevicePixels(top, resolution.y),
                        toDevicePixels(width, resolution.x), toDevicePixels(height, resolution.y),
                        window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (slider == nullptr)
        return;
    SetWindowSubclass(slider, handleSliderMessage, 0, 0);
    // Line and page size stay the control's own.
    SendMessageW(slider, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(slider, TBM_SETRANGEMAX, FALSE, maximum);
    SendMessageW(slider, TBM_SETPOS, TRUE, minimum);
    if (GetActiveWindow() == window)
        SetFocus(slider);
}

int sliderPosition() {
    return slider != nullptr ? static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) : 0;
}

int sliderMaximum() {
    return slider != nullptr ? static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)) : 0;
}

void setSliderDescription(const char* text) {
    std::wstring description = win32::widen(text);
    if (slider == nullptr || description == win32::sliderDescription)
        return;
    win32::sliderDescription = std::move(description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, slider, OBJID_CLIENT, CHILDID_SELF);
}

void destroyMainWindow() {
    removePicture();
    if (window != nullptr)
        DestroyWindow(window);
    window = nullptr;
    slider = nullptr;
    win32::sliderDescription.clear();
    shownOverSlider.clear();
    sliderImage.reset();
    win32::destroyPictureSurface();
}

} // namespace platform
