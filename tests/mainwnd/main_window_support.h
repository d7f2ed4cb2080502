// A fresh main window per test: its own settings folder, scripted questions, bundled icons.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "controls/flat_combo.h"
#include "controls/toolbar_ex.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/variant_list.h"
#include "ui/control_ids.h"
#include "ui/scripted_prompts.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The profile the program's own name gives ("veltrix" -> "VELTRIX.INI").
inline constexpr const char* kProgramPath = "/usr/bin/veltrix";
// Long enough for a whole detection run on a slow machine; the poll ends as soon as it is over.
inline constexpr int kRunTimeoutMs = 120000;

// Windows-1251 bytes of a UTF-8 text, and the same text in another code page, through glibc iconv.
std::string Cp1251(const QString& text);
std::string Iconv(const std::string& bytes, const char* from, const char* to);
// A Russian paragraph of some length, as UTF-8.
QString RussianText();
// The paragraph stored in KOI8-R (what a KOI8-R letter shows when read as Windows-1251).
std::string Koi8Text();
std::string ReadFile(const QString& path);

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;
  void SetUp() override;

  // Writes the settings the next window reads (before Open()).
  void SetInt(const char* section, const char* key, int value);
  // Creates and shows the window with this command line.
  CMainDlg& Open(const QStringList& arguments = {});
  // The same without waiting for the window to be active (the caller judges the window manager).
  CMainDlg& OpenUnchecked(const QStringList& arguments = {});
  QString WriteSource(const QString& name, const std::string& bytes);

  template <class T = QWidget>
  T* Control(int id) const {
    T* widget = window->findChild<T*>(ControlName(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
  }
  QString EditText(int id) const { return Control<QLineEdit>(id)->text(); }
  bool Enabled(int id) const { return window->IsCommandEnabled(id); }
  CVariantList* List() const { return window->VariantListBox(); }
  QStringList ListTexts() const;
  // Waits until no run is going on and the window has finished it.
  bool WaitRunOver(int timeoutMs = kRunTimeoutMs);
  // Selects a line as the user does, with the mouse.
  void ClickLine(int index, Qt::MouseButton button = Qt::LeftButton);

  QTemporaryDir config;
  QTemporaryDir files;
  ScriptedPrompts prompts;
  std::unique_ptr<CMainDlg> window;
};
