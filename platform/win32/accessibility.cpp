#include "platform/win32/accessibility.h"

#include "platform/slider_value.h"
#include "platform/win32/accessible_id.h"
#include "platform/win32/system_library.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
// The types of COM and of the accessibility calls; nothing links their DLLs.
#include <ole2.h>
#include <oleacc.h>
// The common controls need the types above.
#include <commctrl.h>

namespace platform::win32 {

namespace {

// oleacc is no KnownDLL: imported, it would be looked for beside the program
// first. So it comes from the system folder, and so do COM's DLLs, which the
// program needs only when assistive technology asks.
struct Calls {
    decltype(&CoInitializeEx) startCom = nullptr;
    decltype(&CoUninitialize) endCom = nullptr;
    decltype(&SysAllocString) allocateString = nullptr;
    decltype(&SysStringLen) stringLength = nullptr;
    decltype(&LresultFromObject) resultFromObject = nullptr;
    decltype(&CreateStdAccessibleObject) createStandardObject = nullptr;
    decltype(&AccessibleObjectFromWindow) objectFromWindow = nullptr;
};
Calls calls;
bool loaded = false;
// Whether COM was started on this thread for the objects, and must be ended.
bool comStarted = false;
bool comReady = false;

template <typename Function> void take(HMODULE library, const char* name, Function& function) {
    // Through the generic function type, which converts to any other.
    function = library == nullptr ? nullptr
                                  : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
                                        GetProcAddress(library, name)));
}

// Loaded at the first request and never freed: an object handed out holds a
// stand-in from oleacc as long as its user holds the object. COM runs on the
// window's thread, which serves the objects' calls in its message loop.
bool ready() {
    if (!loaded) {
        loaded = true;
        HMODULE com = loadSystemLibrary(L"ole32.dll");
        HMODULE automation = loadSystemLibrary(L"oleaut32.dll");
        HMODULE accessibility = loadSystemLibrary(L"oleacc.dll");
        take(com, "CoInitializeEx", calls.startCom);
        take(com, "CoUninitialize", calls.endCom);
        take(automation, "SysAllocString", calls.allocateString);
        take(automation, "SysStringLen", calls.stringLength);
        take(accessibility, "LresultFromObject", calls.resultFromObject);
        take(accessibility, "CreateStdAccessibleObject", calls.createStandardObject);
        take(accessibility, "AccessibleObjectFromWindow", calls.objectFromWindow);
    }
    if (!comReady && calls.startCom != nullptr && calls.endCom != nullptr) {
        const HRESULT started = calls.startCom(nullptr, COINIT_APARTMENTTHREADED);
        // Only in a single-threaded apartment: the objects are not
        // thread-safe, so a thread of the multithreaded apartment (which
        // COM's threads call at any time) serves none.
        comStarted = comReady = SUCCEEDED(started);
    }
    return comReady && calls.allocateString != nullptr && calls.stringLength != nullptr &&
           calls.resultFromObject != nullptr && calls.createStandardObject != nullptr &&
           calls.objectFromWindow != nullptr;
}

bool isClientRequest(LPARAM lParam) {
    // The object's identifier comes as 32 bits, sign-extended or not.
    return static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT);
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A number is written in ASCII: any other character makes the text none.
std::string asciiOf(BSTR text) {
    std::string ascii(text != nullptr ? calls.stringLength(text) : 0, '\0');
    for (std::size_t i = 0; i < ascii.size(); ++i)
        ascii[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '\x7f';
    return ascii;
}

HRESULT giveText(const std::wstring& text, BSTR* out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (text.empty())
        return S_FALSE;
    *out = calls.allocateString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

void giveNumber(LONG number, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = number;
}

// The client object that a window serves, as a dispatch interface, or null.
IDispatch* clientObjectOf(HWND window) {
    IDispatch* object = nullptr;
    calls.objectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IDispatch),
                           reinterpret_cast<void**>(&object));
    return object;
}

// An object for one window. Its children are first its simple elements,
// numbered from 1, then objects of their own. What the program does not
// change is answered by the system's stand-in for the same window, so that
// it behaves as the system's objects do.
class AccessibleObject : public IAccessible {
  public:
    explicit AccessibleObject(HWND window) : window_(window) {
        calls.createStandardObject(window, OBJID_CLIENT, kAccessibleId,
                                   reinterpret_cast<void**>(&standard_));
    }
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;
    virtual ~AccessibleObject() {
        if (standard_ != nullptr)
            standard_->Release();
    }

