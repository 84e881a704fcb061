#pragma once

class QImage;
class QWidget;

namespace platform {

// Where openDrawingContext draws: a 32-bit image, and the widget that shows it
// (repainted when a context closes), or none for a plain image.
void setPicture(QImage* picture, QWidget* shownBy = nullptr);

} // namespace platform
