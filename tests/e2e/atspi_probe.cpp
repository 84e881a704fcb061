// What a screen reader learns of the programs on the accessibility bus, read
// through AT-SPI, as lines of text for the end-to-end tests:
//   atspi_probe tree   every application's objects, one a line, indented by depth:
//                      role "name" description="..." [value=V min=M max=X] [focused]
//   atspi_probe watch  until ended, a line for each event a screen reader
//                      follows: the description, name or value of an object
//                      changed, or an object took the focus (with the
//                      description read then); "listening" first, once the
//                      events are asked for.
//   atspi_probe serve ADDRESS
//                      stands in for the launcher of the accessibility bus on
//                      the session bus at ADDRESS: says at once that assistive
//                      technology is on, but hands out the address of this
//                      session's accessibility bus only once sent SIGUSR1, as
//                      a busy machine may answer late; "serving" once the name
//                      is taken.
//   atspi_probe set NAME VALUE
//                      sets the value of the first object named NAME that has
//                      one, as voice control or a braille display does.
//   atspi_probe latency ROUNDS
//                      presses Right and Left in turn, each ROUNDS times,
//                      through the accessibility bus, and measures the time
//                      from each press until the first slider's program has
//                      told its new value and answered a question about it,
//                      as a screen reader asks before it speaks: one line a
//                      round in milliseconds, then the median.
//   atspi_probe switch PROPERTY true|false
//                      sets org.a11y.Status's PROPERTY (IsEnabled or
//                      ScreenReaderEnabled) on the session bus, as a screen
//                      reader or the desktop's setting does when switched.
//   atspi_probe switches
//                      the names of org.a11y.Status's properties that the
//                      launcher has, one a line (at-spi2-core 2.62 has
//                      IsEnabled alone).
// The bus is found as any assistive technology finds it: from the session bus
// (DBUS_SESSION_BUS_ADDRESS) or the X root window (DISPLAY).
#include <algorithm>
#include <atspi/atspi.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <string>
#include <vector>

namespace {

// Calls into the programs that failed since the last report: what was asked,
// after how long, and libatspi's error (a timeout, a program taken for hung,
// an unknown object). A screen reader whose call fails says nothing of it.
std::string failures;

// A string asked of a program through libatspi; empty on error.
std::string ask(const char* what, gchar* (*call)(AtspiAccessible*, GError**),
                AtspiAccessible* object) {
    GError* error = nullptr;
    const gint64 start = g_get_monotonic_time();
    gchar* text = call(object, &error);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    if (error != nullptr) {
        failures += std::string(failures.empty() ? "" : "; ") + what + " failed after " +
                    std::to_string((g_get_monotonic_time() - start) / 1000) +
                    " ms: " + g_quark_to_string(error->domain) + " " + std::to_string(error->code) +
                    " " + error->message;
        g_error_free(error);
    }
    return result;
}

// The failures as a line of their own, below the line they belong to.
void reportFailures(int depth) {
    if (!failures.empty())
        std::printf("%*s! %s\n", depth * 2, "", failures.c_str());
    failures.clear();
}

std::string nameOf(AtspiAccessible* object) {
    return ask("name", atspi_accessible_get_name, object);
}

std::string roleOf(AtspiAccessible* object) {
    return ask("role", atspi_accessible_get_role_name, object);
}

std::string describe(AtspiAccessible* object) {
    std::string line = roleOf(object) + " \"" + nameOf(object) + "\"";
    line += " description=\"" + ask("description", atspi_accessible_get_description, object) + "\"";
    if (AtspiValue* value = atspi_accessible_get_value_iface(object)) {
        GError* error = nullptr;
        const double current = atspi_value_get_current_value(value, &error);
        const double minimum = atspi_value_get_minimum_value(value, error ? nullptr : &error);
        const double maximum = atspi_value_get_maximum_value(value, error ? nullptr : &error);
        if (error == nullptr)
            line += " value=" + std::to_string(static_cast<long long>(current)) +
                    " min=" + std::to_string(static_cast<long long>(minimum)) +
                    " max=" + std::to_string(static_cast<long long>(maximum));
        else
            g_error_free(error);
        g_object_unref(value);
    }
    if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) {
        if (atspi_state_set_contains(states, ATSPI_STATE_FOCUSED))
            line += " focused";
        g_object_unref(states);
    }
    return line;
}