    // Handed to the asking program; 0 where there is no stand-in to build on.
    LRESULT serve(WPARAM wParam) {
        const LRESULT result =
            standard_ != nullptr ? calls.resultFromObject(kAccessibleId, wParam, this) : 0;
        Release();
        return result;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(id, kAccessibleId) && !IsEqualIID(id, __uuidof(IDispatch)) &&
            !IsEqualIID(id, __uuidof(IUnknown)))
            return E_NOINTERFACE;
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // Assistive technology calls the interface directly; no type information.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (gone())
            return CO_E_OBJNOTCONNECTED;
        return parentObject(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr)
            return E_POINTER;
        if (gone())
            return CO_E_OBJNOTCONNECTED;
        *count = childCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (gone())
            return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > childCount())
            return E_INVALIDARG;
        if (child.lVal <= elementCount())
            return S_FALSE;
        *object = childObject(child.lVal);
        return *object != nullptr ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const HRESULT valid = check(child);
        return valid != S_OK ? valid : giveText(this->name(child.lVal), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const HRESULT valid = check(child);
        return valid != S_OK ? valid : giveText(this->value(child.lVal), value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        const HRESULT valid = check(child);
        return valid != S_OK ? valid : giveText(this->description(child.lVal), description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return answerNumber(child, role, [&] {
            giveNumber(this->role(child.lVal), role);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return answerNumber(child, state, [&] {
            if (child.lVal == CHILDID_SELF)
                return standard_->get_accState(child, state);
            giveNumber(elementState(child.lVal), state);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        const HRESULT valid = check(child);
        if (valid != S_OK)
            return valid;
        if (child.lVal == CHILDID_SELF)
            return standard_->accLocation(left, top, width, height, child);
        const RECT area = elementLocation(child.lVal);
        *left = area.left;
        *top = area.top;
        *width = area.right - area.left;
        *height = area.bottom - area.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr)
            return E_POINTER;
        focus->vt = VT_EMPTY;
        if (gone())
            return CO_E_OBJNOTCONNECTED;
        return focusedChild(focus);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr)
            return E_POINTER;
        end->vt = VT_EMPTY;
        const HRESULT valid = check(start);
        if (valid != S_OK)
            return valid;
        LONG to = 0;
        if (start.lVal == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD)
            to = 1;
        else if (start.lVal == CHILDID_SELF && direction == NAVDIR_LASTCHILD)
            to = childCount();
        else if (start.lVal == CHILDID_SELF)
            return standard_->accNavigate(direction, start, end);
        else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN)
            to = start.lVal + 1;
        else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP)
            to = start.lVal - 1;
        if (to < 1 || to > childCount())
            return S_FALSE;
        return giveChild(to, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (hit == nullptr)
            return E_POINTER;
        hit->vt = VT_EMPTY;
        if (gone())
            return CO_E_OBJNOTCONNECTED;
        return hitTest(POINT{x, y}, hit);
    }

    // The rest is the stand-in's; the picture has none of it.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return onSelf(child, help, [&] { return standard_->get_accHelp(child, help); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return onSelf(child, file, [&] { return standard_->get_accHelpTopic(file, child, topic); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return onSelf(child, shortcut,
                      [&] { return standard_->get_accKeyboardShortcut(child, shortcut); });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return onSelf(child, action,
                      [&] { return standard_->get_accDefaultAction(child, action); });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return onSelf(child, nullptr, [&] { return standard_->accSelect(flags, child); });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return onSelf(child, nullptr, [&] { return standard_->accDoDefaultAction(child); });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return onSelf(child, nullptr, [&] { return standard_->put_accName(child, name); });
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return onSelf(child, nullptr, [&] { return setValue(value); });
    }

  protected:
    HWND window() const { return window_; }
    IAccessible& standard() const { return *standard_; }

    virtual LONG elementCount() const { return 0; }
    virtual LONG childCount() const { return elementCount(); }
    // A new reference to child `child` past the elements.
    virtual IDispatch* childObject(LONG) const { return nullptr; }
    virtual std::wstring name(LONG child) const = 0;
    virtual LONG role(LONG child) const = 0;
    virtual std::wstring value(LONG) const { return {}; }
    virtual std::wstring description(LONG) const { return {}; }
    virtual LONG elementState(LONG) const { return 0; }
    virtual RECT elementLocation(LONG) const { return {}; }
    virtual HRESULT parentObject(IDispatch** parent) const {
        return standard_->get_accParent(parent);
    }
    virtual HRESULT focusedChild(VARIANT* focus) const {
        if (GetFocus() != window_)
            return S_FALSE;
        giveNumber(CHILDID_SELF, focus);
        return S_OK;
    }
    virtual HRESULT hitTest(POINT point, VARIANT* hit) const {
        return standard_->accHitTest(point.x, point.y, hit);
    }
    virtual HRESULT setValue(BSTR value) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return standard_->put_accValue(self, value);
    }

    HRESULT giveChild(LONG child, VARIANT* out) const {
        if (child <= elementCount()) {
            giveNumber(child, out);
            return S_OK;
        }
        out->pdispVal = childObject(child);
        if (out->pdispVal == nullptr)
            return S_FALSE;
        out->vt = VT_DISPATCH;
        return S_OK;
    }

  private:
    // The window went while its user still held the object.
    bool gone() const { return !IsWindow(window_); }

    // The object itself or one of its elements.
    HRESULT check(const VARIANT& child) const {
        if (gone())
            return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4 || child.lVal < CHILDID_SELF || child.lVal > elementCount())
            return E_INVALIDARG;
        return S_OK;
    }

    // A number such as the role, for the object itself or one of its elements.
    template <typename Answer>
    HRESULT answerNumber(const VARIANT& child, VARIANT* out, Answer answer) const {
        if (out == nullptr)
            return E_POINTER;
        out->vt = VT_EMPTY;
        const HRESULT valid = check(child);
        return valid != S_OK ? valid : answer();
    }

    template <typename Call> HRESULT onSelf(const VARIANT& child, BSTR* text, Call call) const {
        if (text != nullptr)
            *text = nullptr;
        const HRESULT valid = check(child);
        if (valid != S_OK)
            return valid;
        if (child.lVal == CHILDID_SELF)
            return call();
        return text != nullptr ? S_FALSE : DISP_E_MEMBERNOTFOUND;
    }

    HWND window_;
    IAccessible* standard_ = nullptr;
    ULONG references_ = 1;
};

