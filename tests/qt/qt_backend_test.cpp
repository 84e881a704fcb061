#include "platform/backend.h"
#include "platform/drawing.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/qt/slider_notifications.h"
#include "platform/qt/text_renderer.h"
#include "support/test_picture.h"
#include "support/waiting_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::Event;

const std::vector<Event> kNothing{};

class SliderNotifications : public testing::Test {
  protected:
    void SetUp() override {
        slider.setRange(0, 10000);
        slider.setGeometry(8, 500, 600, 20);
        platform::qt::watchSliderNotifications(&slider);
        slider.show();
        takeWaitingEvents();
    }
    QSlider slider{Qt::Horizontal};
};

TEST_F(SliderNotifications, ClickBesideTheThumbChangesOnPressAndEndsOnRelease) {
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange);
    EXPECT_EQ(slider.value(), slider.pageStep());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange);
}

TEST_F(SliderNotifications, EachKeyStepAndItsReleaseNotify) {
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageUp, Qt::Key_End, Qt::Key_End, Qt::Key_Home}) {
        QTest::keyPress(&slider, key);
        // Also a step at a limit, where the value stays.
        EXPECT_EQ(takeWaitingEvents(), kOneSliderChange) << "press " << key;
        QTest::keyRelease(&slider, key);
        EXPECT_EQ(takeWaitingEvents(), kOneSliderChange) << "release " << key;
    }
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(SliderNotifications, HeldKeyRepeatsStepsButEndsOnlyOnce) {
    QTest::keyPress(&slider, Qt::Key_Right);
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange) << "first press";
    // A held key repeats as pairs of a release and a press, both marked as repeats.
    for (int repeat = 1; repeat <= 3; ++repeat) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, {}, true);
        QApplication::sendEvent(&slider, &release);
        EXPECT_EQ(takeWaitingEvents(), kNothing) << "repeated release " << repeat;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, {}, true);
        QApplication::sendEvent(&slider, &press);
        EXPECT_EQ(takeWaitingEvents(), kOneSliderChange) << "repeated press " << repeat;
    }
    EXPECT_EQ(slider.value(), 4);
    QTest::keyRelease(&slider, Qt::Key_Right);
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange) << "the real release";
    // A key the slider does not take ends nothing.
    QTest::keyRelease(&slider, Qt::Key_A);
    EXPECT_EQ(takeWaitingEvents(), kNothing);
}

TEST_F(SliderNotifications, DraggingNotifiesEachMoveAndTheRelease) {
    QPoint thumb(4, 10);
    QTest::mousePress(&slider, Qt::LeftButton, {}, thumb);
    takeWaitingEvents();
    slider.setSliderPosition(2500); // what a move of the dragged thumb does
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange);
    slider.setSliderDown(false); // the thumb let go
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(takeWaitingEvents(), kOneSliderChange);
}

TEST(MainWindow, CloseRequestIsAnEventAndTheWindowStays) {
    takeWaitingEvents();
    platform::createMainWindow("Wegpunkte", "Strecke", 800, 530);
    platform::createSlider("Zugposition", 8, 500, 600, 20, 0, 10000);
    QWidget* window = QApplication::topLevelWidgets().value(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Wegpunkte");
    EXPECT_EQ(window->size(), QSize(800, 530));
    auto* slider = window->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->geometry(), QRect(8, 500, 600, 20));
    EXPECT_EQ(platform::sliderPosition(), 0);
    EXPECT_EQ(platform::sliderMaximum(), 10000);

    window->close();
    EXPECT_EQ(takeWaitingEvents(), std::vector<Event>{Event::CloseRequested});
    EXPECT_TRUE(window->isVisible());
    platform::destroyMainWindow();
}

