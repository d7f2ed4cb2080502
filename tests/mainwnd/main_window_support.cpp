/*
 * Builds the window under test and the code page texts fed to it. SetUp gives each test its own
 * settings folder; a test then writes settings and source files, calls Open, and reads or drives
 * the window through the fixture's `window`. WaitRunOver lets the event loop turn until a run has
 * ended, after which ListTexts and ClickLine work on the finished list.
 */
#include "tests/mainwnd/main_window_support.h"

#include <QFile>
#include <iconv.h>

#include "settings/settings_store.h"
#include "ui/icons.h"
#include "ui/text.h"

std::string Cp1251(const QString& text) { return ToCp1251(text); }

// The buffer allows four output bytes per input byte plus a margin, so 10 bytes get 56. A failed
// conversion is reported as a test failure, yet the function goes on and returns what was
// converted up to that point.
std::string Iconv(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv " << from << " -> " << to;
    return {};
  }
  std::string in = bytes, out(bytes.size() * 4 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) ADD_FAILURE() << "iconv failed";
  iconv_close(cd);
  // iconv lowers `room` by the bytes it wrote: of 56 bytes with 36 left, 20 are kept.
  out.resize(out.size() - room);
  return out;
}

QString RussianText() {
  return QString::fromUtf8(
      "Когда текст попадает не в ту кодовую страницу, письмо превращается в набор странных знаков. "
      "Эта программа сама находит, как его вернуть: она пробует все цепочки перекодировок и проверяет, "
      "где получились русские слова. Это было не так уж сложно, но мы рады, что всё уже готово.\n"
      "Если вы видите этот текст правильно, значит перекодировка выбрана верно и можно писать дальше.\n");
}

std::string Koi8Text() { return Iconv(RussianText().toStdString(), "UTF-8", "KOI8-R"); }

// A file that cannot be opened gives the same empty string as an empty file. The length is passed
// on, so zero bytes survive.
std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

MainWindowTest::MainWindowTest() : prompts([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }) {}

MainWindowTest::~MainWindowTest() { window.reset(); }

void MainWindowTest::SetUp() {
  ASSERT_TRUE(config.isValid());
  ASSERT_TRUE(files.isValid());
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  SetBundledIconsOnly(true);
  SetRegistryKey("Tarnwick Labs");
  SetProfileFromProgram(kProgramPath);
  // The runs of these tests are the search as the window's own rules describe it; the accurate
  // detection has its own tests.
  ASSERT_TRUE(WriteIntSetting(kSectionRecoding, "Smart detection", 0));
}

void MainWindowTest::SetInt(const char* section, const char* key, int value) {
  ASSERT_TRUE(WriteIntSetting(section, key, value));
}

namespace {
constexpr int kActivationTimeoutMs = 30000;
}  // namespace

// The new window is built before the assignment destroys an earlier one, so tests that open twice
// reset `window` first. The result of OnInitDialog is not looked at here.
CMainDlg& MainWindowTest::OpenUnchecked(const QStringList& arguments) {
  window = std::make_unique<CMainDlg>(nullptr, nullptr, QString::fromLatin1(kProgramPath));
  window->SetCommandLine(arguments);
  window->OnInitDialog();
  window->show();
  window->activateWindow();
  return *window;
}

CMainDlg& MainWindowTest::Open(const QStringList& arguments) {
  OpenUnchecked(arguments);
  // A loaded machine's window manager may take seconds to map and activate a window.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), kActivationTimeoutMs));
  return *window;
}

QString MainWindowTest::WriteSource(const QString& name, const std::string& bytes) {
  const QString path = files.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

QStringList MainWindowTest::ListTexts() const {
  QStringList texts;
  for (int i = 0; i < List()->count(); ++i) texts << List()->item(i)->text();
  return texts;
}

// The buttons are checked besides IsRunning because the window updates them as it finishes. With
// no source loaded Recode stays disabled, so the wait ends in false; a timeout of 0 returns false
// without a look.
bool MainWindowTest::WaitRunOver(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (!window->IsRunning() && Control<QPushButton>(cmd::kRecode)->isEnabled() &&
        !Control<QPushButton>(cmd::kStop)->isEnabled())
      return true;
    QTest::qWait(20);
  }
  return false;
}

void MainWindowTest::ClickLine(int index, Qt::MouseButton button) {
  QListWidgetItem* item = List()->item(index);
  ASSERT_NE(item, nullptr);
  // visualItemRect is in viewport coordinates, so the click must go to the viewport and not to the
  // list itself.
  const QPoint centre = List()->visualItemRect(item).center();
  QTest::mouseClick(List()->viewport(), button, Qt::NoModifier, centre);
}
