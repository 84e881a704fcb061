#include "platform/backend.h"

#include <QMessageBox>

namespace platform {

void showMessageBox(const char* title, const char* text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(title), QString::fromUtf8(text),
                    QMessageBox::Ok);
    box.exec();
}

} // namespace platform
