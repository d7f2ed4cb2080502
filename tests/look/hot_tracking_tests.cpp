// Hot tracking of the icon buttons, the flat combo boxes and the toolbar, driven by synthetic mouse
// events, and what each paints in every state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/toolbar_ex.h"
#include "mainwnd/main_ids.h"
#include "ui/control_ids.h"
#include "tests/support/gui_wait.h"

namespace {

// A filled square lets a test tell from a single pixel which icon was painted and where its edge
// lies. The default side of 32 matches the size given to the icon buttons; the toolbar tests pass
// 16.
QIcon Solid(const QColor& colour, int side = 32) {
  QPixmap pixmap(side, side);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

// A palette whose 3-D colours are all different, so that every frame line can be told apart.
QPalette Distinct() {
  QPalette p = QApplication::palette();
  // All three groups get the same colours, so the expected values hold whether the window is
  // active, has lost its activation, or the control is disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Button, QColor(192, 192, 192));
    p.setColor(g, QPalette::Light, QColor(255, 255, 255));
    p.setColor(g, QPalette::Midlight, QColor(223, 223, 223));
    p.setColor(g, QPalette::Dark, QColor(128, 128, 128));
    p.setColor(g, QPalette::Shadow, QColor(0, 0, 0));
  }
  return p;
}

// These repeat the values set in Distinct() and must change together with them. The midlight
// value, 223, has no constant and is written out where the classic border is checked.
const QColor kFace(192, 192, 192), kLight(255, 255, 255), kDark(128, 128, 128), kBlack(0, 0, 0);

// Renders the widget anew on each call, so the result reflects its state at that moment and no
// paint event has to be awaited. Negative coordinates count from the right and bottom edges: on a
// button 120 wide, x = -1 reads column 119.
QColor Pixel(QWidget* widget, int x, int y) {
  const QImage image = widget->grab().toImage();
  return image.pixelColor(x < 0 ? image.width() + x : x, y < 0 ? image.height() + y : y);
}

// Returns void because the ASSERT macros can only be used in a function without a result.
void Activate(QWidget& window) {
  // A known pointer, whatever an earlier test left: away from where the window opens, so that it
  // opens with nothing under the mouse and the test's own moves enter and leave its controls.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    QCursor::setPos(screen->geometry().bottomRight());
  QCoreApplication::processEvents();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Activation is granted by the window system and may arrive later, so the request is followed by
  // a wait. The hover tests depend on it, as a button in an inactive window stays cold.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Two buttons side by side with a label below as neutral ground for the pointer. The window is the
// parent of all three and deletes them, so the raw pointers are valid as long as the struct lives.
struct ButtonWindow {
  ButtonWindow() {
    window.setPalette(Distinct());
    window.resize(300, 120);
    button = new CIconButton(QStringLiteral("Recode"), &window);
    // The hot icon comes first and the plain one second; the colour checks for red and dark grey
    // rely on this order.
    button->SetIcons(hot, plain, 32, 32);
    button->setGeometry(10, 10, 120, 40);
    other = new CIconButton(QStringLiteral("Other"), &window);
    other->setGeometry(150, 10, 120, 40);
    empty = new QLabel(&window);
    empty->setGeometry(10, 70, 200, 40);
  }
  QWidget window;
  // Default member initialisers run before the constructor's body, so both icons exist when
  // SetIcons is called there.
  const QIcon hot = Solid(Qt::red), plain = Solid(Qt::darkGray);
  CIconButton* button;
  CIconButton* other;
  QLabel* empty;
};

TEST(IconButtonLook, HoverInTheActiveWindowRaisesTheFrameAndTakesTheFocus) {
  ButtonWindow w;
  Activate(w.window);
  QTest::mouseMove(w.empty, QPoint(5, 5));
  // The focus starts on the neighbour, so that finding it on the first button later proves that
  // the hover moved it.
  w.other->setFocus();
  EXPECT_EQ(Pixel(w.button, 0, 0), kFace);  // flat: no frame while cold
  QTest::mouseMove(w.button, QPoint(60, 20));
  VELTRIX_TRY_VERIFY(w.button->IsHot());
  EXPECT_TRUE(w.button->hasFocus());
  // Copies of a QIcon share their cache key, so equal keys mean that the button carries this very
  // icon and not just a similar one.
  EXPECT_EQ(w.button->icon().cacheKey(), w.hot.cacheKey());
  EXPECT_EQ(Pixel(w.button, 0, 0), kLight);
  EXPECT_EQ(Pixel(w.button, -1, -1), kDark);
  EXPECT_EQ(Pixel(w.button, 3 + 16, 20), QColor(Qt::red));  // the first icon, 3 pixels from the left

  QTest::mouseMove(w.empty, QPoint(5, 5));
  VELTRIX_TRY_VERIFY(!w.button->IsHot());
  EXPECT_EQ(Pixel(w.button, 0, 0), kFace);
  EXPECT_EQ(Pixel(w.button, 3 + 16, 20), QColor(Qt::darkGray));
}

TEST(IconButtonLook, AnInactiveWindowsButtonStaysCold) {
  ButtonWindow w;
  Activate(w.window);
  QWidget front;
  front.resize(50, 50);
  // Showing and activating a second window takes the activation from the first, while the button
  // under test stays visible.
  Activate(front);
  ASSERT_FALSE(w.window.isActiveWindow());
  QTest::mouseMove(w.button, QPoint(60, 20));
  // The second move goes to another point, so the button is tried with a move inside it as well as
  // with the one that enters it.
  QTest::mouseMove(w.button, QPoint(61, 21));
  EXPECT_FALSE(w.button->IsHot());
  EXPECT_FALSE(w.button->hasFocus());
  EXPECT_EQ(Pixel(w.button, 0, 0), kFace);
  EXPECT_EQ(w.button->icon().cacheKey(), w.plain.cacheKey());
}

TEST(IconButtonLook, LosingActivationOrFocusEndsTheHotState) {
  ButtonWindow w;
  Activate(w.window);
  QTest::mouseMove(w.button, QPoint(60, 20));
  VELTRIX_TRY_VERIFY(w.button->IsHot());
  w.other->setFocus();
  // Read at once, without a wait: losing the focus has to end the hot state within the setFocus
  // call. Losing activation, further down, goes through the window system and is waited for.
  EXPECT_FALSE(w.button->IsHot());

  // The pointer has been over the button all the time, so it first leaves and then enters again to
  // make the button hot a second time.
  QTest::mouseMove(w.empty, QPoint(5, 5));
  QTest::mouseMove(w.button, QPoint(60, 20));
  VELTRIX_TRY_VERIFY(w.button->IsHot());
  QWidget front;
  front.resize(50, 50);
  Activate(front);
  VELTRIX_TRY_VERIFY(!w.button->IsHot());
}

TEST(IconButtonLook, PressedShowsTheSunkenFrameAndShiftsTheIcon) {
  ButtonWindow w;
  Activate(w.window);
  QTest::mouseMove(w.button, QPoint(60, 20));
  VELTRIX_TRY_VERIFY(w.button->IsHot());
  QTest::mousePress(w.button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
  ASSERT_TRUE(w.button->isDown());
  // Pressing swaps the two frame colours of the hot state: dark is now at the top left and light
  // at the bottom right.
  EXPECT_EQ(Pixel(w.button, 0, 0), kDark);
  EXPECT_EQ(Pixel(w.button, -1, -1), kLight);
  // The icon's left edge moved one pixel right.
  EXPECT_EQ(Pixel(w.button, 3, 20), kFace);
  EXPECT_EQ(Pixel(w.button, 4, 20), QColor(Qt::red));
  QTest::mouseRelease(w.button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
  EXPECT_EQ(Pixel(w.button, 3, 20), QColor(Qt::red));
}

TEST(IconButtonLook, ClassicButtonHasTheThreeDimensionalBorderAndNoHotState) {
  ButtonWindow w;
  w.button->SetFlatLook(false);
  Activate(w.window);
  QTest::mouseMove(w.button, QPoint(60, 20));
  EXPECT_FALSE(w.button->IsHot());
  // The focus is moved away first, since a focused classic button paints black in the corner pixel
  // checked next.
  w.other->setFocus();
  EXPECT_EQ(Pixel(w.button, 0, 0), kLight);
  EXPECT_EQ(Pixel(w.button, -1, -1), kBlack);
  // The border is two pixels thick: light outside and midlight inside at the top left, black
  // outside and dark inside at the bottom right.
  EXPECT_EQ(Pixel(w.button, 1, 1), QColor(223, 223, 223));
  EXPECT_EQ(Pixel(w.button, -2, -2), kDark);
  w.button->setFocus();
  EXPECT_EQ(Pixel(w.button, 0, 0), kBlack);  // the focused classic button's black frame
}

TEST(IconButtonLook, IconAboveTheTextAndIconAlone) {
  ButtonWindow w;
  w.button->setGeometry(10, 10, 80, 70);
  w.button->SetIconPlacement(1);
  Activate(w.window);
  // A known pointer, whatever an earlier test left: over the button, then below it (the grown button
  // covers the top of the empty label), so the button is cold.
  QTest::mouseMove(w.button, QPoint(40, 35));
  VELTRIX_TRY_VERIFY(w.button->IsHot());
  // Point (5, 30) of the label lies at y = 100 in the window, below the button, which starts at 10
  // and is now 70 high.
  QTest::mouseMove(w.empty, QPoint(5, 30));
  VELTRIX_TRY_VERIFY(!w.button->IsHot());
  ASSERT_FALSE(w.button->IsHot());
  EXPECT_EQ(Pixel(w.button, 40, 3 + 16), QColor(Qt::darkGray));  // centred across, 3 pixels from the top
  EXPECT_EQ(Pixel(w.button, 40, 1), kFace);
  w.button->SetShowText(false);
  EXPECT_EQ(Pixel(w.button, 40, 35), QColor(Qt::darkGray));  // centred both ways
  // Without text the 32-pixel icon is centred in the height of 70, so it starts at (70 - 32) / 2 =
  // 19. Row 3, where it began while the text was shown, is bare face colour again.
  EXPECT_EQ(Pixel(w.button, 40, 3), kFace);
}

// Two boxes of the same size, at x = 10 and x = 200, so that the pointer can jump from one to the
// other, and a label below them to leave both.
struct ComboWindow {
  ComboWindow() {
    window.setPalette(Distinct());
    window.resize(400, 100);
    for (int i = 0; i < 2; ++i) {
      combos[i] = new CFlatCombo(&window);
      combos[i]->addItems({QStringLiteral("Auto"), QStringLiteral("Koi->Win")});
      combos[i]->setGeometry(10 + 190 * i, 10, 150, 24);
    }
    empty = new QLabel(&window);
    empty->setGeometry(10, 50, 300, 40);
  }
  int Raised() const {
    int n = 0;
    // Each comparison adds 1 or 0, so the sum is the number of boxes raised at this moment.
    for (CFlatCombo* c : combos) n += c->CurrentLook() == CFlatCombo::Look::Raised;
    return n;
  }
  QWidget window;
  CFlatCombo* combos[2];
  QLabel* empty;
};

TEST(FlatComboLook, HoverRaisesTheButtonAndLeavingFlattensIt) {
  ComboWindow w;
  Activate(w.window);
  QTest::mouseMove(w.empty, QPoint(5, 5));
  CFlatCombo* combo = w.combos[0];
  VELTRIX_TRY_COMPARE(combo->CurrentLook(), CFlatCombo::Look::Flat);
  // The drop button inside the box, leaving two columns free on the right and one row above and
  // below. For a box of 150 by 24 its last column is 147 and its last row 22, which are what
  // right() and bottom() return.
  const QRect button(combo->width() - 2 - CFlatCombo::kButtonWidth, 1, CFlatCombo::kButtonWidth, combo->height() - 2);
  EXPECT_EQ(combo->CurrentLook(), CFlatCombo::Look::Flat);
  EXPECT_EQ(Pixel(combo, 0, 0), kFace);
  EXPECT_EQ(Pixel(combo, button.left(), button.top()), kLight);  // flat: highlight frames
  EXPECT_EQ(Pixel(combo, button.right(), button.bottom()), kLight);

  QTest::mouseMove(combo, QPoint(40, 12));
  VELTRIX_TRY_COMPARE(combo->CurrentLook(), CFlatCombo::Look::Raised);
  // The flag is static and shared by all boxes of the process, so it is asked of the class and not
  // of this box.
  EXPECT_TRUE(CFlatCombo::HotFlag());
  EXPECT_EQ(Pixel(combo, 0, 0), kDark);  // the outer frame sinks
  EXPECT_EQ(Pixel(combo, -1, -1), kLight);
  EXPECT_EQ(Pixel(combo, button.left(), button.top()), kLight);
  EXPECT_EQ(Pixel(combo, button.right(), button.bottom()), kDark);

  QTest::mouseMove(w.empty, QPoint(5, 5));
  VELTRIX_TRY_COMPARE(combo->CurrentLook(), CFlatCombo::Look::Flat);
  EXPECT_FALSE(CFlatCombo::HotFlag());
  EXPECT_EQ(Pixel(combo, 0, 0), kFace);
}

TEST(FlatComboLook, QuickMoveBetweenBoxesLeavesAtMostOneRaised) {
  ComboWindow w;
  Activate(w.window);
  for (int round = 0; round < 4; ++round) {
    // Even rounds go from the second box to the first, odd rounds back, so each direction is tried
    // twice.
    CFlatCombo* to = w.combos[round % 2];
    CFlatCombo* from = w.combos[1 - round % 2];
    QTest::mouseMove(from, QPoint(40, 12));
    QTest::mouseMove(to, QPoint(40, 12));  // straight over, no tick in between
    const QDeadlineTimer deadline(5000);
    while (to->CurrentLook() != CFlatCombo::Look::Raised && !deadline.hasExpired()) {
      // Checked on every pass between short slices of event handling, so that two boxes raised
      // together for a moment are noticed too. Waiting for the final state alone would miss that.
      ASSERT_LE(w.Raised(), 1);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(to->CurrentLook(), CFlatCombo::Look::Raised);
    EXPECT_EQ(from->CurrentLook(), CFlatCombo::Look::Flat);
    EXPECT_EQ(w.Raised(), 1);
  }
  QTest::mouseMove(w.empty, QPoint(5, 5));
  VELTRIX_TRY_COMPARE(w.Raised(), 0);
}

TEST(FlatComboLook, DisabledBoxNeverRaisesOrPresses) {
  ComboWindow w;
  w.combos[0]->setEnabled(false);
  Activate(w.window);
  QTest::mouseMove(w.combos[0], QPoint(40, 12));
  QTest::mousePress(w.combos[0], Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
  QTest::mouseRelease(w.combos[0], Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
  // The enabled neighbour rises meanwhile, so the timers have had their ticks.
  QTest::mouseMove(w.combos[1], QPoint(40, 12));
  VELTRIX_TRY_COMPARE(w.combos[1]->CurrentLook(), CFlatCombo::Look::Raised);
  EXPECT_EQ(w.combos[0]->CurrentLook(), CFlatCombo::Look::Flat);
  // The left edge of the drop button, computed as in the hover test. At half height a button frame
  // would show here as a vertical line, as it does on the raised neighbour.
  const int buttonLeft = w.combos[0]->width() - 2 - CFlatCombo::kButtonWidth;
  EXPECT_EQ(Pixel(w.combos[0], buttonLeft, 12), kFace);  // no button frames at all
  EXPECT_EQ(Pixel(w.combos[1], w.combos[1]->width() - 2 - CFlatCombo::kButtonWidth, 12), kLight);
  EXPECT_EQ(Pixel(w.combos[0], 1, 1), kLight);                         // the disabled inner frame
}

// A box that is hidden or goes while it is raised lets the shared flag go: a box rises only while
// the flag is free, so otherwise no box of the process would rise again.
TEST(FlatComboLook, ABoxHiddenOrGoneWhileRaisedLetsTheFlagGo) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    // Held by pointer so that the test can destroy the window and its boxes at a chosen point
    // while one is raised.
    auto w = std::make_unique<ComboWindow>();
    Activate(w->window);
    QTest::mouseMove(w->empty, QPoint(5, 5));
    QTest::mouseMove(w->combos[0], QPoint(40, 12));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->combos[0]->CurrentLook() == CFlatCombo::Look::Raised; }));
    ASSERT_TRUE(CFlatCombo::HotFlag());
    if (destroy) {
      // The boxes are gone after this, so only the static flag may still be asked.
      w.reset();
    } else {
      w->window.hide();
      EXPECT_EQ(w->combos[0]->CurrentLook(), CFlatCombo::Look::Flat);
    }
    EXPECT_FALSE(CFlatCombo::HotFlag());
    QCoreApplication::processEvents();  // no tick takes it again
    EXPECT_FALSE(CFlatCombo::HotFlag());
  }
}

TEST(FlatComboLook, PressingShowsThePressedButton) {
  ComboWindow w;
  Activate(w.window);
  CFlatCombo* combo = w.combos[0];
  QTest::mouseMove(combo, QPoint(40, 12));
  VELTRIX_TRY_COMPARE(combo->CurrentLook(), CFlatCombo::Look::Raised);
  ASSERT_EQ(combo->CurrentLook(), CFlatCombo::Look::Raised);
  QTest::mousePress(combo, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
  VELTRIX_TRY_COMPARE(combo->CurrentLook(), CFlatCombo::Look::Pressed);
  ASSERT_EQ(combo->CurrentLook(), CFlatCombo::Look::Pressed);
  // A pressed box no longer holds the shared flag, although the pointer is still over it.
  EXPECT_FALSE(CFlatCombo::HotFlag());
  combo->hidePopup();
  EXPECT_EQ(combo->CurrentLook(), CFlatCombo::Look::Flat);
  // The button comes up again, or every later move of the process would be a drag.
  QTest::mouseRelease(w.empty, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(QApplication::mouseButtons() & Qt::LeftButton);
}

struct ToolBarWindow {
  ToolBarWindow() {
    window.setPalette(Distinct());
    window.resize(300, 80);
    bar = new CToolBarEx(&window);
    bar->AddButton(cmd::kFromFile, Solid(Qt::blue, 16), QStringLiteral("From file"));
    bar->AddButton(cmd::kFromClipboard, Solid(Qt::blue, 16), QStringLiteral("From clipboard"));
    bar->AddSeparator();
    bar->AddButton(cmd::kCheckUpdates, Solid(Qt::blue, 16), QStringLiteral("Check the new versions"));
    bar->SetButtonEnabled(cmd::kCheckUpdates, false);
    bar->setGeometry(0, 0, 300, 30);
    empty = new QLabel(&window);
    empty->setGeometry(10, 40, 200, 30);
  }
  // Finds the button by the object name that belongs to its command; findChild returns null when
  // no child has that name.
  QToolButton* Button(int command) const { return bar->findChild<QToolButton*>(ControlName(command)); }
  QWidget window;
  CToolBarEx* bar;
  QLabel* empty;
};

TEST(ToolBarLook, ButtonUnderTheMouseIsFramedAndFollowsIt) {
  ToolBarWindow w;
  Activate(w.window);
  QToolButton* first = w.Button(cmd::kFromFile);
  QToolButton* second = w.Button(cmd::kFromClipboard);
  ASSERT_NE(first, nullptr);
  QTest::mouseMove(w.empty, QPoint(5, 5));
  // A hot command of 0 stands for no hot button.
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), 0);
  EXPECT_GE(first->x(), CToolBarEx::kGripperWidth);  // room for the gripper
  EXPECT_EQ(w.bar->HotCommand(), 0);
  EXPECT_EQ(Pixel(first, 0, 0), kFace);

  QTest::mouseMove(first, first->rect().center());
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), cmd::kFromFile);
  EXPECT_EQ(Pixel(first, 0, 0), kLight);
  EXPECT_EQ(Pixel(first, -1, -1), kDark);
  const QPoint image((first->width() - 16) / 2, (first->height() - 16) / 2);
  EXPECT_EQ(Pixel(first, image.x(), image.y()), QColor(Qt::blue));

