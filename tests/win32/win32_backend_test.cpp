// The Win32 backend under Wine: file access with Windows' sharing rules, DLLs
// from the system folder only, the window and its trackbar and where
// assistive technology finds them, the message loop, text on the picture, and
// the message box.
#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/drawing.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/win32/accessible_id.h"
#include "platform/win32/main_window.h"
#include "platform/win32/memory_bitmap.h"
#include "platform/win32/picture_surface.h"
#include "platform/win32/system_library.h"
#include "platform/win32/utf16.h"
#include "support/waiting_events.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <windows.h>
// The common controls and the accessibility calls need the types above.
#include <commctrl.h>
#include <oleacc.h>

namespace {

using namespace platform;

// A file in the working directory, created with these bytes and removed at the end.
class ScratchFile {
  public:
    ScratchFile(std::wstring name, const std::string& bytes) : name_(std::move(name)) {
        HANDLE file = CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    ~ScratchFile() { DeleteFileW(name_.c_str()); }

  private:
    std::wstring name_;
};

TEST(Utf16, KeepsTheUmlautOfTheMessage) {
    EXPECT_EQ(win32::widen("Konnte Datei nicht öffnen zum Schreiben!"),
              L"Konnte Datei nicht \u00f6ffnen zum Schreiben!");
    EXPECT_EQ(win32::widen(""), L"");
}

// A byte that belongs to no UTF-8 sequence stands as U+FFFD, and the text
// around it stays: a byte that UTF-8 never uses, a continuation byte with no
// lead, and a lead byte whose sequence ends too soon.
TEST(Utf16, TurnsEachStrayByteIntoAReplacementCharacter) {
    const struct {
        const char* utf8;
        const wchar_t* utf16;
    } cases[] = {
        {"Zug\xff 1", L"Zug\ufffd 1"},
        {"Zug\x80 1", L"Zug\ufffd 1"},
        {"65km/h\xc3", L"65km/h\ufffd"},
        {"\xc3 \xc3\xb6", L"\ufffd \u00f6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win32::widen(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(ExclusiveFile, ReadsTheWholeFileAndSharesItWithNoOne) {
    const std::string content = "P0,1,2\nP1,3,4\nP2,5,6\n";
    ScratchFile table(L"exclusive-table.txt", content);
    ASSERT_TRUE(openExclusiveFile("exclusive-table.txt"));

    // Another program may not even read it, a second viewer included.
    HANDLE other = CreateFileW(L"exclusive-table.txt", GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (other != INVALID_HANDLE_VALUE)
        CloseHandle(other);

    // Small blocks, so that the end comes after several reads.
    std::string read;
    char block[5];
    for (std::size_t count; (count = readExclusiveFile(block, sizeof block)) > 0;)
        read.append(block, count);
    EXPECT_EQ(read, content);
    EXPECT_EQ(readExclusiveFile(block, sizeof block), 0u);
    closeExclusiveFile();

    ASSERT_TRUE(openExclusiveFile("exclusive-table.txt"));
    closeExclusiveFile();
}

TEST(ExclusiveFile, TakesItsNameAsUtf8) {
    ScratchFile table(L"T\u00e4belle.txt", "P0,1,2\n");
    EXPECT_TRUE(openExclusiveFile("Täbelle.txt"));
    closeExclusiveFile();
}

TEST(ExclusiveFile, RefusesWhatIsNoRegularFile) {
    CreateDirectoryW(L"exclusive-directory", nullptr);
    // A pipe that would accept the open, had the viewer not refused pipes.
    HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\exclusive-pipe", PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    for (const char* name :
         {"missing-table.txt", "exclusive-directory", "NUL", "\\\\.\\pipe\\exclusive-pipe"}) {
        EXPECT_FALSE(openExclusiveFile(name)) << name;
        char block[4];
        EXPECT_EQ(readExclusiveFile(block, sizeof block), 0u) << name;
        closeExclusiveFile();
    }
    CloseHandle(pipe);
    RemoveDirectoryW(L"exclusive-directory");
}

// A DLL beside the test program under a name that no system DLL has, so that
// only a search of the program's folder finds it (planted_library.cpp). Each
// test starts with that folder searched, as a process does; one before may
// have started the platform, which narrows the search for the whole process.
class DllBesideTheProgram : public testing::Test {
  protected:
    static constexpr const wchar_t* kName = L"planted.dll";

    void SetUp() override {
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        const std::wstring folder = folderOf(nullptr);
        path_ = folder + kName;
        trace_ = folder + L"planted.dll-ran";
        ASSERT_TRUE(
            CopyFileW((folder + PLANTED_DLLS L"/planted.dll").c_str(), path_.c_str(), FALSE));
    }
    void TearDown() override {
        DeleteFileW(path_.c_str());
        DeleteFileW(trace_.c_str());
    }

    // The folder of a module (the program for null), with a backslash at the end.
    static std::wstring folderOf(HMODULE module) {
        wchar_t path[MAX_PATH] = {};
        std::wstring folder(path, GetModuleFileNameW(module, path, MAX_PATH));
        return folder.substr(0, folder.find_last_of(L'\\') + 1);
    }
    static std::wstring systemFolder() {
        wchar_t path[MAX_PATH] = {};
        return std::wstring(path, GetSystemDirectoryW(path, MAX_PATH)) + L'\\';
    }
    // Loads it as a user of the name would, and says whether it came.
    static bool loadsThePlantedOne(HMODULE (*load)(const wchar_t*)) {
        HMODULE module = load(kName);
        if (module != nullptr)
            FreeLibrary(module);
        return module != nullptr;
    }

  private:
    std::wstring path_;
    std::wstring trace_;
};

TEST_F(DllBesideTheProgram, IsFoundByNameNoMoreOnceThePlatformStarted) {
    auto loadByName = [](const wchar_t* name) { return LoadLibraryW(name); };
    ASSERT_TRUE(loadsThePlantedOne(loadByName)) << "the program's folder is not searched at all";
    startPlatform("wegpunkte-test");
    EXPECT_FALSE(loadsThePlantedOne(loadByName)) << "still found beside the program";
    endPlatform();
}

// Both ways: with the search flag, and by full path where Windows lacks it.
TEST_F(DllBesideTheProgram, StaysOutOfTheSystemLibraries) {
    const struct {
        const char* way;
        HMODULE (*load)(const wchar_t*);
    } ways[] = {{"search flag", win32::loadSystemLibrary},
                {"full path", win32::loadSystemLibraryByPath}};
    for (const auto& way : ways) {
        EXPECT_FALSE(loadsThePlantedOne(way.load)) << "found beside the program by " << way.way;
        HMODULE winmm = way.load(L"winmm.dll");
        ASSERT_NE(winmm, nullptr) << way.way;
        EXPECT_EQ(folderOf(winmm), systemFolder()) << way.way;
        FreeLibrary(winmm);
    }
}

// The platform started for each test and ended after it, as the program
// does once, so that no test depends on what another left behind.
class Platform : public testing::Test {
  protected:
    void SetUp() override {
        startPlatform("wegpunkte-test");
        takeWaitingEvents();
    }
    void TearDown() override { endPlatform(); }

    static HWND window() { return win32::mainWindowHandle(); }
    static HWND slider() { return FindWindowExW(window(), nullptr, TRACKBAR_CLASSW, nullptr); }
};

// The slot of this program's import table through which its code calls
// `function`, a function of a system DLL; null if it calls it no other way.
FARPROC* importSlotOf(FARPROC function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& table =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    auto* slots = reinterpret_cast<FARPROC*>(base + table.VirtualAddress);
    for (std::size_t i = 0; i < table.Size / sizeof(FARPROC); ++i)
        if (slots[i] == function)
            return &slots[i];
    return nullptr;
}

// A stand-in for a function of a system DLL, put into the slot of this
// program's import table through which the backend calls it, and the real one
// put back when the stand-in goes (or earlier, by the stand-in itself). One at
// a time. Written byte by byte: the compiler takes an import slot for a
// constant.
class ImportStandIn {
  public:
    ImportStandIn(const wchar_t* library, const char* name, FARPROC standIn) {
        real_ = GetProcAddress(GetModuleHandleW(library), name);
        slot_ = importSlotOf(real_);
        if (slot_ == nullptr)
            return;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection_);
        std::memcpy(slot_, &standIn, sizeof standIn);
    }
    ImportStandIn(const ImportStandIn&) = delete;
    ImportStandIn& operator=(const ImportStandIn&) = delete;
    ~ImportStandIn() {
        if (slot_ == nullptr)
            return;
        putBack();
        VirtualProtect(slot_, sizeof *slot_, protection_, &protection_);
        slot_ = nullptr;
    }
    explicit operator bool() const { return slot_ != nullptr; }

    // The real function, as the stand-in's type.
    template <typename Function> static Function real() {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(real_));
    }
    static void putBack() { std::memcpy(slot_, &real_, sizeof real_); }

  private:
    static inline FARPROC real_ = nullptr;
    static inline FARPROC* slot_ = nullptr;
    DWORD protection_ = 0;
};

template <typename Function> FARPROC asImport(Function function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// GetMessageW fails only when its arguments are bad, which the event wait's
// never are; so its stand-in fails once and then puts the real one back.
class FailingMessageWait : public ImportStandIn {
  public:
    FailingMessageWait() : ImportStandIn(L"user32.dll", "GetMessageW", asImport(failOnce)) {}

  private:
    static BOOL WINAPI failOnce(LPMSG, HWND, UINT, UINT) {
        putBack();
        return -1;
    }
};

// Nothing in the program posts WM_QUIT, so whoever does wants it to end; a
// message wait that fails cannot go on. Either ends the run as a close
// request does, where the wait would otherwise block or spin. Should the
// wait miss it, a timer ends the wait with a slider change instead.
TEST_F(Platform, QuitMessageAndFailedMessageWaitAreACloseRequest) {
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { postSliderNotification(); });
    ASSERT_NE(timer, 0u);
    PostQuitMessage(0);
    EXPECT_EQ(waitForEvent(), Event::CloseRequested) << "WM_QUIT";
    {
        const FailingMessageWait failing;
        ASSERT_TRUE(failing) << "the program calls GetMessageW through no import slot";
        EXPECT_EQ(waitForEvent(), Event::CloseRequested) << "GetMessageW returning -1";
    }
    KillTimer(nullptr, timer);
    EXPECT_TRUE(takeWaitingEvents().empty());
}

// Without its window the run has nothing to show and nothing to wait for: it
// ends as if the window had been closed, and the rest asks nothing of a
// window that is not there.
TEST_F(Platform, WindowThatCannotBeMadeEndsTheRunAsIfClosed) {
    // No class, no window.
    win32::unregisterMainWindowClass();
    createMainWindow("Wegpunkte", "Strecke", 800, 530);
    createSlider("Zugposition", 8, 500, 600, 20, 0, 10000);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(takeWaitingEvents(), std::vector<Event>{Event::CloseRequested});
    EXPECT_EQ(sliderPosition(), 0);
    EXPECT_EQ(sliderMaximum(), 0);
    EXPECT_FALSE(openDrawingContext());
}

// A window of its own for each test, as the program makes it.
class MainWindow : public Platform {
  protected:
    void SetUp() override {
        Platform::SetUp();
        createMainWindow("Wegpunkte", "Strecke", 800, 530);
        createSlider("Zugposition", 8, 500, 600, 20, 0, 10000);
        ASSERT_NE(window(), nullptr);
        takeWaitingEvents();
    }
};

TEST_F(MainWindow, HasAFixedFrameWithCloseButtonOnly) {
    ASSERT_NE(window(), nullptr);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window(), GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_TRUE(IsWindowVisible(window()));
    EXPECT_EQ(GetMenu(window()), nullptr);
    wchar_t title[32] = {};
    GetWindowTextW(window(), title, 32);
    EXPECT_STREQ(title, L"Wegpunkte");
}

TEST_F(MainWindow, HasAFocusableTrackbarFromZeroToTenThousandWithItsOwnSteps) {
    HWND trackbar = slider();
    ASSERT_NE(trackbar, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(trackbar, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 10000);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0), 2000);
}

TEST_F(MainWindow, EveryTrackbarNotificationOfOneKeyCountsOnce) {
    HWND trackbar = slider();
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 0);
    // The key press moves the thumb, its release ends the action: two
    // notifications, handled in one wait.
    PostMessageW(trackbar, WM_KEYDOWN, VK_END, 0);
    PostMessageW(trackbar, WM_KEYUP, VK_END, 0xc0000001);
    EXPECT_EQ(waitForEvent(), Event::SliderChanged);
    EXPECT_TRUE(takeWaitingEvents().empty());
    EXPECT_EQ(sliderPosition(), 10000);
    EXPECT_EQ(sliderMaximum(), 10000);

