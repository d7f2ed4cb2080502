#include "ui/prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

#include "ui/place_over.h"

namespace {

// What a title bar takes beside the caption: its buttons (close, and often more) and margins.
constexpr int kTitleBarButtonsRoom = 120;

QMessageBox::StandardButton ButtonOf(int answer) {
  switch (answer) {
    case Prompts::Ok: return QMessageBox::Ok;
    case Prompts::Cancel: return QMessageBox::Cancel;
    case Prompts::Yes: return QMessageBox::Yes;
    case Prompts::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::StandardButtons ButtonsOf(Prompts::Buttons buttons) {
  switch (buttons) {
    case Prompts::Buttons::Ok: return QMessageBox::Ok;
    case Prompts::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// The default button for Message: Ok where the box has one, otherwise Yes.
int FirstAnswer(Prompts::Buttons buttons) {
  return buttons == Prompts::Buttons::Ok || buttons == Prompts::Buttons::OkCancel ? Prompts::Ok
                                                                                  : Prompts::Yes;
}

QMessageBox::Icon IconOf(Prompts::Icon icon) {
  switch (icon) {
    case Prompts::Icon::None: return QMessageBox::NoIcon;
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Critical: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Windows filters come as "Text Files (.txt;.eml)|*.txt; *.eml|All Files (*.*)|*.*||"; the desktop's
// form is "Text Files (*.txt *.eml);;All Files (*)": the patterns once, in the desktop's spelling,
// and "*.*" as "*", so that a file without an extension is listed too. Qt filters pass unchanged.
QString QtFileFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  // Names and patterns alternate. "A (*.a)|*.a||" splits into "A (*.a)", "*.a" and two empty
  // parts; the empty name ends the loop, and a last name without patterns is dropped.
  const QStringList parts = filter.split(QLatin1Char('|'));
  // Anchored at the end, so just the last bracketed group goes: "Text (old) (*.txt)" becomes "Text
  // (old)".
  static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString name = parts[i];
    name.remove(shownPatterns);
    // Any run of semicolons and spaces separates patterns, so "*.txt; *.eml" gives two and no
    // empty one between them.
    QStringList patterns = parts[i + 1].split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    out << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

class QtPromptsImpl final : public Prompts {
 public:
  int Message(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
              const QString& caption) override {
    return MessageWithDefault(parent, text, buttons, icon, FirstAnswer(buttons), caption);
  }

  int MessageWithDefault(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                         int defaultAnswer, const QString& caption) override {
    QMessageBox box(IconOf(icon), caption.isEmpty() ? ProgramCaption() : caption, text,
                    ButtonsOf(buttons), parent);
    box.setDefaultButton(ButtonOf(defaultAnswer));
    // Wide enough for its caption whole in the manager's title bar, beside the bar's buttons (a narrow
    // box showed "S... II"). A box keeps no minimum width of its own; a spacer in its grid does.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
      const QString title = box.windowTitle();
      QFont titleFont = box.font();
      titleFont.setBold(true);
      const int wanted = QFontMetrics(titleFont).horizontalAdvance(title) * 3 / 2 + kTitleBarButtonsRoom;
      grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                    grid->columnCount());
    }
    // Over the owner's middle: the framework would go by the owner's frame, which a window with a
    // caption bar of its own reports as a point, and put the box at the screen's corner.
    if (parent) {
      box.adjustSize();
      MoveOver(&box, parent);
    }
    box.setTextFormat(Qt::PlainText);  // texts from outside (an update's description) are never markup
    // Escape answers Cancel where there is one, No in a Yes/No box, OK in an OK box.
    if (buttons == Buttons::YesNo) box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
      case QMessageBox::Ok: return Ok;
      case QMessageBox::Yes: return Yes;
      case QMessageBox::No: return No;
      case QMessageBox::Cancel: return Cancel;
      default:
        return buttons == Buttons::Ok ? Ok : buttons == Buttons::YesNo ? No : Cancel;
    }
  }

  QStringList OpenFiles(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                        bool multiple) override {
    QFileDialog dialog(parent, title, dir, QtFileFilter(filter));
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::ReadOnly);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return {};
    QStringList files = dialog.selectedFiles();
    if (multiple) files = WithTypedNames(dialog, files);
    return files;
  }

  // Several names typed into the framework's own dialog ("a.txt" "notes.md") come back only where the
  // active filter lists them; the others are dropped without a word. Every typed name of an existing
  // file is taken, in the order typed. (A desktop's own dialog has no such field and loses none.)
  static QStringList WithTypedNames(const QFileDialog& dialog, const QStringList& selected) {
    const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !edit->text().contains(QLatin1Char('"'))) return selected;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList files;
    for (const QRegularExpressionMatch& m : quoted.globalMatch(edit->text())) {
      const QString path = QDir(dialog.directory()).absoluteFilePath(m.captured(1));
      if (QFileInfo(path).isFile() && !files.contains(path)) files << path;
    }
    for (const QString& path : selected)
      if (!files.contains(path)) files << path;
    return files;
  }

  QString SaveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                   bool confirmOverwrite) override {
    // Qt asks before replacing a file unless told not to. Cancelling gives an empty string.
    QFileDialog::Options options;
    if (!confirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, title, suggestedPath, QString(), nullptr, options);
  }

  QString Folder(QWidget* parent, const QString& title, const QString& dir) override {
    return QFileDialog::getExistingDirectory(parent, title, dir);
  }

  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override {
    // On Cancel getFont returns a font as well, the initial one, so `ok` is what tells the two
    // outcomes apart.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return std::nullopt;
    return font;
  }

  // Accepting stores the chosen settings in the caller's printer; printing itself is left to the
  // caller.
  bool PrintDialog(QWidget* parent, QPrinter* printer) override {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
};

Prompts* g_currentPrompts = nullptr;

}  // namespace

Prompts& QtPrompts() {
  // Built on the first call and kept until the program ends, so the reference may be held.
  static QtPromptsImpl prompts;
  return prompts;
}

Prompts& CurrentPrompts() { return g_currentPrompts ? *g_currentPrompts : QtPrompts(); }

// The pointer is stored without taking ownership: the object must live until another is set. Null
// brings the Qt dialogs back.
void SetCurrentPrompts(Prompts* prompts) { g_currentPrompts = prompts; }

// Every box says whose it is with the program's name, as its windows' captions do.
QString ProgramCaption() { return QStringLiteral("Skarven II"); }