void printTree(AtspiAccessible* object, int depth) {
    std::printf("%*s%s\n", depth * 2, "", describe(object).c_str());
    reportFailures(depth);
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (error != nullptr) {
        g_error_free(error);
        return;
    }
    // Deep enough for a window and its controls; a bound against cycles.
    if (depth >= 8)
        return;
    for (gint i = 0; i < count; ++i) {
        error = nullptr;
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        if (error != nullptr)
            g_error_free(error);
        if (child == nullptr)
            continue;
        printTree(child, depth + 1);
        g_object_unref(child);
    }
}

void onEvent(AtspiEvent* event, void*) {
    std::string text;
    if (G_VALUE_HOLDS_STRING(&event->any_data) && g_value_get_string(&event->any_data) != nullptr)
        text = g_value_get_string(&event->any_data);
    std::string line = event->type;
    if (std::strncmp(event->type, "object:state-changed:", 21) == 0)
        line += " " + std::to_string(event->detail1);
    // A screen reader reads the description of what takes the focus.
    const bool focused =
        std::strcmp(event->type, "object:state-changed:focused") == 0 && event->detail1 == 1;
    if (focused)
        text = ask("description", atspi_accessible_get_description, event->source);
    line += " " + roleOf(event->source) + " \"" + nameOf(event->source) + "\"";
    if (!text.empty() || focused)
        line += " \"" + text + "\"";
    std::printf("%s\n", line.c_str());
    reportFailures(1);
    std::fflush(stdout);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

int watch() {
    AtspiEventListener* listener = atspi_event_listener_new(onEvent, nullptr, nullptr);
    for (const char* type :
         {"object:property-change:accessible-description", "object:property-change:accessible-name",
          "object:property-change:accessible-value", "object:state-changed:focused"}) {
        GError* error = nullptr;
        if (!atspi_event_listener_register(listener, type, &error)) {
            std::fprintf(stderr, "cannot listen to %s: %s\n", type,
                         error != nullptr ? error->message : "no reason given");
            return 1;
        }
    }
    std::printf("listening\n");
    std::fflush(stdout);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    atspi_event_main();
    return 0;
}

// The accessibility bus's address, asked of its launcher on the session bus.
std::string accessibilityBusAddress() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    std::string address;
    if (session != nullptr) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.a11y.Bus", "GetAddress");
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, call, 5000, &error);
        const char* text = nullptr;
        if (reply != nullptr &&
            dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
            address = text;
        if (reply != nullptr)
            dbus_message_unref(reply);
        dbus_message_unref(call);
        dbus_connection_close(session);
        dbus_connection_unref(session);
    }
    if (dbus_error_is_set(&error)) {
        std::fprintf(stderr, "no accessibility bus: %s\n", error.message);
        dbus_error_free(&error);
    }
    return address;
}

// Set by SIGUSR1: the address may go out.
volatile std::sig_atomic_t handOut = 0;

// Whether assistive technology is on (org.a11y.Status, read as properties):
// it is.
DBusMessage* answerStatus(DBusMessage* call) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter arguments;
    DBusMessageIter variant;
    const dbus_bool_t on = TRUE;
    dbus_message_iter_init_append(reply, &arguments);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, "b", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &on);
    dbus_message_iter_close_container(&arguments, &variant);
    return reply;
}