    PostMessageW(trackbar, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(waitForEvent(), Event::SliderChanged);
    EXPECT_EQ(sliderPosition(), 9999);
}

// The window's one tab stop: Tab reaches it from no focus, and Shift+Tab
// from it comes round to it again.
TEST_F(MainWindow, TabAndShiftTabReachTheTrackbar) {
    auto pressTab = [](bool shift) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(window(), WM_KEYDOWN, VK_TAB, 0);
        // The wait ends on the close request behind the key.
        PostMessageW(window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(waitForEvent(), Event::CloseRequested);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    SetFocus(nullptr);
    pressTab(false);
    EXPECT_EQ(GetFocus(), slider()) << "Tab";
    pressTab(true);
    EXPECT_EQ(GetFocus(), slider()) << "Shift+Tab";
}

// Where assistive technology finds the picture and the slider: a point on
// either names it, each one's place is where the window shows it, and the
// slider comes after the picture among the window's children. (What it reads
// of them, another program reads in the end-to-end tests.)
TEST_F(MainWindow, AssistiveTechnologyFindsThePictureAndTheSliderWhereTheyLie) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window(), static_cast<DWORD>(OBJID_CLIENT),
                                         win32::kAccessibleId, reinterpret_cast<void**>(&object)),
              S_OK);
    auto child = [](LONG id) {
        VARIANT variant{};
        variant.vt = VT_I4;
        variant.lVal = id;
        return variant;
    };
    auto place = [&](IAccessible* of, LONG id) {
        LONG left = 0, top = 0, width = 0, height = 0;
        of->accLocation(&left, &top, &width, &height, child(id));
        return RECT{left, top, left + width, top + height};
    };
    // The role and the place of an object found, which is then let go.
    auto roleAndPlace = [&](VARIANT& found) {
        std::pair<LONG, RECT> seen{0, RECT{}};
        IAccessible* inner = nullptr;
        if (found.vt == VT_DISPATCH &&
            found.pdispVal->QueryInterface(win32::kAccessibleId,
                                           reinterpret_cast<void**>(&inner)) == S_OK) {
            VARIANT role{};
            inner->get_accRole(child(CHILDID_SELF), &role);
            seen = {role.vt == VT_I4 ? role.lVal : 0, place(inner, CHILDID_SELF)};
            inner->Release();
        }
        VariantClear(&found);
        return seen;
    };
    RECT client{};
    GetClientRect(window(), &client);
    MapWindowPoints(window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT trackbar{};
    GetWindowRect(slider(), &trackbar);
    const RECT picture = place(object, 1);
    EXPECT_TRUE(EqualRect(&picture, &client)) << "the picture is not the client area";

    const struct {
        const char* where;
        POINT point;
        LONG element; // 0: the slider's object; -1: nothing
    } points[] = {
        {"the drawing area", {client.left + 400, client.top + 250}, 1},
        {"the strip beside the slider", {trackbar.right + 20, trackbar.top + 5}, 1},
        {"the slider", {trackbar.left + 300, trackbar.top + 10}, 0},
        {"the caption", {client.left + 400, client.top - 5}, -1},
    };
    for (const auto& at : points) {
        VARIANT hit{};
        object->accHitTest(at.point.x, at.point.y, &hit);
        if (at.element > 0) {
            EXPECT_EQ(hit.vt, VT_I4) << at.where;
            EXPECT_EQ(hit.lVal, at.element) << at.where;
        } else if (at.element == 0) {
            const auto [role, shown] = roleAndPlace(hit);
            EXPECT_EQ(role, ROLE_SYSTEM_SLIDER) << at.where;
            EXPECT_TRUE(EqualRect(&shown, &trackbar)) << at.where;
        } else {
            EXPECT_EQ(hit.vt, VT_EMPTY) << at.where;
        }
        VariantClear(&hit);
    }
    VARIANT next{};
    object->accNavigate(NAVDIR_NEXT, child(1), &next);
    EXPECT_EQ(roleAndPlace(next).first, ROLE_SYSTEM_SLIDER) << "after the picture";
    object->Release();
    CoUninitialize();
}

