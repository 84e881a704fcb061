#include "platform/main_window.h"

#include "platform/application.h"
#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/slider_notifications.h"
#include "platform/vector_state.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace platform {

namespace {

// Shows the drawn picture above every control, so that track segments beyond
// the drawing area cover the slider as well; pixels never drawn stay clear and
// let the window show through. Input passes through to the controls below.
class PictureView : public QWidget {
  public:
    explicit PictureView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QImage picture;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.drawImage(0, 0, picture);
    }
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

std::unique_ptr<MainWindow> mainWindow;

} // namespace

void createMainWindow(const char* title, int clientWidth, int clientHeight) {
    mainWindow = std::make_unique<MainWindow>();
    mainWindow->setWindowTitle(QString::fromUtf8(title));
    const int width = toDevicePixels(clientWidth, dotsPerInchX());
    const int height = toDevicePixels(clientHeight, dotsPerInchY());
    mainWindow->setFixedSize(width, height);

    // The frame a window manager adds is not known before the window is mapped,
    // so the client area is centred.
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    mainWindow->move(screen.x() + centredOrigin(screen.width(), width),
                     screen.y() + centredOrigin(screen.height(), height));

    auto* view = new PictureView(mainWindow.get());
    view->setGeometry(0, 0, width, height);
    view->picture = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    view->picture.fill(Qt::transparent);
    mainWindow->view = view;
    setPicture(&view->picture, view);

    mainWindow->show();
    mainWindow->activateWindow();
    // Let the window come up with its cleared client area before the table
    // loads, so a large table never leaves the user without a window.
    QDeadlineTimer deadline(2000);
    while (!mainWindow->windowHandle()->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    clearUpperVectorState();
}

void createPositionSlider(int left, int top, int width, int height, int minimum, int maximum) {
    auto* slider = new QSlider(Qt::Horizontal, mainWindow.get());
    slider->setGeometry(toDevicePixels(left, dotsPerInchX()), toDevicePixels(top, dotsPerInchY()),
                        toDevicePixels(width, dotsPerInchX()),
                        toDevicePixels(height, dotsPerInchY()));
    slider->setRange(minimum, maximum);
    slider->setValue(minimum);
    slider->setFocusPolicy(Qt::StrongFocus);
    watchSliderNotifications(slider);
    slider->show();
    // The picture stays above the slider.
    mainWindow->view->raise();
    mainWindow->slider = slider;
    clearUpperVectorState();
}

int sliderPosition() {
    return mainWindow && mainWindow->slider ? mainWindow->slider->value() : 0;
}

int sliderMaximum() {
    return mainWindow && mainWindow->slider ? mainWindow->slider->maximum() : 0;
}

void destroyMainWindow() {
    setPicture(nullptr);
    mainWindow.reset();
}

} // namespace platform
