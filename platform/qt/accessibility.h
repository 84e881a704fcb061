#pragma once

#include <QAccessible>

class QSlider;
class QString;
class QVersionNumber;
class QWidget;

namespace platform::qt {

// What assistive technology is told a widget is, where Qt's own answer is a
// mere filler: a top-level QWidget is no window to it, a painted widget no
// image. A window lists its children from the top of the stack down, as
// Windows does: what is drawn above comes first.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// The slider's description, with its change announced, the new text in the
// event itself, as screen readers take it from there. A change is announced
// only to readers that may know the text before it: one that has not read the
// description yet reads the new one with the slider (Orca 43 speaks a change
// that comes before its focus moved to the slider, and then the description
// with the slider again). The text that stands is announced again when Qt
// connects to assistive technology after it was set.
void setSliderDescription(QSlider* slider, const QString& text);

// Once the application exists and before any window: assistive technology
// switched on while the program runs finds it, and switched off leaves it
// quiet again, also where Qt reads the switch only at start.
void followAssistiveTechnology();

// What this program does itself with Qt's accessibility bridge of a given
// version, through Qt's internals, where Qt does not.
struct QtAccessibilityGaps {
    // Qt before 6.8 reads whether assistive technology is on only at start
    // and when the accessibility bus's launcher appears, never when the
    // switch changes.
    bool followsNoSwitch = false;
    // Qt before 6.8: its event for a changed description carries a reference
    // to the object where screen readers look for the text.
    bool descriptionEventWithoutText = false;
};
QtAccessibilityGaps qtAccessibilityGaps(const QVersionNumber& qtVersion);

} // namespace platform::qt
