// The window's run against the detection's own: for a KOI8-R letter of 1 KB, 100 KB, 5 MB and
// 100 MB and the same letter as 100 MB of UTF-8 mojibake (UTF-8 read as Windows-1251 and saved as
// UTF-8), the time from the window being given the file (its command line, as at start-up) to the
// final list in it, beside the time of the same detection run in-process without a window, in one
// run, best of several. The window's part (reading, its list, the end of the run delivered to it) is
// the difference. Then the time from "View result of recoding" on the list's first line to the
// dialog's first text, the time "To file" takes to write the whole result, and the process's peak
// resident set so far.
//
//   window_run_bench [RUNS]   (default 5; needs a display: xvfb-run -a window_run_bench)
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/detector.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/unicode_pages.h"
#include "engine/pages/utf8.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/main_ids.h"
#include "mainwnd/variant_list.h"
#include "platform/file_io.h"
#include "settings/settings_store.h"
#include "settings/stored_schemes.h"
#include "ui/prompts.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }


// A Russian letter in KOI8-R, repeated to `bytes`.
std::string Koi8Letter(size_t bytes) {
  // "Привет! Сообщаем, что заседание клуба состоится в пятницу вечером. " in KOI8-R.
  static const unsigned char kPiece[] = {
      0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4, 0x21, 0x20, 0xF3, 0xCF, 0xCF, 0xC2, 0xDD, 0xC1, 0xC5, 0xCD, 0x2C, 0x20,
      0xDE, 0xD4, 0xCF, 0x20, 0xDA, 0xC1, 0xD3, 0xC5, 0xC4, 0xC1, 0xCE, 0xC9, 0xC5, 0x20, 0xCB, 0xCC, 0xD5, 0xC2,
      0xC1, 0x20, 0xD3, 0xCF, 0xD3, 0xD4, 0xCF, 0xC9, 0xD4, 0xD3, 0xD1, 0x20, 0xD7, 0x20, 0xD0, 0xD1, 0xD4, 0xCE,
      0xC9, 0xC3, 0xD5, 0x20, 0xD7, 0xC5, 0xDE, 0xC5, 0xD2, 0xCF, 0xCD, 0x2E, 0x0A};
  const std::string piece(reinterpret_cast<const char*>(kPiece), sizeof kPiece);
  std::string text;
  while (text.size() < bytes) text += piece;
  text.resize(bytes);
  return text;
}

// The letter's UTF-8 read as Windows-1251 and saved as UTF-8 ("Привет" as "РџСЂРёРІРµС‚"), repeated
// to at least `bytes` (whole characters); 0x98, which Windows-1251 lacks, is dropped as a converter does.
std::string MojibakeLetter(size_t bytes) {
  std::string utf8;
  for (const char b : Koi8Letter(67)) AppendUtf8(utf8, CharOfByte(CodePage::Koi8r, static_cast<unsigned char>(b)));
  std::string piece;
  for (const char b : utf8) {
    const char32_t c = CharOfByte(CodePage::Win1251, static_cast<unsigned char>(b));
    if (c != 0x98) AppendUtf8(piece, c);
  }
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The detection alone, as the window's run does it (the source prepared, then searched with the
// stored schemes).
double DetectionMs(const std::string& path) {
  const auto start = Clock::now();
  const MappedFile file(path);
  const Detector detector(file.bytes(), SourceKind::Bytes);
  const std::vector<StoredScheme> schemes = ReadStoredSchemes();
  const DetectResult result = detector.Run(DetectOptions(), schemes);
  (void)result;
  return MsSince(start);
}

// Answers as a user who saves the result under one name and accepts what is asked.
class SavingPrompts : public Prompts {
 public:
  explicit SavingPrompts(QString path) : path_(std::move(path)) {}
  int Message(QWidget*, const QString&, Buttons, Icon, const QString&) override { return Yes; }
  QStringList OpenFiles(QWidget*, const QString&, const QString&, const QString&, bool) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&, bool) override { return path_; }
  QString Folder(QWidget*, const QString&, const QString&) override { return {}; }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
  bool PrintDialog(QWidget*, QPrinter*) override { return false; }

 private:
  QString path_;
};

// "To file" on the list's first line until the result is written.
double ToFileMs(CMainDlg& window) {
  const auto start = Clock::now();
  window.OnCommand(cmd::kToFile);
  return MsSince(start);
}

// "View result of recoding" until the dialog shows (its first part of the text in the view).
double PreviewMs(CMainDlg& window) {
  const auto start = Clock::now();
  double shown = -1;
  // Runs in the dialog's own loop, once it is up.
  QTimer::singleShot(0, &window, [&] {
    shown = MsSince(start);
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  window.OnCommand(cmd::kViewResult);
  return shown;
}

// The window given the file on its command line, until its final list is there.
double WindowMs(const std::string& path, int* lines, double* preview, double* toFile) {
  SavingPrompts prompts(QString::fromStdString(path + ".out"));
  const auto start = Clock::now();
  CMainDlg window(nullptr, &prompts, QStringLiteral("/usr/bin/veltrix"));
  window.SetCommandLine({QString::fromStdString(path)});
  window.OnInitDialog();
  window.show();
  auto* recode = window.findChild<QPushButton*>(QStringLiteral("1000"));
  // The run's end arrives as an event: wait for events, never sleep.
  while (window.IsRunning() || !recode->isEnabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = MsSince(start);
  *lines = window.VariantListBox()->count();
  *preview = PreviewMs(window);
  *toFile = ToFileMs(window);
  QFile::remove(QString::fromStdString(path + ".out"));
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  SetRegistryKey("Tarnwick Labs");
  SetProfileFromProgram("/usr/bin/veltrix");
  InitDetectionTables();
  std::printf("%-12s %14s %14s %12s %6s %11s %11s %10s\n", "size", "detection ms", "window ms", "window - det",
              "lines", "preview ms", "to file ms", "peak KiB");
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {{"1 KB", Koi8Letter(1024)},
                        {"100 KB", Koi8Letter(100 * 1024)},
                        {"5 MB", Koi8Letter(5 * 1024 * 1024)},
                        {"100 MB", Koi8Letter(100 * 1024 * 1024)},
                        {"100 MB moji", MojibakeLetter(100 * 1024 * 1024)}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = home.filePath(QStringLiteral("letter-%1.txt").arg(++n)).toStdString();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(c.text.data(), static_cast<qint64>(c.text.size()));
    file.close();
    double bestDetection = 1e9, bestWindow = 1e9, bestPreview = 1e9, bestToFile = 1e9;
    int lines = 0;
    for (int r = 0; r < runs; ++r) {
      // Side by side in each round, so that both see the same machine.
      bestDetection = std::min(bestDetection, DetectionMs(path));
      double preview = 0, toFile = 0;
      bestWindow = std::min(bestWindow, WindowMs(path, &lines, &preview, &toFile));
      bestPreview = std::min(bestPreview, preview);
      bestToFile = std::min(bestToFile, toFile);
    }
    std::printf("%-12s %14.1f %14.1f %12.1f %6d %11.1f %11.1f %10ld\n", c.name, bestDetection, bestWindow,
                bestWindow - bestDetection, lines, bestPreview, bestToFile, PeakKib());
  }
  return 0;
}
