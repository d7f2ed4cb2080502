// Every question a window asks the user goes through this seam. The program uses the Qt form;
// window tests use the scripted form (ui/scripted_prompts.h), which fails on a question it did not expect.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QPrinter;

class Prompts {
 public:
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
  enum class Icon { None, Information, Warning, Critical, Question };
  // Answers, numbered as the classic message box ids.
  enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

  virtual ~Prompts() = default;

  // The caption is the program's name unless one is given.
  virtual int Message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok,
                      Icon icon = Icon::None, const QString& caption = {}) = 0;
  // The same with another button than the first as the default (for instance No for a deletion).
  virtual int MessageWithDefault(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                 int defaultAnswer, const QString& caption = {}) {
    (void)defaultAnswer;
    return Message(parent, text, buttons, icon, caption);
  }
  // Empty list: cancelled.
  virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& dir,
                                const QString& filter, bool multiple) = 0;
  // Empty: cancelled. With `confirmOverwrite` the dialog asks before an existing file is chosen.
  virtual QString SaveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                           bool confirmOverwrite) = 0;
  virtual QString Folder(QWidget* parent, const QString& title, const QString& dir) = 0;
  virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;
  // The system's print dialog on `printer`; false: cancelled.
  virtual bool PrintDialog(QWidget* parent, QPrinter* printer) = 0;
};

// The Qt form, used unless a test installs another.
Prompts& QtPrompts();
// The seam that windows use when none is handed to them.
Prompts& CurrentPrompts();
void SetCurrentPrompts(Prompts* prompts);  // nullptr: back to the Qt form

// A file dialog filter in the desktop's form: Windows-style filters ("Text Files|*.txt; *.eml|All
// Files (*.*)|*.*||") become "Text Files (*.txt *.eml);;All Files (*)"; others pass unchanged.
QString QtFileFilter(const QString& filter);

// The program's name ("Skarven II"), the caption of every message box.
QString ProgramCaption();
