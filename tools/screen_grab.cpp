// Saves a PNG of the screen once the viewer, centred on it, shows its
// picture: a look at the viewer where no display is at hand.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen-grab OUTPUT.png\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Wait (up to ten seconds) until the drawing area's white shows at the centre.
    QImage shot;
    for (int attempt = 0; attempt < 100; ++attempt) {
        shot = screen->grabWindow(0).toImage();
        if (shot.pixel(shot.width() / 2, shot.height() / 2) == qRgb(255, 255, 255))
            break;
        QThread::msleep(100);
    }
    QThread::msleep(300);
    shot = screen->grabWindow(0).toImage();
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