// COM on this thread, in a single-threaded apartment as a screen reader
// uses it, for as long as the object lives.
class ComApartment {
  public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() { CoUninitialize(); }
};

VARIANT childId(LONG id) {
    VARIANT variant{};
    variant.vt = VT_I4;
    variant.lVal = id;
    return variant;
}

// The client object of a window as assistive technology finds it, or null.
IAccessible* objectOf(HWND target) {
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(target, static_cast<DWORD>(OBJID_CLIENT), win32::kAccessibleId,
                               reinterpret_cast<void**>(&object));
    return object;
}

// A text property of an object itself, or "(none)".
std::wstring textOf(IAccessible* object,
                    HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*),
                    LONG child = CHILDID_SELF) {
    BSTR text = nullptr;
    const HRESULT answer = (object->*property)(childId(child), &text);
    std::wstring result = answer == S_OK && text != nullptr ? text : L"(none)";
    SysFreeString(text);
    return result;
}

LONG roleOf(IAccessible* object, LONG child = CHILDID_SELF) {
    VARIANT role{};
    object->get_accRole(childId(child), &role);
    return role.vt == VT_I4 ? role.lVal : 0;
}

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// Voice control, switch access and braille displays set the slider's value
// as text. A position moves the thumb and the slider notifies once, as for a
// key, when the event wait takes it; a text that is no position is refused
// and changes nothing. A close request behind each ends the wait.
TEST_F(MainWindow, ValueSetByAssistiveTechnologyMovesTheThumbAsAKeyDoes) {
    const ComApartment com;
    IAccessible* object = objectOf(slider());
    ASSERT_NE(object, nullptr);
    SendMessageW(slider(), TBM_SETPOS, TRUE, 1234);
    const struct {
        const wchar_t* text; // null: no string at all
        HRESULT answer;
        int position;
    } cases[] = {
        {L" 2500 ", S_OK, 2500},
        {L"10001", S_OK, 10000},
        {L"-3.6", S_OK, 0},
        {L"7499.6", S_OK, 7500},
        {L"12 34", E_INVALIDARG, 7500},
        {L"", E_INVALIDARG, 7500},
        {nullptr, E_INVALIDARG, 7500},
        // ARABIC-INDIC DIGIT ONE: a digit, but no number of the program's.
        {L"\u0661", E_INVALIDARG, 7500},
    };
    for (const auto& c : cases) {
        const std::string shown = c.text != nullptr ? utf8(c.text) : "(null)";
        BSTR text = c.text != nullptr ? SysAllocString(c.text) : nullptr;
        EXPECT_EQ(object->put_accValue(childId(CHILDID_SELF), text), c.answer) << shown;
        SysFreeString(text);
        PostMessageW(window(), WM_CLOSE, 0, 0);
        std::vector<Event> events{waitForEvent()};
        for (Event more : takeWaitingEvents())
            events.push_back(more);
        const std::vector<Event> expected =
            c.answer == S_OK ? std::vector<Event>{Event::SliderChanged, Event::CloseRequested}
                             : std::vector<Event>{Event::CloseRequested};
        EXPECT_EQ(events, expected) << "events after " << shown;
        EXPECT_EQ(sliderPosition(), c.position) << shown;
    }
    // The slider has no elements whose value could be set.
    BSTR text = SysAllocString(L"5");
    EXPECT_EQ(object->put_accValue(childId(1), text), E_INVALIDARG);
    SysFreeString(text);
    object->Release();
}

