#pragma once

class QSlider;

namespace platform::qt {

// Posts a slider notification for every keyboard step, every page step, every
// movement of the dragged thumb, the release of the dragged thumb, and once more
// when the key or mouse button that made a change is released.
void watchSliderNotifications(QSlider* slider);

} // namespace platform::qt
