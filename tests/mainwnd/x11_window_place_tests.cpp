// The main window's place over several starts, on a real X server with a window manager (openbox)
// that frames the windows: with the manager's frames and with the window's own caption bar.
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"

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

  // One start: the window shown and settled where the manager put it.
  QPoint Start() {
    Open();
    // The place settles once the manager has framed the window and the stored place was applied.
    QPoint last(-100000, -100000);
    QDeadlineTimer deadline(10000);
    int steady = 0;
    while (!deadline.hasExpired() && steady < 10) {
      QTest::qWait(20);
      const QPoint now = window->frameGeometry().topLeft();
      steady = now == last ? steady + 1 : 0;
      last = now;
    }
    return window->frameGeometry().topLeft();
  }

  static QProcess* s_manager;
};

QProcess* WindowPlace::s_manager = nullptr;

TEST_F(WindowPlace, TheWindowComesBackWhereItWasWithEitherFrame) {
  for (const int native : {1, 0}) {
    SCOPED_TRACE(native ? "the manager's frames" : "the window's own caption bar");
    SetInt(kSectionParameters, "Native frames", native);
    SetInt(kSectionParameters, "Window width", 0);  // never stored: the first start is the manager's
    Start();
    if (native) {
      // Framed by the manager: the frame is larger than the window.
      EXPECT_NE(window->frameGeometry(), window->geometry());
    }
    const QPoint wanted(100, 60);
    window->move(wanted);
    VELTRIX_TRY_COMPARE(window->frameGeometry().topLeft(), wanted);
    const QSize size = window->size();
    window.reset();
    for (int start = 2; start <= 5; ++start) {
      SCOPED_TRACE(start);
      EXPECT_EQ(Start(), wanted);
      EXPECT_EQ(window->size(), size);
      window.reset();
    }
  }
}

}  // namespace
