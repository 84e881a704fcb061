#include "platform/display_scaling.h"
#include "platform/event_queue.h"
#include "platform/main_window.h"
#include "platform/slider_notifications.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::Event;

std::vector<Event> takeAll() {
    std::vector<Event> events;
    Event event{};
    while (platform::takeWaitingEvent(event))
        events.push_back(event);
    return events;
}

const std::vector<Event> kOneChange{Event::SliderChanged};
const std::vector<Event> kNothing{};

class SliderNotifications : public testing::Test {
  protected:
    void SetUp() override {
        slider.setRange(0, 10000);
        slider.setGeometry(8, 500, 600, 20);
        platform::watchSliderNotifications(&slider);
        slider.show();
        takeAll();
    }
    QSlider slider{Qt::Horizontal};
};

TEST_F(SliderNotifications, ClickBesideTheThumbChangesOnPressAndEndsOnRelease) {
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(takeAll(), kOneChange);
    EXPECT_EQ(slider.value(), slider.pageStep());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(takeAll(), kOneChange);
}

TEST_F(SliderNotifications, EachKeyStepAndItsReleaseNotify) {
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageUp, Qt::Key_End, Qt::Key_End, Qt::Key_Home}) {
        QTest::keyPress(&slider, key);
        // Also a step at a limit, where the value stays.
        EXPECT_EQ(takeAll(), kOneChange) << "press " << key;
        QTest::keyRelease(&slider, key);
        EXPECT_EQ(takeAll(), kOneChange) << "release " << key;
    }
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(SliderNotifications, HeldKeyRepeatsStepsButEndsOnlyOnce) {
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, {}, true);
    QApplication::sendEvent(&slider, &repeatedRelease);
    EXPECT_EQ(takeAll(), kNothing);
    QTest::keyRelease(&slider, Qt::Key_A);
    EXPECT_EQ(takeAll(), kNothing);
}

TEST_F(SliderNotifications, DraggingNotifiesEachMoveAndTheRelease) {
    QPoint thumb(4, 10);
    QTest::mousePress(&slider, Qt::LeftButton, {}, thumb);
    takeAll();
    slider.setSliderPosition(2500); // what a move of the dragged thumb does
    EXPECT_EQ(takeAll(), kOneChange);
    slider.setSliderDown(false); // the thumb let go
    EXPECT_EQ(takeAll(), kOneChange);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(takeAll(), kOneChange);
}

TEST(EventQueue, SliderChangeWaitingLastSwallowsFurtherNotifications) {
    takeAll();
    platform::postSliderNotification();
    platform::postSliderNotification();
    EXPECT_EQ(takeAll(), kOneChange);

    platform::postSliderNotification();
    platform::postCloseRequest();
    platform::postSliderNotification();
    platform::postSliderNotification();
    EXPECT_EQ(takeAll(), (std::vector<Event>{Event::SliderChanged, Event::CloseRequested,
                                             Event::SliderChanged}));
}

TEST(MainWindow, CloseRequestIsAnEventAndTheWindowStays) {
    takeAll();
    platform::createMainWindow("Wegpunkte", 800, 530);
    platform::createPositionSlider(8, 500, 600, 20, 0, 10000);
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
    EXPECT_EQ(takeAll(), std::vector<Event>{Event::CloseRequested});
    EXPECT_TRUE(window->isVisible());
    platform::destroyMainWindow();
}

TEST(DisplayScaling, ConvertsAndRoundsHalvesAwayFromZero) {
    EXPECT_EQ(platform::toDevicePixels(800, 144), 1200);
    EXPECT_EQ(platform::toDevicePixels(530, 144), 795);
    EXPECT_EQ(platform::toDevicePixels(8, 144), 12);
    EXPECT_EQ(platform::toDevicePixels(20, 144), 30);
    EXPECT_EQ(platform::toDevicePixels(1, 144), 2); // 1.5
    EXPECT_EQ(platform::toDevicePixels(1, 48), 1);  // 0.5
    EXPECT_EQ(platform::toDevicePixels(3, 120), 4); // 3.75
    EXPECT_EQ(platform::toDevicePixels(530, 96), 530);
}

TEST(DisplayScaling, CentresAndKeepsLargeWindowsOnTheScreen) {
    EXPECT_EQ(platform::centredOrigin(1280, 800), 240);
    EXPECT_EQ(platform::centredOrigin(1024, 530), 247);
    EXPECT_EQ(platform::centredOrigin(1281, 800), 240);
    EXPECT_EQ(platform::centredOrigin(700, 800), 0);
}

} // namespace
