#pragma once

#include <QAccessible>

class QSlider;
class QString;
class QWidget;

namespace platform::qt {

// What assistive technology is told a widget is, where Qt's own answer is a
// mere filler: a top-level QWidget is no window to it, a painted widget no image.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// The slider's description, with its change announced, the new text in the
// event itself, as screen readers take it from there. The text that stands is
// announced again when Qt connects to assistive technology after it was set.
void setSliderDescription(QSlider* slider, const QString& text);

} // namespace platform::qt
