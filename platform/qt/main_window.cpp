#include "platform/backend.h"
#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/avx_transition.h"
#include "platform/qt/slider_notifications.h"
#include "platform/qt/x_window_manager.h"
#include "platform/window_placement.h"

#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// Shows the drawn picture above every control, so that lines drawn beyond the
// picture's usual area cover the slider as well; pixels never drawn stay
// clear and let the window show through. Input passes through to the
// controls below.
//
// The picture's drawn mark (picture.h) is the alpha that this image format
// shows a pixel with: a drawn pixel covers what lies below it, and one never
// drawn, zero in every byte, is clear.
static_assert(qAlpha(kDrawnMark) == 255 && qAlpha(~kDrawnMark) == 0);
class PictureView : public QWidget {
  public:
    PictureView(QWidget* parent, int width, int height)
        : QWidget(parent),
          // Zeroed memory is a picture with nothing drawn; fresh from the
          // system it is not even touched until something is drawn into it.
          pixels_(static_cast<std::uint32_t*>(
              std::calloc(static_cast<std::size_t>(width) * height, sizeof(std::uint32_t)))),
          picture_(reinterpret_cast<uchar*>(pixels_), width, height, qsizetype{width} * 4,
                   QImage::Format_ARGB32_Premultiplied, std::free, pixels_) {
        qt::setAccessibleRole(this, QAccessible::Graphic);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, width, height);
    }
    ~PictureView() override { removePicture(); }

    PixelBuffer pixels() const {
        if (pixels_ == nullptr)
            return {};
        return {pixels_, picture_.width(), picture_.height(), picture_.width()};
    }

    // Puts the picture on the screen now, so that it is there before the
    // caller goes on.
    void present() {
        drawn_ = true;
        repaint();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // Until the first picture there is nothing to show but the window.
        if (!drawn_)
            return;
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.drawImage(0, 0, picture_);
    }

  private:
    std::uint32_t* pixels_;
    QImage picture_;
    bool drawn_ = false;
};

// Runs the event loop until the window is on the screen, with its client
// area cleared, or two seconds have passed. Driven by the expose event, so
// nothing polls.
void waitUntilExposed(QWindow* window) {
    class ExposeWatch : public QObject {
      public:
        ExposeWatch(QWindow* window, QEventLoop& loop) : window_(window), loop_(loop) {}

      protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            // The loop ends once this event, and the painting it brings, is done.
            if (event->type() == QEvent::Expose && window_->isExposed())
                loop_.quit();
            return QObject::eventFilter(watched, event);
        }

      private:
        QWindow* window_;
        QEventLoop& loop_;
    };
    if (window->isExposed())
        return;
    QEventLoop loop;
    ExposeWatch watch(window, loop);
    window->installEventFilter(&watch);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    window->removeEventFilter(&watch);
}

class MainWindow : public QWidget {
  public:
    MainWindow() {
        qt::setAccessibleRole(this, QAccessible::Window);
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    PictureView* view = nullptr;
    QSlider* slider = nullptr;

    // The window's own size, which it keeps where the desktop lets it.
    // Where the desktop forces another (maximised, full screen, tiled, a
    // kiosk), the window takes that one, and the picture and the slider keep
    // their places at its top left; the desktop gives the own size back
    // when that ends (a tiling one may give another).
    void askForSize(QSize size) {
        setMinimumSize(size);
        // Qt 6.4's Wayland plugin holds every size the compositor gives to
        // the window's largest, also a maximised one, which weston 10 then
        // refuses by ending the program: there the window asks for no
        // largest size.
        if (!(onWayland_ && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)))
            setMaximumSize(size);
        resize(size);
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The window stays until the program ends; the event loop decides.
        event->ignore();
        postCloseRequest();
    }

  private:
    const bool onWayland_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
};

// The application deletes every window when the platform ends; this pointer
// then turns null by itself.
QPointer<MainWindow> mainWindow;

// Synchronous, so the picture is on the screen before the caller goes on.
void showPicture() {
    if (mainWindow)
        mainWindow->view->present();
    qt::clearUpperVectorHalves();
}

} // namespace

void createMainWindow(const char* title, const char* pictureName, int clientWidth,
                      int clientHeight) {
    mainWindow = new MainWindow;
    // Assistive technology names the window by its title.
    mainWindow->setWindowTitle(QString::fromUtf8(title));
    const Bounds client = toDevicePixels({0, 0, clientWidth, clientHeight});
    mainWindow->askForSize(QSize(client.width, client.height));

    // The whole window is placed, the window manager's frame with it. The
    // position given is the client area's own, so a manager puts its frame
    // around it, not at it.
    qt::askXWindowManagerForMoveAndCloseOnly(mainWindow);
    const FrameExtents frame = qt::askXWindowManagerForFrame(mainWindow);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary->geometry();
    const QRect available = primary->availableGeometry();
    const ClientOrigin origin =
        placeClientArea({screen.x(), screen.y(), screen.width(), screen.height()},
                        {available.x(), available.y(), available.width(), available.height()},
                        client.width, client.height, frame);
    mainWindow->setGeometry(origin.x, origin.y, client.width, client.height);

    mainWindow->view = new PictureView(mainWindow, client.width, client.height);
    mainWindow->view->setAccessibleName(QString::fromUtf8(pictureName));
    setPicture(mainWindow->view->pixels(), showPicture);

    mainWindow->show();
    mainWindow->activateWindow();
    // Let the window come up with its cleared client area before the caller
    // goes on, so that a long task next never leaves the user without a window.
    waitUntilExposed(mainWindow->windowHandle());
    qt::clearUpperVectorHalves();
}

void createSlider(const char* name, int left, int top, int width, int height, int minimum,
                  int maximum) {
    const Bounds bounds = toDevicePixels({left, top, width, height});
    auto* slider = new QSlider(Qt::Horizontal, mainWindow);
    qt::setAccessibleRole(slider, QAccessible::Slider);
    slider->setAccessibleName(QString::fromUtf8(name));
    slider->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    slider->setRange(minimum, maximum);
    slider->setValue(minimum);
    slider->setFocusPolicy(Qt::StrongFocus);
    qt::watchSliderNotifications(slider);
    slider->show();
    // The window was shown, and may have been activated, before the slider
    // existed: the slider takes the focus now, or when the window activates.
    slider->setFocus();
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

void setSliderDescription(const char* text) {
    if (mainWindow && mainWindow->slider)
        qt::setSliderDescription(mainWindow->slider, QString::fromUtf8(text));
}

void destroyMainWindow() {
    delete mainWindow;
}

} // namespace platform
