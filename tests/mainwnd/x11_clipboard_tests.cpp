// The clipboard viewer on a real X server: xclip is the other program, the X clipboard reports its
// changes asynchronously, and our own writes come back as change notices that must be ignored.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QScreen>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/faithful/detection.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"
#include "tests/mainwnd/x11_session.h"
#include "ui/clipboard.h"
#include "ui/text.h"

extern XvfbSession* g_xvfb;

namespace {

using X11Clipboard = MainWindowTest;

// What another program shows for the KOI8-R letter read as Windows-1251, as UTF-8.
QByteArray GarbledUtf8() { return FromCp1251(Koi8Text()).toUtf8(); }

TEST_F(X11Clipboard, CopiedGarbledTextIsLoadedAndRepaired) {
  Open();
  ASSERT_TRUE(XclipPut(GarbledUtf8()));
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(window->SourceLength() > 0, 20000);
  EXPECT_FALSE(window->SourceIsFile());
  EXPECT_EQ(window->SourceText(), GarbledUtf8().toStdString());
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(VariantOfLine(List()->Line(0)), "kw ");
}

TEST_F(X11Clipboard, TextCopiedDuringARunIsNotLoaded) {
  // Many listed variants make a long run: every insertion waits for this thread.
  SetInt(kSectionRecoding, "Precision", 0);
  SetInt(kSectionRecoding, "Total Show", 999);
  const QString path = WriteSource("koi8.txt", Koi8Text());
  Open({path});
  ASSERT_TRUE(window->IsRunning());
  std::vector<bool> runningAtChange;
  QObject::connect(&Clipboard::Instance(), &Clipboard::Changed, window.get(),
                   [&] { runningAtChange.push_back(window->IsRunning()); });
  // The worker cannot finish while this thread does not serve its insertions.
  ASSERT_TRUE(XclipPut(QByteArray("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 copied during the run")));
  ASSERT_TRUE(WaitRunOver());
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(!runningAtChange.empty(), 20000);
  ASSERT_TRUE(runningAtChange.front()) << "the change was seen after the run: nothing was tested";
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->SourceIsFile());
  EXPECT_EQ(window->SourceText(), Koi8Text());
  EXPECT_FALSE(window->IsRunning());
}

TEST_F(X11Clipboard, OurOwnWriteComesBackAsANoticeAndIsNotLoaded) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ClickLine(0);
  ASSERT_TRUE(Enabled(cmd::kToClipboard));
  QSignalSpy changes(&Clipboard::Instance(), &Clipboard::Changed);
  EXPECT_TRUE(window->Trigger(cmd::kToClipboard));
  EXPECT_EQ(window->ViewerState(), 1);
  // The X server tells us about our own write later, when the marker value 2 is long gone.
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(changes.count() >= 1, 20000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_TRUE(window->SourceIsFile());
  EXPECT_EQ(window->SourceText(), Koi8Text());
  // Another program reads the repaired text from us.
  EXPECT_EQ(QString::fromUtf8(XclipGet()), RussianText());
}

// UTF-8 read as Windows-1251, as a terminal or an editor shows it ("РџСЂРёРІРµС‚, РјРёСЂ..."), copied by
// another program: the best line gives the original back to that program.
TEST_F(X11Clipboard, Utf8ReadAsWindows1251IsRepairedBackToTheOriginal) {
  SetInt(kSectionRecoding, "Smart detection", 1);
  const QString original = QString::fromUtf8("Привет, мир! Сегодня мы снова пишем письма друзьям.");
  const QByteArray garbled = FromCp1251(original.toUtf8().toStdString()).toUtf8();
  ASSERT_TRUE(garbled.startsWith("\xd0\xa0\xd1\x9f\xd0\xa1\xd0\x82"));  // "РџСЂ"
  Open();
  ASSERT_TRUE(XclipPut(garbled));
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(window->SourceLength() > 0, 20000);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  ClickLine(0);
  ASSERT_TRUE(Enabled(cmd::kToClipboard));
  ASSERT_TRUE(window->Trigger(cmd::kToClipboard));
  EXPECT_EQ(QString::fromUtf8(XclipGet()), original);
}