int serve(const char* sessionBus) {
    const std::string address = accessibilityBusAddress();
    if (address.empty())
        return 1;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(sessionBus, &error);
    if (bus == nullptr || !dbus_bus_register(bus, &error) ||
        dbus_bus_request_name(bus, "org.a11y.Bus", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "cannot serve on %s: %s\n", sessionBus,
                     dbus_error_is_set(&error) ? error.message : "the name is taken");
        return 1;
    }
    std::signal(SIGUSR1, [](int) { handOut = 1; });
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    std::printf("serving\n");
    std::fflush(stdout);
    std::vector<DBusMessage*> asked;
    const char* text = address.c_str();
    // Woken every few milliseconds to see whether the address may go out.
    while (dbus_connection_read_write(bus, 20)) {
        while (DBusMessage* call = dbus_connection_pop_message(bus)) {
            if (dbus_message_is_method_call(call, "org.a11y.Bus", "GetAddress")) {
                asked.push_back(call);
                continue;
            }
            DBusMessage* reply = nullptr;
            if (dbus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get"))
                reply = answerStatus(call);
            else if (dbus_message_get_type(call) == DBUS_MESSAGE_TYPE_METHOD_CALL)
                reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not served here");
            if (reply != nullptr) {
                dbus_connection_send(bus, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(call);
        }
        for (; handOut && !asked.empty(); asked.pop_back()) {
            DBusMessage* reply = dbus_message_new_method_return(asked.back());
            dbus_message_append_args(reply, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
            dbus_connection_send(bus, reply, nullptr);
            dbus_message_unref(reply);
            dbus_message_unref(asked.back());
        }
    }
    return 0;
}

// The first object below `object` named `name` that has a value; null if none.
AtspiValue* valueNamed(AtspiAccessible* object, const std::string& name, int depth) {
    if (nameOf(object) == name)
        if (AtspiValue* value = atspi_accessible_get_value_iface(object))
            return value;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    AtspiValue* found = nullptr;
    for (gint i = 0; i < count && found == nullptr && depth < 8; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        if (error != nullptr) {
            g_error_free(error);
            error = nullptr;
        }
        if (child == nullptr)
            continue;
        found = valueNamed(child, name, depth + 1);
        g_object_unref(child);
    }
    return found;
}

int setValue(AtspiAccessible* desktop, const std::string& name, double value) {
    AtspiValue* target = valueNamed(desktop, name, 0);
    if (target == nullptr) {
        std::fprintf(stderr, "no object \"%s\" with a value\n", name.c_str());
        return 1;
    }
    GError* error = nullptr;
    atspi_value_set_current_value(target, value, &error);
    g_object_unref(target);
    if (error != nullptr) {
        std::fprintf(stderr, "cannot set the value: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    return 0;
}

// The first slider below `object`, null if none.
AtspiAccessible* firstSlider(AtspiAccessible* object, int depth) {
    if (roleOf(object) == "slider")
        return static_cast<AtspiAccessible*>(g_object_ref(object));
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    AtspiAccessible* found = nullptr;
    for (gint i = 0; i < count && found == nullptr && depth < 8; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        if (error != nullptr) {
            g_error_free(error);
            error = nullptr;
        }
        if (child == nullptr)
            continue;
        found = firstSlider(child, depth + 1);
        g_object_unref(child);
    }
    return found;
}

struct Round {
    GMainLoop* loop = nullptr;
    bool told = false;
};

int latency(AtspiAccessible* desktop, int rounds) {
    AtspiAccessible* slider = firstSlider(desktop, 0);
    if (slider == nullptr) {
        std::fprintf(stderr, "no slider\n");
        return 1;
    }
    Round round;
    round.loop = g_main_loop_new(nullptr, FALSE);
    AtspiEventListener* listener = atspi_event_listener_new(
        [](AtspiEvent* event, void* data) {
            auto* current = static_cast<Round*>(data);
            if (roleOf(event->source) == "slider" && !current->told) {
                current->told = true;
                g_main_loop_quit(current->loop);
            }
            g_boxed_free(ATSPI_TYPE_EVENT, event);
        },
        &round, nullptr);
    atspi_event_listener_register(listener, "object:property-change:accessible-value", nullptr);
    AtspiValue* value = atspi_accessible_get_value_iface(slider);
    std::vector<double> times;
    for (int i = 0; i < 2 * rounds; ++i) {
        round.told = false;
        const gint64 start = g_get_monotonic_time();
        GError* error = nullptr;
        // Right, then Left.
        atspi_generate_keyboard_event(i % 2 == 0 ? 0xff53 : 0xff51, nullptr, ATSPI_KEY_SYM, &error);
        if (error != nullptr) {
            std::fprintf(stderr, "cannot press a key: %s\n", error->message);
            return 1;
        }
        const guint timeout = g_timeout_add(
            5000,
            [](void* loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            round.loop);
        g_main_loop_run(round.loop);
        if (round.told)
            g_source_remove(timeout);
        atspi_value_get_current_value(value, &error);
        const double milliseconds = static_cast<double>(g_get_monotonic_time() - start) / 1000.0;
        if (error != nullptr || !round.told) {
            std::fprintf(stderr, "round %d: no answer\n", i + 1);
            return 1;
        }
        times.push_back(milliseconds);
        std::printf("%.1f\n", milliseconds);
        std::fflush(stdout);
        // The program draws again when the key is let go, and pauses.
        g_usleep(400000);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms of %zu\n", times[times.size() / 2], times.size());
    return 0;
}

int setStatus(const char* property, bool on) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    bool done = false;
    if (session != nullptr) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.freedesktop.DBus.Properties", "Set");
        DBusMessageIter arguments;
        DBusMessageIter variant;
        const char* interface = "org.a11y.Status";
        const dbus_bool_t value = on ? TRUE : FALSE;
        dbus_message_iter_init_append(call, &arguments);
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &interface);
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &property);
        dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, "b", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
        dbus_message_iter_close_container(&arguments, &variant);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, call, 5000, &error);
        done = reply != nullptr;
        if (reply != nullptr)
            dbus_message_unref(reply);
        dbus_message_unref(call);
        dbus_connection_close(session);
        dbus_connection_unref(session);
    }
    if (dbus_error_is_set(&error)) {
        std::fprintf(stderr, "cannot switch %s: %s\n", property, error.message);
        dbus_error_free(&error);
    }
    return done ? 0 : 1;
}

int listSwitches() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    bool done = false;
    if (session != nullptr) {
        DBusMessage* call = dbus_message_new_method_call(
            "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll");
        const char* interface = "org.a11y.Status";
        dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, call, 5000, &error);
        DBusMessageIter properties;
        if (reply != nullptr && dbus_message_iter_init(reply, &properties) &&
            dbus_message_iter_get_arg_type(&properties) == DBUS_TYPE_ARRAY) {
            DBusMessageIter entry;
            for (dbus_message_iter_recurse(&properties, &entry);
                 dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY;
                 dbus_message_iter_next(&entry)) {
                DBusMessageIter key;
                dbus_message_iter_recurse(&entry, &key);
                const char* name = nullptr;
                dbus_message_iter_get_basic(&key, &name);
                std::printf("%s\n", name);
            }
            done = true;
        }
        if (reply != nullptr)
            dbus_message_unref(reply);
        dbus_message_unref(call);
        dbus_connection_close(session);
        dbus_connection_unref(session);
    }
    if (dbus_error_is_set(&error)) {
        std::fprintf(stderr, "cannot read org.a11y.Status: %s\n", error.message);
        dbus_error_free(&error);
    }
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "serve" && argc == 3)
        return serve(argv[2]);
    if (mode == "switch" && argc == 4)
        return setStatus(argv[2], std::string(argv[3]) == "true");
    if (mode == "switches" && argc == 2)
        return listSwitches();
    const bool valid = ((mode == "tree" || mode == "watch") && argc == 2) ||
                       (mode == "set" && argc == 4) || (mode == "latency" && argc == 3);
    if (!valid) {
        std::fprintf(stderr,
                     "usage: atspi_probe tree|watch|set NAME VALUE|latency ROUNDS|serve ADDRESS|"
                     "switch PROPERTY BOOL|switches\n");
        return 2;
    }
    if (atspi_init() > 1) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    // A program that hangs answers no sooner later: the test sees it, not a timeout.
    atspi_set_timeout(2000, 5000);
    // A screen reader follows a program from its start, and there gives it as
    // long as libatspi does by default, 15 s (Orca 43 and 48 keep libatspi's
    // timeouts): under load the program's first picture took seconds, while
    // its slider had the focus already and was asked about.
    if (mode == "watch") {
        atspi_set_timeout(2000, 15000);
        return watch();
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    int result = 0;
    if (mode == "set")
        result = setValue(desktop, argv[2], std::strtod(argv[3], nullptr));
    else if (mode == "latency")
        result = latency(desktop, std::atoi(argv[2]));
    else
        printTree(desktop, 0);
    g_object_unref(desktop);
    return result;
}
