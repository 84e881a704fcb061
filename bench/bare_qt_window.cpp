// The floor for the viewer's start-up: the least a Qt 6 program does to show
// the same window. An 800 x 530 client area centred on the screen, a slider at
// (8, 500) of 600 x 20, and on a white 800 x 500 area the two labels in the
// default font, unsmoothed. No table, no picture of its own: it paints straight
// from its paint event. bench/measure_startup.sh starts it beside the viewer.
#include <QApplication>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QWidget>

namespace {

class WhiteArea : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, 800, 500, Qt::white);
        QFont font = QApplication::font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::red);
        const int ascent = painter.fontMetrics().ascent();
        painter.drawText(QPoint(125, 150 + ascent), "Zug 1");
        painter.drawText(QPoint(125, 164 + ascent), "65km/h");
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle("Wegpunkte");
    window.setFixedSize(800, 530);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - 800) / 2, (screen.height() - 530) / 2);
    WhiteArea area(&window);
    area.setGeometry(0, 0, 800, 500);
    QSlider slider(Qt::Horizontal, &window);
    slider.setGeometry(8, 500, 600, 20);
    slider.setRange(0, 10000);
    window.show();
    window.activateWindow();
    return application.exec();
}
