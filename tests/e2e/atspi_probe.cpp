// What a screen reader learns of the programs on the accessibility bus, read
// through AT-SPI, as lines of text for the end-to-end tests:
//   atspi_probe tree   every application's objects, one a line, indented by depth:
//                      role "name" description="..." [value=V min=M max=X] [focused]
//   atspi_probe watch  until ended, a line for each event a screen reader
//                      follows: the description, name or value of an object
//                      changed, or an object took the focus; "listening"
//                      first, once the events are asked for.
// The bus is found as any assistive technology finds it: from the session bus
// (DBUS_SESSION_BUS_ADDRESS) or the X root window (DISPLAY).
#include <atspi/atspi.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A string that libatspi hands out, freed after use; empty on error.
std::string take(gchar* text, GError* error) {
    std::string result = text != nullptr ? text : "";
    g_free(text);
    if (error != nullptr)
        g_error_free(error);
    return result;
}

std::string nameOf(AtspiAccessible* object) {
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(object, &error);
    return take(name, error);
}

std::string roleOf(AtspiAccessible* object) {
    GError* error = nullptr;
    gchar* role = atspi_accessible_get_role_name(object, &error);
    return take(role, error);
}

std::string describe(AtspiAccessible* object) {
    GError* error = nullptr;
    std::string line = roleOf(object) + " \"" + nameOf(object) + "\"";
    gchar* description = atspi_accessible_get_description(object, &error);
    line += " description=\"" + take(description, error) + "\"";
    if (AtspiValue* value = atspi_accessible_get_value_iface(object)) {
        error = nullptr;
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
    line += " " + roleOf(event->source) + " \"" + nameOf(event->source) + "\"";
    if (!text.empty())
        line += " \"" + text + "\"";
    std::printf("%s\n", line.c_str());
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

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "tree" && mode != "watch") {
        std::fprintf(stderr, "usage: atspi_probe tree|watch\n");
        return 2;
    }
    if (atspi_init() > 1) {
        std::fprintf(stderr, "no accessibility bus\n");
        return 1;
    }
    // A program that hangs answers no sooner later: the test sees it, not a timeout.
    atspi_set_timeout(2000, 5000);
    if (mode == "watch")
        return watch();
    AtspiAccessible* desktop = atspi_get_desktop(0);
    printTree(desktop, 0);
    g_object_unref(desktop);
    return 0;
}
