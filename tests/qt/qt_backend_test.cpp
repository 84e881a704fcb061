#include "platform/backend.h"
#include "platform/drawing.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/qt/slider_notifications.h"
#include "platform/qt/text_renderer.h"
#include "support/test_picture.h"
#include "support/waiting_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>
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
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, {}, true);
    QApplication::sendEvent(&slider, &repeatedRelease);
    EXPECT_EQ(takeWaitingEvents(), kNothing);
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
    platform::createMainWindow("Wegpunkte", 800, 530);
    platform::createSlider(8, 500, 600, 20, 0, 10000);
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

// Text through the backend: only glyph pixels, all in the colour, anchored
// at the character cell's top-left corner; the cell's background only before
// the switch to transparent text.
TEST(Text, SetsOnlyItsGlyphPixelsInTheColour) {
    platform::setTextRenderer(platform::qt::textRenderer());
    TestPicture picture;
    ASSERT_TRUE(platform::openDrawingContext());
    platform::useOutlinesAndTransparentText();
    platform::drawText(125, 150, "Zug 1", platform::kRed);
    platform::closeDrawingContext();
    PixelSet red = pixelsOf(picture, kRedPixel);
    ASSERT_FALSE(red.empty());
    std::size_t other = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            std::uint32_t pixel = picture.pixel(x, y);
            other += pixel != kRedPixel && pixel != kUntouched;
        }
    EXPECT_EQ(other, 0u) << "no smoothed or background pixels";
    for (auto [x, y] : red) {
        EXPECT_GE(x, 125);
        EXPECT_GE(y, 150);
        EXPECT_LT(y, 150 + 16);
    }
    // The cell's top-left is the anchor: the glyphs start near its top and left.
    EXPECT_LE(red.begin()->first, 127);
}

} // namespace
