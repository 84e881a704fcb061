#include "platform/backend.h"
#include "platform/drawing.h"
#include "platform/event_queue.h"
#include "platform/picture.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/slider_notifications.h"
#include "platform/qt/text_renderer.h"
#include "support/test_picture.h"
#include "support/waiting_events.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVersionNumber>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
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

// What assistive technology reads of the window: roles, names, the
// description, and the children from the top of the stack down; and a value
// it sets, taken as a key.
class Accessible : public testing::Test {
  protected:
    void SetUp() override {
        platform::createMainWindow("Wegpunkte", "Strecke", 800, 530);
        platform::createSlider("Zugposition", 8, 500, 600, 20, 0, 10000);
        window = QApplication::topLevelWidgets().value(0);
        ASSERT_NE(window, nullptr);
        takeWaitingEvents();
    }
    void TearDown() override { platform::destroyMainWindow(); }

    QAccessibleInterface* slider() {
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
        return frame != nullptr ? frame->child(1) : nullptr;
    }

    QWidget* window = nullptr;
};

TEST_F(Accessible, WindowListsThePictureAboveTheSliderFirstWithRolesNamesAndDescription) {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Wegpunkte");
    ASSERT_EQ(frame->childCount(), 2);
    QAccessibleInterface* picture = frame->child(0);
    QAccessibleInterface* slider = frame->child(1);
    ASSERT_TRUE(picture != nullptr && slider != nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name).toStdString(), "Strecke");
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name).toStdString(), "Zugposition");
    EXPECT_EQ(frame->indexOfChild(picture), 0);
    EXPECT_EQ(frame->indexOfChild(slider), 1);
    EXPECT_EQ(slider->parent()->object(), window);
    // The picture stays above the slider on the screen: last in the stack.
    EXPECT_EQ(window->children().last(), picture->object());

    platform::setSliderDescription("Zug 1 an Wegpunkt 4 von 4");
    EXPECT_EQ(slider->text(QAccessible::Description), "Zug 1 an Wegpunkt 4 von 4");
}

struct SetValue {
    const char* what;
    QVariant value;
    int position; // -1: refused, nothing changes
};

void PrintTo(const SetValue& set, std::ostream* out) {
    *out << set.what;
}

class ValueSetByAssistiveTechnology : public Accessible,
                                      public testing::WithParamInterface<SetValue> {};

TEST_P(ValueSetByAssistiveTechnology, MovesTheThumbWithOneNotificationOrChangesNothing) {
    auto* value = static_cast<QAccessibleValueInterface*>(
        slider()->interface_cast(QAccessible::ValueInterface));
    ASSERT_NE(value, nullptr);
    value->setCurrentValue(QVariant(1234));
    ASSERT_EQ(takeWaitingEvents(), kOneSliderChange);

    value->setCurrentValue(GetParam().value);
    if (GetParam().position < 0) {
        EXPECT_EQ(platform::sliderPosition(), 1234);
        EXPECT_EQ(takeWaitingEvents(), kNothing);
    } else {
        EXPECT_EQ(platform::sliderPosition(), GetParam().position);
        EXPECT_EQ(value->currentValue().toInt(), GetParam().position);
        EXPECT_EQ(takeWaitingEvents(), kOneSliderChange) << "as a key gives";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueSetByAssistiveTechnology,
    testing::Values(SetValue{"End", QVariant(10000.0), 10000},
                    SetValue{"Unchanged", QVariant(1234.0), 1234},
                    SetValue{"Fraction", QVariant(2500.5), 2501},
                    SetValue{"BeyondTheEnd", QVariant(1e9), 10000},
                    SetValue{"BelowTheStart", QVariant(-3.0), 0},
                    SetValue{"NotANumber", QVariant(std::numeric_limits<double>::quiet_NaN()), -1},
                    SetValue{"Text", QVariant(QString(" 7000 ")), 7000},
                    SetValue{"NoNumberText", QVariant(QString("Ende")), -1},
                    SetValue{"NoValue", QVariant(), -1}),
    [](const testing::TestParamInfo<SetValue>& info) { return std::string(info.param.what); });

// Which of Qt's internals the program uses, by Qt's version: the internal
// path taken on a Qt that needs none fails here.
TEST(QtAccessibilityGaps, OnlyQtBefore68NeedsTheProgramsOwnPaths) {
    struct Case {
        QVersionNumber qt;
        bool gaps;
    };
    for (const Case& c : {Case{{6, 4, 2}, true}, Case{{6, 7, 3}, true}, Case{{6, 8, 0}, false},
                          Case{{6, 8, 2}, false}, Case{{6, 11, 0}, false}, Case{{7, 0}, false}}) {
        const platform::qt::QtAccessibilityGaps gaps = platform::qt::qtAccessibilityGaps(c.qt);
        EXPECT_EQ(gaps.followsNoSwitch, c.gaps)
            << "following the switch on Qt " << c.qt.toString().toStdString();
        EXPECT_EQ(gaps.descriptionEventWithoutText, c.gaps)
            << "the description event on Qt " << c.qt.toString().toStdString();
    }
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
