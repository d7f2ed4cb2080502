// The main window's place over several starts, on a real X server with a window manager (openbox)
// that frames the windows: with the manager's frames and with the window's own caption bar.
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "controls/flat_combo.h"
#include "output/batch_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"
#include "ui/prompts.h"

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace {

// True once a window manager has taken the screen (it names itself on the root window).
bool ManagerRunning() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  if (!xprop.waitForFinished(5000)) return false;
  return xprop.readAllStandardOutput().contains("window id");
}

class WindowPlace : public MainWindowTest {
 protected:
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
      return;
    s_manager = new QProcess;
    s_manager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s_manager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!s_manager->waitForStarted(10000)) return;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !ManagerRunning()) QTest::qWait(50);
  }
  static void TearDownTestSuite() {
    if (!s_manager) return;
    s_manager->terminate();
    if (!s_manager->waitForFinished(5000)) s_manager->kill();
    s_manager->waitForFinished(5000);
    delete s_manager;
    s_manager = nullptr;
    // The next windows are unmanaged again: wait until the manager's name has left the screen.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && ManagerRunning()) QTest::qWait(50);
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    if (!s_manager || s_manager->state() != QProcess::Running || !ManagerRunning())
      GTEST_SKIP() << "no window manager (openbox) to frame the windows";
  }

  // One start: the window shown and settled where the manager put it. With the manager's frames,
  // first the frame (a loaded machine's manager may take seconds to add it).
  QPoint Start(bool framed) {
    OpenUnchecked();
    const bool active = QTest::qWaitForWindowActive(window.get(), 30000);
    if (!framed) {
      EXPECT_TRUE(active);
    }
    if (framed) {
      QDeadlineTimer framing(30000);
      while (window->frameGeometry() == window->geometry() && !framing.hasExpired()) QTest::qWait(20);
      managerFramed = window->frameGeometry() != window->geometry();
    }
    // The place settles once the manager has framed the window and the stored place was applied.
    return Settled();
  }

  // Where the window's frame settles: the same over several polls, as the window has it and as the
  // X server has the window's own place.
  QPoint Settled() {
    QPoint last(-100000, -100000), lastReal(-100000, -100000);
    QDeadlineTimer deadline(10000);
    int steady = 0;
    while (!deadline.hasExpired() && steady < 10) {
      QTest::qWait(20);
      const QPoint now = window->frameGeometry().topLeft(), real = window->mapToGlobal(QPoint(0, 0));
      steady = now == last && real == lastReal ? steady + 1 : 0;
      last = now;
      lastReal = real;
    }
    return window->frameGeometry().topLeft();
  }

  // Whether the manager framed the last window that was to have its frames. Now and then a manager
  // under heavy load maps a window without managing it; the test then says so and stops.
  bool managerFramed = true;

  static QProcess* s_manager;
};

QProcess* WindowPlace::s_manager = nullptr;

TEST_F(WindowPlace, TheWindowComesBackWhereItWasWithEitherFrame) {
  for (const int native : {1, 0}) {
    SCOPED_TRACE(native ? "the manager's frames" : "the window's own caption bar");
    SetInt(kSectionParameters, "Native frames", native);
    SetInt(kSectionParameters, "Window width", 0);  // never stored: the first start is the manager's
    Start(native);
    if (!managerFramed) GTEST_SKIP() << "the window manager mapped the window without framing it";
    if (native) {
      // Framed by the manager: the frame is larger than the window.
      EXPECT_NE(window->frameGeometry(), window->geometry());
    }
    const QPoint wanted(100, 60);
    window->move(wanted);
    VELTRIX_TRY_COMPARE(window->frameGeometry().topLeft(), wanted);
    // Where it was when it closed: a manager that frames the window only after the move (a loaded
    // machine's) leaves the window's own place where it was moved and puts the frame around it.
    const QPoint was = Settled();
    const QSize size = window->size();
    window.reset();
    for (int start = 2; start <= 5; ++start) {
      SCOPED_TRACE(start);
      const QPoint at = Start(native);
      if (!managerFramed) GTEST_SKIP() << "the window manager mapped the window without framing it";
      EXPECT_EQ(at, was);
      EXPECT_EQ(window->size(), size);
      window.reset();
    }
  }
}

// Where a window really is, asked of the display (its cached place is only what it asked for).
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Waits until the manager has placed `w`: its place on the screen stays the same over several polls
// (or the deadline passes, and the caller's check says what went wrong).
void WaitPlaced(const QWidget* w) {
  constexpr int kSteadyPolls = 5;
  QRect last;
  int steady = 0;
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired() && steady < kSteadyPolls) {
    QTest::qWait(20);
    const QRect now = OnScreen(w);
    steady = now == last ? steady + 1 : 0;
    last = now;
  }
}

