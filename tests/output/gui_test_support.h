// What the window tests of the output and the settings dialogs share: a fresh hive per test, the
// scripted prompts, a driver for our own modal dialogs, code page conversion by glibc's iconv as an
// independent oracle, and a scoped file size limit.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "../platform/temp_dir.h"
#include "settings/settings_store.h"
#include "ui/control_ids.h"
#include "ui/scripted_prompts.h"

// Failures show texts, not arrays of code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A fresh XDG_CONFIG_HOME and scripted prompts for each test.
class GuiTest : public FreshHome {
 protected:
  void SetUp() override {
    FreshHome::SetUp();
    SetRegistryKey("Tarnwick Labs");
    SetProfileFromProgram("/usr/bin/veltrix");
    prompts_ = std::make_unique<ScriptedPrompts>(
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  }
  void TearDown() override {
    EXPECT_TRUE(prompts_->Verify());
    prompts_.reset();
    FreshHome::TearDown();
  }
  ScriptedPrompts& prompts() { return *prompts_; }
  std::string Dir(const std::string& name) const {
    const std::string path = dir_ / name;
    QDir().mkpath(QString::fromStdString(path));
    return path;
  }

  std::unique_ptr<ScriptedPrompts> prompts_;
};

// UTF-8 text in another code page, by glibc ("KOI8-R", "CP1251", "CP866", ...).
inline std::string Iconv(const std::string& text, const char* to, const char* from = "UTF-8") {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv_open " << from << " -> " << to;
    return {};
  }
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) ADD_FAILURE() << "iconv failed";
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Runs `action` on each of our modal dialogs of type T while it is shown, as often as one is
// shown, until the returned object goes. The action must close the dialog.
class ModalDriver : public QObject {
 public:
  ModalDriver() {
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  template <class T>
  void On(std::function<void(T*)> action) {
    handlers_.push_back([action](QWidget* w) {
      if (auto* dialog = qobject_cast<T*>(w)) {
        action(dialog);
        return true;
      }
      return false;
    });
  }
  int Handled() const { return handled_; }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || busy_) return;
    busy_ = true;
    for (auto& handler : handlers_) {
      if (handler(w)) {
        ++handled_;
        break;
      }
    }
    busy_ = false;
  }
  QTimer timer_;
  std::vector<std::function<bool(QWidget*)>> handlers_;
  int handled_ = 0;
  bool busy_ = false;
};

// The control of `dialog` with this id (its objectName), or nullptr.
template <class T = QWidget>
T* Child(const QWidget* dialog, int id) {
  return dialog->findChild<T*>(ControlName(id));
}
template <class T = QWidget>
T* Child(const QWidget& dialog, int id) {
  return Child<T>(&dialog, id);
}

inline void Click(QWidget* dialog, int id) {
  auto* button = Child<QPushButton>(dialog, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  ASSERT_TRUE(button->isEnabled()) << "button " << id << " disabled";
  button->click();
}

// Files this process writes may not grow beyond `bytes` while it lives; SIGXFSZ is ignored, so that
// a write past the limit fails with EFBIG instead of ending the process.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

inline QString ScreenshotDir() {
  const QString dir = QStringLiteral(VELTRIX_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir;
}

// Shows `w`, saves its picture as ScreenshotDir()/name.png for a person to look at, and checks that
// something was drawn (not a single colour). Returns the picture.
inline QImage SaveScreenshot(QWidget& w, const QString& name) {
  w.show();
  QApplication::processEvents();
  const QImage image = w.grab().toImage();
  EXPECT_FALSE(image.isNull());
  if (image.isNull()) return image;
  const QString path = ScreenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 4) << name.toStdString();
  return image;
}

// Names of the entries of a folder, sorted.
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