// A fixed frame with a close button only, and a slider that keeps the
// toolkit's own steps.
TEST(MainWindow, CannotBeResizedAndItsSliderKeepsTheToolkitsSteps) {
    platform::createMainWindow("Wegpunkte", "Strecke", 800, 530);
    platform::createSlider("Zugposition", 8, 500, 600, 20, 0, 10000);
    QWidget* window = QApplication::topLevelWidgets().value(0);
    ASSERT_NE(window, nullptr);
    // Equal minimum and maximum sizes become the window manager's size hints.
    EXPECT_EQ(window->minimumSize(), QSize(800, 530));
    EXPECT_EQ(window->maximumSize(), QSize(800, 530));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    auto* slider = window->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    const QSlider untouched(Qt::Horizontal);
    EXPECT_EQ(slider->singleStep(), untouched.singleStep());
    EXPECT_EQ(slider->pageStep(), untouched.pageStep());
    EXPECT_EQ(slider->tickPosition(), untouched.tickPosition());
    EXPECT_EQ(slider->tickInterval(), untouched.tickInterval());
    platform::destroyMainWindow();
}

// What the box shows is read while it is open; then it is dismissed as a user
// does, with its one button.
TEST(MessageBox, ShowsTitleAndTextWithOneOkButtonAndNoIcon) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no modal message box";
        seen = true;
        EXPECT_EQ(box->windowTitle(), "Information");
        EXPECT_EQ(box->text(), QString::fromUtf8("Konnte Datei nicht öffnen zum Schreiben!"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(box->parentWidget() == nullptr) << "the box belongs to no window";
        box->button(QMessageBox::Ok)->click();
    });
    platform::showMessageBox("Information", "Konnte Datei nicht öffnen zum Schreiben!");
    EXPECT_TRUE(seen);
}

// Text through the backend, in a fresh drawing context and after the switch
// to transparent text: its glyph pixels in the colour, unsmoothed, anchored
// at the character cell's top-left corner; the rest of the cell white while
// the text is opaque and untouched once it is transparent; nothing beyond
// the cell.
class Text : public testing::TestWithParam<bool> {};

TEST_P(Text, SetsItsGlyphsInTheColourAndItsCellWhiteOnlyWhileOpaque) {
    const bool transparent = GetParam();
    platform::setTextRenderer(platform::qt::textRenderer());
    TestPicture picture;
    ASSERT_TRUE(platform::openDrawingContext());
    if (transparent)
        platform::useOutlinesAndTransparentText();
    platform::drawText(125, 150, "Zug 1", platform::kRed);
    platform::closeDrawingContext();

    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QRect cell(125, 150, metrics.horizontalAdvance("Zug 1"), metrics.height());
    const std::uint32_t background = transparent ? kUntouched : kWhitePixel;
    PixelSet red = pixelsOf(picture, kRedPixel);
    ASSERT_FALSE(red.empty());
    std::size_t other = 0;
    std::size_t outside = 0;
    std::size_t cellBackground = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t pixel = picture.pixel(x, y);
            if (!cell.contains(x, y)) {
                outside += pixel != kUntouched;
                continue;
            }
            other += pixel != kRedPixel && pixel != background;
            cellBackground += pixel == background;
        }
    EXPECT_EQ(other, 0u) << "smoothed pixels, or a background that does not belong";
    EXPECT_EQ(outside, 0u) << "pixels set beyond the cell";
    EXPECT_GT(cellBackground, 0u) << "no background in the cell";
    // The cell's top-left corner is the anchor: the ink starts where the
    // font's metrics put it from there, to the pixel, and stays in the cell.
    const QRect ink = metrics.tightBoundingRect("Zug 1").translated(125, 150 + metrics.ascent());
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (auto [x, y] : red) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, ink.left());
    EXPECT_EQ(top, ink.top());
    EXPECT_EQ(bottom, ink.bottom());
    EXPECT_LT(right, 125 + metrics.horizontalAdvance("Zug 1"));
    EXPECT_LT(bottom, 150 + metrics.height());
}

INSTANTIATE_TEST_SUITE_P(Background, Text, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Transparent" : "Opaque";
                         });

} // namespace
