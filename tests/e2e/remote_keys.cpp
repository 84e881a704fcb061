// Presses keys on a mutter without a screen, as a remote desktop does:
//   remote_keys BUS_ADDRESS KEYS...
// where KEYS is one key or a chord of X keysyms in hex, joined by '+'
// ("ffeb+ff52" is Super+Up). mutter ends a remote desktop session when its
// client leaves the bus, so one run holds the session for all its keys.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gio/gio.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";

GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
               GVariant* arguments) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(bus, kService, path, interface, method, arguments, nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) {
        std::fprintf(stderr, "%s: %s\n", method, error->message);
        std::exit(1);
    }
    return reply;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: remote_keys BUS_ADDRESS KEYS...\n");
        return 2;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        argv[1],
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error->message);
        return 1;
    }
    GVariant* created = call(bus, "/org/gnome/Mutter/RemoteDesktop",
                             "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr);
    const gchar* session = nullptr;
    g_variant_get(created, "(&o)", &session);
    g_variant_unref(call(bus, session, kSession, "Start", nullptr));
    // Start makes a virtual keyboard; on a busy machine keys sent at once
    // can come before it is in place, and are lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 2; i < argc; ++i) {
        std::vector<unsigned> chord;
        std::istringstream keys(argv[i]);
        for (std::string key; std::getline(keys, key, '+');)
            chord.push_back(static_cast<unsigned>(std::stoul(key, nullptr, 16)));
        for (unsigned key : chord)
            g_variant_unref(call(bus, session, kSession, "NotifyKeyboardKeysym",
                                 g_variant_new("(ub)", key, TRUE)));
        for (auto key = chord.rbegin(); key != chord.rend(); ++key)
            g_variant_unref(call(bus, session, kSession, "NotifyKeyboardKeysym",
                                 g_variant_new("(ub)", *key, FALSE)));
    }
    // The keys reach the window before the session ends with this client.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g_variant_unref(call(bus, session, kSession, "Stop", nullptr));
    g_variant_unref(created);
    g_object_unref(bus);
    return 0;
}