// The pause takes no input: a key pressed before it waits for the next event
// wait. But a screen reader asking meanwhile gets its answer, from another
// thread as from another program: the object (a message sent to the window)
// and the value (a COM call). A value it sets meanwhile is input: it waits,
// and comes after the key. The pause is long here, so that the reader's
// answers come within it even on a busy machine.
TEST_F(MainWindow, PauseAnswersAScreenReaderAndTakesNoInput) {
    const ComApartment com;
    PostMessageW(slider(), WM_KEYDOWN, VK_END, 0);
    PostMessageW(slider(), WM_KEYUP, VK_END, 0xc0000001);
    std::atomic<bool> pausing = true;
    std::atomic<bool> done = false;
    bool answeredInPause = false;
    std::wstring value;
    HRESULT setAnswer = E_FAIL;
    HWND trackbar = slider();
    std::thread reader([&] {
        {
            const ComApartment readerCom;
            if (IAccessible* object = objectOf(trackbar)) {
                value = textOf(object, &IAccessible::get_accValue);
                BSTR position = SysAllocString(L"5000");
                setAnswer = object->put_accValue(childId(CHILDID_SELF), position);
                SysFreeString(position);
                answeredInPause = pausing;
                object->Release();
            }
        }
        done = true;
    });
    pause(1500);
    pausing = false;
    EXPECT_EQ(sliderPosition(), 0) << "input was taken during the pause";
    EXPECT_TRUE(takeWaitingEvents().empty()) << "the pause made an event";
    // The reader's last calls, should they come after the pause.
    while (!done) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    reader.join();
    EXPECT_TRUE(answeredInPause) << "the screen reader waited for the pause to end";
    EXPECT_EQ(value, L"0");
    EXPECT_EQ(setAnswer, S_OK);
    // The key and the value, which waited, in their order.
    EXPECT_EQ(waitForEvent(), Event::SliderChanged);
    EXPECT_EQ(sliderPosition(), 5000);
}