TEST_F(X11Clipboard, CorrectRussianCopiedIsReportedCorrect) {
  SetInt(kSectionRecoding, "Smart detection", 1);
  Open();
  ASSERT_TRUE(XclipPut(QByteArray("Это обычный русский текст, он не испорчен.")));
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(window->SourceLength() > 0, 20000);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("The text is correct as it stands"));
  EXPECT_FALSE(window->IsCommandEnabled(cmd::kToClipboard));
}

// The real program: xclip copies the garbled text, the program repairs it, and its "To clipboard"
// (Ctrl+C on the best line) gives the repaired text back to xclip.
class RealProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
  }

  static bool Run(const QStringList& arguments, QByteArray* out = nullptr, int timeoutMs = 20000) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
      tool.kill();
      tool.waitForFinished(1000);
      return false;
    }
    if (out) *out = tool.readAllStandardOutput().trimmed();
    return tool.exitCode() == 0;
  }

  QTemporaryDir config;
  QProcess program;
};

TEST_F(RealProgram, RepairsWhatXclipCopied) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_TRUE(config.isValid());
  {
    // The program's settings: the search as the window's rules describe it.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    SetRegistryKey("Tarnwick Labs");
    SetProfileFromProgram(VELTRIX_PROGRAM);
    ASSERT_TRUE(WriteIntSetting(kSectionRecoding, "Smart detection", 0));
    qputenv("XDG_CONFIG_HOME", saved);
  }
  ASSERT_TRUE(XclipPut("text that was on the clipboard before the start"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("DISPLAY", g_xvfb->Display());
  env.insert("QT_QPA_PLATFORM", "xcb");
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VELTRIX_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));

  QByteArray id;
  ASSERT_TRUE(Run({"search", "--sync", "--onlyvisible", "--name", "^Skarven II$"}, &id, 30000));
  id = id.split('\n').first();
  ASSERT_FALSE(id.isEmpty());

  ASSERT_TRUE(XclipPut(GarbledUtf8()));
  // Pick the best line and put the whole repaired text on the clipboard, until it is there.
  QByteArray geometry;
  ASSERT_TRUE(Run({"getwindowgeometry", "--shell", QString::fromLatin1(id)}, &geometry));
  int width = 0, height = 0;
  for (const QByteArray& line : geometry.split('\n')) {
    if (line.startsWith("WIDTH=")) width = line.mid(6).toInt();
    if (line.startsWith("HEIGHT=")) height = line.mid(7).toInt();
  }
  ASSERT_GT(width, 0);
  // A point inside the variant list, which fills the upper half of the window below the toolbar.
  const QString x = QString::number(width / 3), y = QString::number(height * 45 / 100);
  QDeadlineTimer deadline(60000);
  QString result;
  while (!deadline.hasExpired()) {
    // Into the list, up to its first line (the best variant), and "Put whole document to the clipboard".
    Run({"mousemove", "--window", QString::fromLatin1(id), x, y, "click", "1"});
    Run({"key", "--clearmodifiers", "Home", "ctrl+c"});
    result = QString::fromUtf8(XclipGet(5000));
    if (result == RussianText()) break;
    QTest::qWait(250);
  }
  // The whole X screen, for a person to look at.
  QDir().mkpath(VELTRIX_SCREENSHOT_DIR);
  QGuiApplication::primaryScreen()->grabWindow(0).save(VELTRIX_SCREENSHOT_DIR "/x11-real-program.png");
  EXPECT_EQ(result, RussianText()) << geometry.toStdString();
  EXPECT_EQ(program.state(), QProcess::Running);
}

}  // namespace