  // Straight from one button to the next without touching the label: the first has to lose its
  // frame as the second gains it.
  QTest::mouseMove(second, second->rect().center());
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), cmd::kFromClipboard);
  EXPECT_EQ(Pixel(first, 0, 0), kFace);
  EXPECT_EQ(Pixel(second, 0, 0), kLight);

  // A disabled button never becomes hot; leaving the bar clears it.
  QTest::mouseMove(w.Button(cmd::kCheckUpdates), w.Button(cmd::kCheckUpdates)->rect().center());
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), 0);
  QTest::mouseMove(second, second->rect().center());
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), cmd::kFromClipboard);
  QTest::mouseMove(w.empty, QPoint(5, 5));
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), 0);
  EXPECT_EQ(Pixel(second, 0, 0), kFace);
}

TEST(ToolBarLook, PressedButtonSinksAndDisabledImageIsEmbossed) {
  ToolBarWindow w;
  Activate(w.window);
  QToolButton* first = w.Button(cmd::kFromFile);
  QTest::mouseMove(first, first->rect().center());
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), cmd::kFromFile);
  QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
  EXPECT_EQ(Pixel(first, 0, 0), kDark);
  EXPECT_EQ(Pixel(first, -1, -1), kLight);
  const QPoint image((first->width() - 16) / 2, (first->height() - 16) / 2);
  EXPECT_EQ(Pixel(first, image.x() + 1, image.y() + 1), QColor(Qt::blue));  // one pixel right and down
  QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());

  QToolButton* disabled = w.Button(cmd::kCheckUpdates);
  // The offset was computed from the first button, so this relies on both buttons having the same
  // size.
  EXPECT_EQ(Pixel(disabled, image.x() + 5, image.y() + 5), kDark);      // the shadow copy on top
  // The image covers offsets 0 to 15, so offset 16 is just outside it and can only be painted by
  // the copy drawn one pixel right and down.
  EXPECT_EQ(Pixel(disabled, image.x() + 16, image.y() + 16), kLight);   // the highlight copy peeks out
  EXPECT_EQ(Pixel(disabled, 0, 0), kFace);

  // Saving does not create missing folders, so the target folder is made first.
  QDir().mkpath(QStringLiteral(VELTRIX_SCREENSHOT_DIR));
  QTest::mouseMove(first, first->rect().center());
  VELTRIX_TRY_COMPARE(w.bar->HotCommand(), cmd::kFromFile);
  EXPECT_TRUE(w.window.grab().save(QStringLiteral(VELTRIX_SCREENSHOT_DIR "/toolbar_hot.png")));
}

}  // namespace