// A screen reader may hold the objects past the window's end: each of them
// then answers that it is no longer connected, and goes when let go.
TEST_F(MainWindow, ObjectsHeldPastTheWindowsEndFailCleanlyAndGo) {
    const ComApartment com;
    IAccessible* windowObject = objectOf(window());
    IAccessible* sliderObject = objectOf(slider());
    ASSERT_NE(windowObject, nullptr);
    ASSERT_NE(sliderObject, nullptr);
    ASSERT_EQ(textOf(sliderObject, &IAccessible::get_accName), L"Zugposition");
    destroyMainWindow();

    for (const auto& [which, object] :
         {std::pair{"window", windowObject}, std::pair{"slider", sliderObject}}) {
        BSTR text = nullptr;
        VARIANT number{};
        LONG count = 0;
        IDispatch* parent = nullptr;
        LONG left = 0, top = 0, width = 0, height = 0;
        BSTR position = SysAllocString(L"5");
        const struct {
            const char* call;
            HRESULT answer;
        } calls[] = {
            {"get_accName", object->get_accName(childId(CHILDID_SELF), &text)},
            {"get_accValue", object->get_accValue(childId(CHILDID_SELF), &text)},
            {"get_accDescription", object->get_accDescription(childId(CHILDID_SELF), &text)},
            {"get_accRole", object->get_accRole(childId(CHILDID_SELF), &number)},
            {"get_accState", object->get_accState(childId(CHILDID_SELF), &number)},
            {"get_accChildCount", object->get_accChildCount(&count)},
            {"get_accParent", object->get_accParent(&parent)},
            {"get_accFocus", object->get_accFocus(&number)},
            {"accLocation",
             object->accLocation(&left, &top, &width, &height, childId(CHILDID_SELF))},
            {"put_accValue", object->put_accValue(childId(CHILDID_SELF), position)},
        };
        SysFreeString(position);
        for (const auto& call : calls)
            EXPECT_EQ(call.answer, CO_E_OBJNOTCONNECTED) << which << " " << call.call;
        EXPECT_EQ(text, nullptr) << which;
        EXPECT_EQ(parent, nullptr) << which;
        EXPECT_TRUE(takeWaitingEvents().empty()) << which;
        EXPECT_EQ(object->Release(), 0u) << "the " << which << "'s object is still held";
    }
}

// Where the program cannot serve its objects, assistive technology gets the
// system's stand-ins for the window, which know no picture, and nothing
// fails: without the accessibility DLL, and on a thread of the multithreaded
// apartment, which the objects are not made for (COM's own threads would
// call them at any time).
HMODULE WINAPI refuseAccessibilityLibrary(LPCWSTR name, HANDLE file, DWORD flags) {
    if (name != nullptr && std::wstring(name).find(L"oleacc") != std::wstring::npos) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ImportStandIn::real<decltype(&LoadLibraryExW)>()(name, file, flags);
}

struct WithoutObjects {
    const char* name;
    DWORD apartment;
    bool withoutAccessibilityLibrary;
};

void PrintTo(const WithoutObjects& row, std::ostream* out) {
    *out << row.name;
}

class MainWindowWithoutObjects : public MainWindow,
                                 public testing::WithParamInterface<WithoutObjects> {};

TEST_P(MainWindowWithoutObjects, IsTheSystemsPlainClientToAssistiveTechnology) {
    CoInitializeEx(nullptr, GetParam().apartment);
    std::optional<ImportStandIn> refusing;
    if (GetParam().withoutAccessibilityLibrary) {
        refusing.emplace(L"kernel32.dll", "LoadLibraryExW", asImport(refuseAccessibilityLibrary));
        ASSERT_TRUE(*refusing) << "the program loads DLLs through no import slot";
    }
    IAccessible* object = objectOf(window());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(roleOf(object), ROLE_SYSTEM_CLIENT) << "the program's own object was served";
    LONG count = 0;
    object->get_accChildCount(&count);
    for (LONG child = 1; child <= count; ++child)
        EXPECT_NE(textOf(object, &IAccessible::get_accName, child), L"Strecke");
    object->Release();
    refusing.reset();
    CoUninitialize();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowWithoutObjects,
    testing::Values(WithoutObjects{"WithoutOleacc", COINIT_APARTMENTTHREADED, true},
                    WithoutObjects{"InTheMultithreadedApartment", COINIT_MULTITHREADED, false}),
    [](const testing::TestParamInfo<WithoutObjects>& info) { return info.param.name; });

