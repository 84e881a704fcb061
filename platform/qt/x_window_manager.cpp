#include "platform/qt/x_window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {

// A manager that says it can tell answers at once; one that does not answer
// within this time delays the window no longer, which then goes up as if
// there were no frame.
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kResendMs = 100;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

struct Atoms {
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
};

Atoms internAtoms(xcb_connection_t* connection) {
    const char* names[] = {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
                           "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[4];
    for (int i = 0; i < 4; ++i) {
        xcb_generic_error_t* error = nullptr;
        ReplyPointer<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], &error));
        std::free(error);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3]};
}

// The 32-bit values of a window's property of this type; none where the
// property or the window does not exist.
std::vector<std::uint32_t> property32(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t maxValues) {
    xcb_generic_error_t* error = nullptr;
    ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, maxValues), &error));
    std::free(error);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

// A window manager runs (EWMH: its check window names itself, which a manager
// that has ended leaves behind no longer) and says that it answers frame
// extent requests.
bool managerAnswersRequests(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms) {
    const std::vector<std::uint32_t> check =
        property32(connection, root, atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1);
    if (check.size() != 1 ||
        property32(connection, check[0], atoms.supportingWmCheck, XCB_ATOM_WINDOW, 1) != check)
        return false;
    const std::vector<std::uint32_t> supported =
        property32(connection, root, atoms.supported, XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), atoms.requestFrameExtents) !=
           supported.end();
}

// Ends `loop` when the window's frame extents are set. Qt's own connection
// reads the events; they reach this filter on the way to Qt.
class FrameExtentsWatch : public QAbstractNativeEventFilter {
  public:
    FrameExtentsWatch(xcb_window_t window, xcb_atom_t property, QEventLoop& loop)
        : window_(window), property_(property), loop_(loop) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event that a client sent.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == window_ && notify->atom == property_)
                loop_.quit();
        }
        return false;
    }

  private:
    xcb_window_t window_;
    xcb_atom_t property_;
    QEventLoop& loop_;
};

// Qt's connection to the X server; none off X11. Only Qt's X11 platform has a
// window manager to ask; others (offscreen) may offer the interface without a
// connection.
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

void askXWindowManagerForMoveAndCloseOnly(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    const auto client = static_cast<xcb_window_t>(window->winId());
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_generic_error_t* error = nullptr;
    ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), &error));
    std::free(error);
    if (!atom)
        return;
    // Flags, functions, decorations, input mode, status: Qt's own hints,
    // whose decorations stand. Qt 6.4 asks for the resize function with any
    // function; the window's size is fixed, so it asks for moving and
    // closing only. openbox 3.6, xfwm4 4.18, mutter 43 and kwin 5.27 offer
    // no resizing for a fixed size either way; openbox 3.6 still draws
    // minimise and maximise, and kwin 5.27 offers minimise.
    constexpr std::uint32_t kFunctionsGiven = 1;
    constexpr std::uint32_t kMove = 4;
    constexpr std::uint32_t kClose = 32;
    std::vector<std::uint32_t> hints = property32(connection, client, atom->atom, atom->atom, 5);
    hints.resize(5);
    hints[0] |= kFunctionsGiven;
    hints[1] = kMove | kClose;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client, atom->atom, atom->atom, 32, 5,
                        hints.data());
    xcb_flush(connection);
}

FrameExtents askXWindowManagerForFrame(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return {};
    // The native window, with the hints that shape its frame, exists from here on.
    const auto client = static_cast<xcb_window_t>(window->winId());

    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, client);
    const Atoms atoms = internAtoms(connection);
    xcb_generic_error_t* error = nullptr;
    ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, &error));
    std::free(error);
    if (!geometry || !managerAnswersRequests(connection, geometry->root, atoms))
        return {};

    // EWMH: the manager sets _NET_FRAME_EXTENTS on the window that is not yet
    // mapped, as it would frame it now.
    QEventLoop loop;
    FrameExtentsWatch watch(client, atoms.frameExtents, loop);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = client;
    request.type = atoms.requestFrameExtents;
    auto sendRequest = [&] {
        xcb_send_event(connection, 0, geometry->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(connection);
    };
    sendRequest();
    // A manager that is still starting (openbox 3.6) announces itself before
    // it listens, and loses what comes meanwhile: the request goes again now
    // and then.
    QTimer resend;
    resend.callOnTimeout(sendRequest);
    resend.start(kResendMs);
    QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeNativeEventFilter(&watch);

    // Left, right, top, bottom; what cannot be a frame counts as none.
    const std::vector<std::uint32_t> extents =
        property32(connection, client, atoms.frameExtents, XCB_ATOM_CARDINAL, 4);
    if (extents.size() != 4 || std::any_of(extents.begin(), extents.end(),
                                           [](std::uint32_t side) { return side > 32767; }))
        return {};
    return {static_cast<int>(extents[0]), static_cast<int>(extents[1]),
            static_cast<int>(extents[2]), static_cast<int>(extents[3])};
}

} // namespace platform::qt