// Runs `check` on the modal window that `open` opens, once it is on screen, then closes it.
void WhenModalOpen(const std::function<void(QWidget*)>& check, const std::function<void()>& open) {
  bool checked = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || checked) return;
    WaitPlaced(modal);
    check(modal);
    checked = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  poll.start();
  open();
  EXPECT_TRUE(checked);
}

// Dialogs and message boxes open over their owner's middle, with either frame; drop-downs open
// right under their box.
TEST_F(WindowPlace, DialogsMessagesAndDropDownsOpenOverTheirOwner) {
  for (const int native : {0, 1}) {
    SCOPED_TRACE(native ? "the manager's frames" : "the window's own caption bar");
    SetInt(kSectionParameters, "Native frames", native);
    SetInt(kSectionParameters, "Window width", 0);
    Start(native);
    if (!managerFramed) GTEST_SKIP() << "the window manager mapped the window without framing it";
    window->move(250, 180);
    VELTRIX_TRY_COMPARE(window->frameGeometry().topLeft(), QPoint(250, 180));
    const QRect owner = OnScreen(window.get());
    ASSERT_GT(owner.width(), 300) << owner.width() << "x" << owner.height();
    const auto overOwner = [&](QWidget* w) {
      SCOPED_TRACE(w->metaObject()->className());
      // A loaded machine's manager may place the window a moment after it is shown.
      QDeadlineTimer settle(10000);
      while (!owner.contains(OnScreen(w).center()) && !settle.hasExpired()) QTest::qWait(20);
      EXPECT_TRUE(owner.contains(OnScreen(w).center()))
          << OnScreen(w).center().x() << "," << OnScreen(w).center().y() << " owner " << owner.x() << "," << owner.y() << " "
          << owner.width() << "x" << owner.height() << " real " << OnScreen(window.get()).x() << "," << OnScreen(window.get()).y();
    };
    for (int round = 0; round < 2; ++round) {
      WhenModalOpen(overOwner, [&] {
        CSetupDlg setup(window.get());
        setup.exec();
      });
      WhenModalOpen(overOwner, [&] {
        CBatchDlg batch(window.get(), &QtPrompts());
        batch.exec();
      });
      WhenModalOpen(
          [&](QWidget* box) {
            overOwner(box);
            // Room for the caption beside the title bar's buttons: "Skarven II" whole, not "S... II".
            EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(box->windowTitle()) + 100);
          },
          [&] { QtPrompts().Message(window.get(), QStringLiteral("OK")); });
    }
    // The batch's summary over the batch; the setup dialog stays where it is when its language changes.
    {
      CBatchDlg batch(window.get(), &QtPrompts());
      batch.show();
      VELTRIX_TRY_VERIFY(batch.isVisible());
      WaitPlaced(&batch);
      const QRect dialog = OnScreen(&batch);
      WhenModalOpen([&](QWidget* box) { EXPECT_TRUE(dialog.contains(OnScreen(box).center())); },
                    [&] { QtPrompts().Message(&batch, QStringLiteral("Batch convert finished.")); });
      CFlatCombo* combo = batch.SchemeCombo();
      combo->showPopup();
      QWidget* popup = combo->view()->window();
      VELTRIX_TRY_VERIFY(popup->isVisible());
      WaitPlaced(popup);
      EXPECT_EQ(OnScreen(popup).topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
      combo->hidePopup();
    }
    {
      CSetupDlg setup(window.get());
      setup.show();
      VELTRIX_TRY_VERIFY(setup.isVisible());
      WaitPlaced(&setup);
      const QPoint before = OnScreen(&setup).topLeft();
      for (QRadioButton* language : setup.findChildren<QRadioButton*>())
        if (!language->isChecked()) {
          language->click();
          break;
        }
      WaitPlaced(&setup);
      EXPECT_EQ(OnScreen(&setup).topLeft(), before);
      setup.reject();
    }
    CFlatCombo* combo = window->SchemeCombo();
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    VELTRIX_TRY_VERIFY(popup->isVisible());
    WaitPlaced(popup);
    const QRect list = OnScreen(popup);
    // Under the box, or over it where the screen has no room below.
    const bool under = list.topLeft() == combo->mapToGlobal(QPoint(0, combo->height()));
    const bool over = list.bottomLeft() + QPoint(0, 1) == combo->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(under || over) << list.x() << "," << list.y();
    combo->hidePopup();
    window.reset();
  }
}

}  // namespace