TEST_F(MainWindow, CloseRequestLeavesTheWindowInPlace) {
    PostMessageW(window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(waitForEvent(), Event::CloseRequested);
    EXPECT_TRUE(IsWindow(window()));
    EXPECT_TRUE(IsWindowVisible(window()));
}

TEST_F(MainWindow, TextTakesThePixelsOfItsCellInTheDefaultFont) {
    HDC dc = win32::pictureDeviceContext();
    ASSERT_NE(dc, nullptr);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"Zug 1", 5, &extent);
    const PixelBuffer picture = win32::picturePixels();
    auto at = [&](int x, int y) {
        return picture.bits[static_cast<std::size_t>(y) * picture.stride + x] & ~kDrawnMark;
    };
    constexpr std::uint32_t red = 0xff0000, white = 0xffffff, black = 0x000000;

    // Opaque: the cell becomes glyphs and white, and nothing beside it changes.
    ASSERT_TRUE(openDrawingContext());
    fillRectangle(0, 0, 200, 100, kBlack);
    drawText(20, 30, "Zug 1", kRed);
    closeDrawingContext();
    int glyphPixels = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 120; ++x) {
            const bool inCell = x >= 20 && x < 20 + extent.cx && y >= 30 && y < 30 + extent.cy;
            if (!inCell) {
                EXPECT_EQ(at(x, y), black) << x << "," << y;
                continue;
            }
            EXPECT_TRUE(at(x, y) == red || at(x, y) == white) << x << "," << y;
            glyphPixels += at(x, y) == red;
        }
    EXPECT_GT(glyphPixels, 0);
    EXPECT_EQ(extent.cy, metrics.tmHeight);

    // Transparent after the switch: the same glyph pixels, the rest untouched.
    ASSERT_TRUE(openDrawingContext());
    fillRectangle(0, 0, 200, 100, kBlack);
    useOutlinesAndTransparentText();
    drawText(20, 30, "Zug 1", kRed);
    closeDrawingContext();
    int transparentGlyphPixels = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 120; ++x) {
            EXPECT_TRUE(at(x, y) == red || at(x, y) == black) << x << "," << y;
            transparentGlyphPixels += at(x, y) == red;
        }
    EXPECT_EQ(transparentGlyphPixels, glyphPixels);
}

TEST_F(MainWindow, IsGoneWithItsPictureOnceDestroyed) {
    HWND gone = window();
    destroyMainWindow();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(openDrawingContext());
}

// The window and the trackbar as the program makes them, 800 x 530 and at
// (8, 500) 600 x 20 in 1/96 inch, in device pixels at each resolution: they
// grow with it, to the pixel, and the picture covers the client area.
struct Geometry {
    int dotsPerInch;
    int clientWidth, clientHeight;
    int sliderLeft, sliderTop, sliderWidth, sliderHeight;
};

void PrintTo(const Geometry& row, std::ostream* out) {
    *out << row.dotsPerInch << " dpi";
}

class MainWindowAtResolution : public Platform, public testing::WithParamInterface<Geometry> {};

TEST_P(MainWindowAtResolution, ClientAreaPictureAndTrackbarTakeTheirDevicePixels) {
    const Geometry& expected = GetParam();
    setDisplayResolution(
        {static_cast<double>(expected.dotsPerInch), static_cast<double>(expected.dotsPerInch)});
    createMainWindow("Wegpunkte", "Strecke", 800, 530);
    createSlider("Zugposition", 8, 500, 600, 20, 0, 10000);
    ASSERT_NE(window(), nullptr);
    ASSERT_NE(slider(), nullptr);

    RECT client{};
    GetClientRect(window(), &client);
    EXPECT_EQ(client.right, expected.clientWidth);
    EXPECT_EQ(client.bottom, expected.clientHeight);
    const PixelBuffer picture = win32::picturePixels();
    EXPECT_EQ(picture.width, expected.clientWidth);
    EXPECT_EQ(picture.height, expected.clientHeight);
    RECT bounds{};
    GetWindowRect(slider(), &bounds);
    MapWindowPoints(nullptr, window(), reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, expected.sliderLeft);
    EXPECT_EQ(bounds.top, expected.sliderTop);
    EXPECT_EQ(bounds.right - bounds.left, expected.sliderWidth);
    EXPECT_EQ(bounds.bottom - bounds.top, expected.sliderHeight);
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowAtResolution,
                         testing::Values(Geometry{96, 800, 530, 8, 500, 600, 20},
                                         Geometry{144, 1200, 795, 12, 750, 900, 30}),
                         [](const testing::TestParamInfo<Geometry>& info) {
                             return "Dpi" + std::to_string(info.param.dotsPerInch);
                         });

// What a user sees of a message box: the texts, the buttons and the icons
// that show. Read from another thread while the box waits for its answer.
struct BoxContents {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> buttons;
    std::vector<int> buttonIds;
    int icons = 0;
};

std::wstring textOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

BoxContents contentsOf(HWND box) {
    BoxContents contents;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            auto& contents = *reinterpret_cast<BoxContents*>(found);
            if (!IsWindowVisible(child))
                return TRUE;
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
            if (lstrcmpiW(className, L"Button") == 0) {
                contents.buttons.push_back(textOf(child));
                contents.buttonIds.push_back(GetDlgCtrlID(child));
            } else if (lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
                contents.icons += SendMessageW(child, STM_GETICON, 0, 0) != 0;
            } else if (lstrcmpiW(className, L"Static") == 0 && !textOf(child).empty()) {
                contents.texts.push_back(textOf(child));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&contents));
    return contents;
}

