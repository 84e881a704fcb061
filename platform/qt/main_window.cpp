#include "platform/main_window.h"

#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/qt/avx_transition.h"
#include "platform/qt/slider_notifications.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Shows the drawn picture above every control, so that lines drawn beyond the
// picture's usual area cover the slider as well; pixels never drawn stay
// clear and let the window show through. Input passes through to the
// controls below.
class PictureView : public QWidget {
  public:
    PictureView(QWidget* parent, int width, int height)
        : QWidget(parent), picture_(width, height, QImage::Format_ARGB32_Premultiplied) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, width, height);
        picture_.fill(Qt::transparent);
    }
    ~PictureView() override { removePicture(); }

    PixelBuffer pixels() {
        return {reinterpret_cast<std::uint32_t*>(picture_.bits()), picture_.width(),
                picture_.height(), picture_.bytesPerLine() / 4};
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.drawImage(0, 0, picture_);
    }

  private:
    QImage picture_;
};

class MainWindow : public QWidget {
  public:
    MainWindow() {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    PictureView* view = nullptr;
    QSlider* slider = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The window stays until the program ends; the event loop decides.
        event->ignore();
        postCloseRequest();
    }
};

// The application deletes every window when the platform ends; this pointer
// then turns null by itself.
QPointer<MainWindow> mainWindow;

// Synchronous, so the picture is on the screen before the caller goes on.
void showPicture() {
    if (mainWindow)
        mainWindow->view->repaint();
    qt::clearUpperVectorHalves();
}

} // namespace

void createMainWindow(const char* title, int clientWidth, int clientHeight) {
    mainWindow = new MainWindow;
    mainWindow->setWindowTitle(QString::fromUtf8(title));
    const DisplayResolution resolution = displayResolution();
    const int width = toDevicePixels(clientWidth, resolution.x);
    const int height = toDevicePixels(clientHeight, resolution.y);
    mainWindow->setFixedSize(width, height);

    // The frame a window manager adds is not known before the window is mapped,
    // so the client area is centred.
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    mainWindow->move(screen.x() + centredOrigin(screen.width(), width),
                     screen.y() + centredOrigin(screen.height(), height));

    mainWindow->view = new PictureView(mainWindow, width, height);
    setPicture(mainWindow->view->pixels(), showPicture);

    mainWindow->show();
    mainWindow->activateWindow();
    // Let the window come up with its cleared client area before the caller
    // goes on, so that a long task next never leaves the user without a window.
    QDeadlineTimer deadline(2000);
    while (!mainWindow->windowHandle()->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    qt::clearUpperVectorHalves();
}

void createSlider(int left, int top, int width, int height, int minimum, int maximum) {
    const DisplayResolution resolution = displayResolution();
    auto* slider = new QSlider(Qt::Horizontal, mainWindow);
    slider->setGeometry(toDevicePixels(left, resolution.x), toDevicePixels(top, resolution.y),
                        toDevicePixels(width, resolution.x), toDevicePixels(height, resolution.y));
    slider->setRange(minimum, maximum);
    slider->setValue(minimum);
    slider->setFocusPolicy(Qt::StrongFocus);
    qt::watchSliderNotifications(slider);
    slider->show();
    // The picture stays above the slider.
    mainWindow->view->raise();
    mainWindow->slider = slider;
    qt::clearUpperVectorHalves();
}

int sliderPosition() {
    return mainWindow && mainWindow->slider ? mainWindow->slider->value() : 0;
}

int sliderMaximum() {
    return mainWindow && mainWindow->slider ? mainWindow->slider->maximum() : 0;
}

void destroyMainWindow() {
    delete mainWindow;
}

} // namespace platform