// The main window, with the picture as its one element and the slider as an
// object of its own.
class MainWindowObject final : public AccessibleObject {
  public:
    MainWindowObject(HWND window, HWND slider, std::wstring pictureName)
        : AccessibleObject(window), slider_(slider), pictureName_(std::move(pictureName)) {}

  protected:
    static constexpr LONG kPicture = 1;

    LONG elementCount() const override { return 1; }
    LONG childCount() const override { return slider_ != nullptr ? 2 : 1; }
    IDispatch* childObject(LONG) const override { return clientObjectOf(slider_); }
    std::wstring name(LONG child) const override {
        return child == kPicture ? pictureName_ : windowText(window());
    }
    // Screen readers speak a top-level window's client object, and Wine 8
    // answers for no other, so the window's role is given here.
    LONG role(LONG child) const override {
        return child == kPicture ? ROLE_SYSTEM_GRAPHIC : ROLE_SYSTEM_WINDOW;
    }
    LONG elementState(LONG) const override { return STATE_SYSTEM_READONLY; }
    // The picture covers the client area.
    RECT elementLocation(LONG) const override {
        RECT area{};
        GetClientRect(window(), &area);
        MapWindowPoints(window(), nullptr, reinterpret_cast<POINT*>(&area), 2);
        return area;
    }
    HRESULT focusedChild(VARIANT* focus) const override {
        if (slider_ != nullptr && GetFocus() == slider_)
            return giveChild(2, focus);
        return AccessibleObject::focusedChild(focus);
    }
    HRESULT hitTest(POINT point, VARIANT* hit) const override {
        RECT slider{};
        if (slider_ != nullptr && GetWindowRect(slider_, &slider) && PtInRect(&slider, point))
            return giveChild(2, hit);
        const RECT picture = elementLocation(kPicture);
        if (!PtInRect(&picture, point))
            return S_FALSE;
        giveNumber(kPicture, hit);
        return S_OK;
    }

  private:
    HWND slider_;
    std::wstring pictureName_;
};

class SliderObject final : public AccessibleObject {
  public:
    SliderObject(HWND slider, const std::wstring& description)
        : AccessibleObject(slider), description_(description) {}

  protected:
    std::wstring name(LONG) const override { return windowText(window()); }
    LONG role(LONG) const override { return ROLE_SYSTEM_SLIDER; }
    std::wstring value(LONG) const override {
        return std::to_wstring(SendMessageW(window(), TBM_GETPOS, 0, 0));
    }
    std::wstring description(LONG) const override { return description_; }
    // A text that is no position is refused; a position goes to the slider
    // as input does, in the window's queue.
    HRESULT setValue(BSTR value) override {
        const auto minimum = static_cast<int>(SendMessageW(window(), TBM_GETRANGEMIN, 0, 0));
        const auto maximum = static_cast<int>(SendMessageW(window(), TBM_GETRANGEMAX, 0, 0));
        const std::optional<int> position = sliderValueFromText(asciiOf(value), minimum, maximum);
        if (!position)
            return E_INVALIDARG;
        return PostMessageW(window(), kSetSliderPosition, static_cast<WPARAM>(*position), 0)
                   ? S_OK
                   : E_FAIL;
    }
    // The main window's object, whose child it is.
    HRESULT parentObject(IDispatch** parent) const override {
        if (parent == nullptr)
            return E_POINTER;
        *parent = clientObjectOf(GetParent(window()));
        return *parent != nullptr ? S_OK : S_FALSE;
    }

  private:
    const std::wstring& description_;
};

} // namespace

LRESULT answerWindowObjectRequest(HWND window, HWND slider, const std::wstring& pictureName,
                                  WPARAM wParam, LPARAM lParam) {
    if (!isClientRequest(lParam) || !ready())
        return 0;
    auto* object = new (std::nothrow) MainWindowObject(window, slider, pictureName);
    return object != nullptr ? object->serve(wParam) : 0;
}

LRESULT answerSliderObjectRequest(HWND slider, const std::wstring& description, WPARAM wParam,
                                  LPARAM lParam) {
    if (!isClientRequest(lParam) || !ready())
        return 0;
    auto* object = new (std::nothrow) SliderObject(slider, description);
    return object != nullptr ? object->serve(wParam) : 0;
}

void endAccessibility() {
    if (comStarted)
        calls.endCom();
    comStarted = comReady = false;
    // A next start takes the calls anew; the DLLs stay.
    calls = Calls{};
    loaded = false;
}

} // namespace platform::win32