TEST_F(Platform, MessageBoxSaysItsTextWithOneOkButtonAndNoIcon) {
    const DWORD boxThread = GetCurrentThreadId();
    BoxContents contents;
    bool found = false;
    std::thread user([&] {
        HWND box = nullptr;
        for (int wait = 0; wait < 200 && box == nullptr; ++wait) {
            HWND candidate = FindWindowW(L"#32770", L"Information");
            if (candidate != nullptr && IsWindowVisible(candidate))
                box = candidate;
            else
                Sleep(50);
        }
        if (box != nullptr) {
            found = true;
            contents = contentsOf(box);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return;
        }
        // No box under that title: whatever the wait shows is closed, so the
        // test goes on to report it.
        EnumThreadWindows(
            boxThread,
            [](HWND shown, LPARAM) -> BOOL {
                PostMessageW(shown, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
    });
    showMessageBox("Information", "Konnte Datei nicht öffnen zum Schreiben!");
    user.join();

    ASSERT_TRUE(found) << "no box titled \"Information\"";
    EXPECT_EQ(contents.texts,
              std::vector<std::wstring>{L"Konnte Datei nicht \u00f6ffnen zum Schreiben!"});
    EXPECT_EQ(contents.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(contents.buttonIds, std::vector<int>{IDOK});
    EXPECT_EQ(contents.icons, 0) << "an icon shows";
}

// The window as the screen shows it, a fresh one for each test as for the
// others: these tests move it and change the system's colours.
class ShownWindow : public MainWindow {
  protected:
    // The pixels that `target` shows in `area` of its client area, as 0xRRGGBB,
    // row by row.
    static std::vector<std::uint32_t> shownPixels(HWND target, const RECT& area) {
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        win32::MemoryBitmap copy(width, height);
        HDC dc = GetDC(target);
        BitBlt(copy.dc(), 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
        ReleaseDC(target, dc);
        GdiFlush();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(copy.row(y)[x] & 0xffffffu);
        return pixels;
    }
    static std::uint32_t pictureAt(int x, int y) {
        const PixelBuffer picture = win32::picturePixels();
        return picture.bits[static_cast<std::size_t>(y) * picture.stride + x] & ~kDrawnMark;
    }
};

// A part that the system asks to repaint shows the picture's own pixels
// there, not those of some other part.
TEST_F(ShownWindow, RepaintOfAPartShowsThePicturesPixelsThere) {
    // Columns of three colours, so that no two parts of the picture look alike.
    ASSERT_TRUE(openDrawingContext());
    fillRectangle(0, 0, 800, 500, kWhite);
    for (int x = 0; x < 800; x += 3) {
        drawLine(x, 0, x, 499, kBlack);
        drawLine(x + 1, x % 500, x + 1, 499, kRed);
    }
    closeDrawingContext();
    const RECT part{301, 207, 341, 236};
    // Something else on the screen there first, as another window may leave.
    HDC dc = GetDC(window());
    const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &part, green);
    DeleteObject(green);
    ReleaseDC(window(), dc);

    InvalidateRect(window(), &part, TRUE);
    UpdateWindow(window());
    const std::vector<std::uint32_t> shown = shownPixels(window(), part);
    int wrong = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            const std::uint32_t pixel =
                shown[static_cast<std::size_t>(y - part.top) * (part.right - part.left) +
                      (x - part.left)];
            if (pixel != pictureAt(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << pixel
                              << ", the picture has " << pictureAt(x, y);
        }
    EXPECT_EQ(wrong, 0) << "pixels of the repainted part that are not the picture's";
}

// Lines drawn beyond the drawing area lie over the slider as over the rest of
// the strip, as soon as the picture is shown and after the slider has painted
// itself again; everywhere else the slider shows itself as it is.
TEST_F(ShownWindow, DrawnPixelsLieOverTheSliderAlsoWhenItRepaintsItself) {
    RECT bounds{};
    GetClientRect(slider(), &bounds);
    POINT origin{0, 0};
    MapWindowPoints(slider(), window(), &origin, 1);
    auto repaintSlider = [&] {
        // The thumb moves away and back, and the whole control paints itself.
        SendMessageW(slider(), TBM_SETPOS, TRUE, 0);
        UpdateWindow(slider());
        SendMessageW(slider(), TBM_SETPOS, TRUE, 2500);
        InvalidateRect(slider(), nullptr, TRUE);
        UpdateWindow(slider());
    };
    ASSERT_TRUE(openDrawingContext());
    fillRectangle(0, 0, 800, 500, kWhite);
    closeDrawingContext();
    repaintSlider();
    const std::vector<std::uint32_t> alone = shownPixels(slider(), bounds);

    auto expectPictureOverSlider = [&](const char* when) {
        const std::vector<std::uint32_t> shown = shownPixels(slider(), bounds);
        const PixelBuffer picture = win32::picturePixels();
        int drawnPixels = 0;
        int wrong = 0;
        for (int y = 0; y < bounds.bottom; ++y)
            for (int x = 0; x < bounds.right; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * bounds.right + x;
                const std::uint32_t under =
                    picture.bits[static_cast<std::size_t>(origin.y + y) * picture.stride +
                                 origin.x + x];
                const bool drawn = isDrawn(under);
                const std::uint32_t expected = drawn ? under & ~kDrawnMark : alone[i];
                drawnPixels += drawn;
                if (shown[i] != expected && ++wrong <= 5)
                    ADD_FAILURE() << when << ": (" << origin.x + x << ", " << origin.y + y
                                  << ") shows " << std::hex << shown[i] << ", expected " << expected
                                  << (drawn ? " (drawn)" : " (the slider's own)");
            }
        EXPECT_GT(drawnPixels, 0) << when;
        EXPECT_EQ(wrong, 0) << when
                            << ": pixels over the slider that are neither drawn nor its own";
    };

    // A line across the slider, and a label in its middle.
    ASSERT_TRUE(openDrawingContext());
    fillRectangle(0, 0, 800, 500, kWhite);
    useOutlinesAndTransparentText();
    drawLine(20, 480, 620, 525, kBlack);
    drawText(300, 502, "Zug 1", kRed);
    closeDrawingContext();
    expectPictureOverSlider("shown");
    repaintSlider();
    expectPictureOverSlider("after the slider's own repaint");
}

// A window of fixed size stays so, whoever asks: a maximise (from a task
// manager, a script, the window menu that another program sends), or a new
// size with a move. A maximised window stays where it was as well.
TEST_F(ShownWindow, KeepsItsSizeWhateverAsks) {
    RECT before{};
    GetWindowRect(window(), &before);
    struct Request {
        const char* name;
        void (*ask)(HWND);
        bool keepsPlace;
    };
    const Request requests[] = {
        {"maximise", [](HWND w) { ShowWindow(w, SW_MAXIMIZE); }, true},
        {"restore", [](HWND w) { ShowWindow(w, SW_RESTORE); }, true},
        {"maximise command", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, true},
        {"restore command", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, true},
        {"larger",
         [](HWND w) {
             SetWindowPos(w, nullptr, 0, 0, 1280, 1005, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         true},
        {"smaller and elsewhere", [](HWND w) { MoveWindow(w, 10, 20, 300, 200, TRUE); }, false},
    };
    for (const Request& request : requests) {
        request.ask(window());
        RECT after{};
        GetWindowRect(window(), &after);
        RECT client{};
        GetClientRect(window(), &client);
        EXPECT_EQ(after.right - after.left, before.right - before.left) << request.name;
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << request.name;
        EXPECT_EQ(client.right, 800) << request.name;
        EXPECT_EQ(client.bottom, 530) << request.name;
        if (request.keepsPlace) {
            EXPECT_EQ(after.left, before.left) << request.name;
            EXPECT_EQ(after.top, before.top) << request.name;
        }
    }
}

// The face colour of dialogs and controls, set for every program as the
// display settings do, and put back when the object goes.
class FaceColour {
  public:
    explicit FaceColour(COLORREF colour) : old_(GetSysColor(COLOR_BTNFACE)) { set(colour); }
    ~FaceColour() { set(old_); }
    COLORREF old() const { return old_; }

  private:
    static void set(COLORREF colour) {
        const int element = COLOR_BTNFACE;
        SetSysColors(1, &element, &colour);
    }
    COLORREF old_;
};

std::uint32_t rgbOf(COLORREF colour) {
    return std::uint32_t{GetRValue(colour)} << 16 | std::uint32_t{GetGValue(colour)} << 8 |
           GetBValue(colour);
}

// Counts the colour changes that reach a window.
LRESULT CALLBACK countColourChanges(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR count) {
    if (message == WM_SYSCOLORCHANGE)
        ++*reinterpret_cast<int*>(count);
    return DefSubclassProc(target, message, wParam, lParam);
}

// A new face colour reaches the background at once, the strip and the slider
// included, while the drawn picture stays as it was, there too. The slider
// hears of it: Windows tells top-level windows only, and common controls
// keep the colours they paint with until they are told.
TEST_F(ShownWindow, BackgroundTakesANewFaceColourAndThePictureStays) {
    ASSERT_TRUE(openDrawingContext());
    fillRectangle(0, 0, 800, 500, kWhite);
    useOutlinesAndTransparentText();
    drawLine(100, 100, 700, 529, kBlack);
    drawText(640, 505, "Zug 1", kRed);
    closeDrawingContext();
    const RECT client{0, 0, 800, 530};
    const std::vector<std::uint32_t> before = shownPixels(window(), client);

    int sliderHeard = 0;
    SetWindowSubclass(slider(), countColourChanges, 1, reinterpret_cast<DWORD_PTR>(&sliderHeard));
    const FaceColour face(GetSysColor(COLOR_BTNFACE) == RGB(64, 128, 192) ? RGB(192, 128, 64)
                                                                          : RGB(64, 128, 192));
    RemoveWindowSubclass(slider(), countColourChanges, 1);
    EXPECT_EQ(sliderHeard, 1) << "the slider was not told of the new colour once";
    const std::uint32_t oldFace = rgbOf(face.old());
    const std::uint32_t newFace = rgbOf(GetSysColor(COLOR_BTNFACE));
    UpdateWindow(window());
    UpdateWindow(slider());
    const std::vector<std::uint32_t> after = shownPixels(window(), client);

    RECT bounds{};
    GetWindowRect(slider(), &bounds);
    MapWindowPoints(nullptr, window(), reinterpret_cast<POINT*>(&bounds), 2);
    int background = 0;
    int wrong = 0;
    for (int y = 0; y < 530; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 800 + x;
            const bool onSlider = PtInRect(&bounds, POINT{x, y}) != 0;
            const bool drawn = isDrawn(win32::picturePixels().bits[i]);
            std::string problem;
            if (drawn && after[i] != before[i])
                problem = "a drawn pixel changed";
            else if (!drawn && after[i] == oldFace)
                problem = "the old face colour is left";
            else if (!drawn && !onSlider && before[i] == oldFace && after[i] != newFace)
                problem = "the background did not take the new face colour";
            else if (!drawn && !onSlider && before[i] != oldFace)
                problem = "the background was not the face colour";
            background += !drawn && !onSlider && after[i] == newFace;
            if (!problem.empty() && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << problem << ", " << std::hex
                              << before[i] << " before, " << after[i] << " after";
        }
    EXPECT_GT(background, 800 * 10);
    EXPECT_EQ(wrong, 0);
}

} // namespace
