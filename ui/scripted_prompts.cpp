/*
 * Answers user prompts from a queue filled in advance, so windows can be driven without real
 * dialogs. The Expect calls append entries and return the object for chaining; each prompt
 * override packs its arguments into an Asked record and passes it to Take, which logs it and
 * compares it with the front of the queue. A match is removed and supplies the answer, while a
 * mismatch goes to Fail and the override returns a fallback. Order matters: expectations must be
 * queued in the sequence the questions will come. Installed scripts form a chain through a
 * file-level pointer, so they must be destroyed in reverse order of creation.
 */
#include "ui/scripted_prompts.h"

#include <QDebug>

namespace {

Prompts* g_installedScript = nullptr;

const char* KindName(ScriptedPrompts::Kind kind) {
  switch (kind) {
    case ScriptedPrompts::Kind::Message: return "message box";
    case ScriptedPrompts::Kind::OpenFiles: return "open-file dialog";
    case ScriptedPrompts::Kind::SaveFile: return "save-file dialog";
    case ScriptedPrompts::Kind::Folder: return "folder dialog";
    case ScriptedPrompts::Kind::Font: return "font dialog";
    case ScriptedPrompts::Kind::Print: return "print dialog";
  }
  return "?";
}

}  // namespace

ScriptedPrompts::ScriptedPrompts(FailureHandler onFailure, bool install)
    : m_onFailure(std::move(onFailure)), m_installed(install) {
  if (m_installed) {
    // Remembers the script that was active, so nested scripts can hand back control. It is null
    // for the outermost one, and the destructor then restores the Qt form.
    m_previous = g_installedScript;
    g_installedScript = this;
    SetCurrentPrompts(this);
  }
}

ScriptedPrompts::~ScriptedPrompts() {
  // Leftover expectations are reported even if the test never called Verify itself, so the failure
  // handler must still be usable at this point.
  Verify();
  if (m_installed) {
    g_installedScript = m_previous;
    SetCurrentPrompts(m_previous);
  }
}

ScriptedPrompts& ScriptedPrompts::ExpectMessage(const QString& text, int answer, std::optional<Buttons> buttons,
                                                std::optional<Icon> icon) {
  Expected e;
  e.kind = Kind::Message;
  e.text = text;
  e.answer = answer;
  e.buttons = buttons;
  e.icon = icon;
  m_queue.push_back(std::move(e));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectOpenFiles(const QStringList& answer, const QString& title) {
  Expected e;
  e.kind = Kind::OpenFiles;
  e.text = title;
  e.files = answer;
  m_queue.push_back(std::move(e));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectSaveFile(const QString& answer, const QString& title) {
  Expected e;
  e.kind = Kind::SaveFile;
  e.text = title;
  e.path = answer;
  m_queue.push_back(std::move(e));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectFolder(const QString& answer, const QString& title) {
  Expected e;
  e.kind = Kind::Folder;
  e.text = title;
  e.path = answer;
  m_queue.push_back(std::move(e));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectFont(std::optional<QFont> answer) {
  Expected e;
  e.kind = Kind::Font;
  e.font = std::move(answer);
  m_queue.push_back(std::move(e));
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectPrint(bool answer) {
  Expected e;
  e.kind = Kind::Print;
  e.ok = answer;
  m_queue.push_back(std::move(e));
  return *this;
}

// Attaches to the last queued entry, so it must directly follow its Expect call. A second call for
// the same entry replaces the first action.
ScriptedPrompts& ScriptedPrompts::Then(std::function<void()> action) {
  if (m_queue.empty())
    Fail(QStringLiteral("Then() without an expected question before it"));
  else
    m_queue.back().action = std::move(action);
  return *this;
}

void ScriptedPrompts::Fail(const QString& failure) {
  m_errors << failure;
  if (m_onFailure)
    m_onFailure(failure);
  else
    qWarning().noquote() << "ScriptedPrompts:" << failure;
}

std::optional<ScriptedPrompts::Expected> ScriptedPrompts::Take(Kind kind, const Asked& asked) {
  // Logged before any matching, so unexpected questions show up in the log too.
  m_log.push_back(asked);
  const QString what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(KindName(kind)), asked.text);
  if (m_queue.empty()) {
    Fail(QStringLiteral("unexpected %1").arg(what));
    return std::nullopt;
  }
  const Expected& next = m_queue.front();
  bool matches = next.kind == kind;
  // A message box must match its text even when the expected text is empty; for the other kinds an
  // empty title accepts any. Font and print entries carry no text, so their kind alone decides.
  if (matches && (kind == Kind::Message || !next.text.isEmpty())) matches = next.text == asked.text;
  // Unset buttons or icon accept anything. Caption and default answer are not compared here, only
  // logged.
  if (matches && next.buttons && *next.buttons != asked.buttons) matches = false;
  if (matches && next.icon && *next.icon != asked.icon) matches = false;
  if (!matches) {
    // The entry stays queued after a mismatch, so the right question can still match later; if it
    // never comes, Verify reports that entry as well.
    Fail(QStringLiteral("unexpected %1; expected %2 \"%3\"")
             .arg(what, QLatin1String(KindName(next.kind)), next.text));
    return std::nullopt;
  }
  // Copied because `next` refers into the queue and dies with pop_front. Popping before the action
  // runs lets the action ask further questions, which are matched against the following entry.
  Expected taken = next;
  m_queue.pop_front();
  if (taken.action) taken.action();
  return taken;
}

int ScriptedPrompts::Message(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                             const QString& caption) {
  return MessageWithDefault(parent, text, buttons, icon,
                            buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Ok : Yes, caption);
}

int ScriptedPrompts::MessageWithDefault(QWidget*, const QString& text, Buttons buttons, Icon icon,
                                        int defaultAnswer, const QString& caption) {
  Asked asked;
  asked.kind = Kind::Message;
  asked.text = text;
  asked.caption = caption.isEmpty() ? ProgramCaption() : caption;
  asked.buttons = buttons;
  asked.icon = icon;
  asked.defaultAnswer = defaultAnswer;
  const auto taken = Take(Kind::Message, asked);
  // Fallback for a failed match is the declining button: Ok for a lone Ok, No for YesNo, Cancel
  // for OkCancel and YesNoCancel.
  if (!taken) return buttons == Buttons::Ok ? Ok : buttons == Buttons::YesNo ? No : Cancel;
  return taken->answer;
}

QStringList ScriptedPrompts::OpenFiles(QWidget*, const QString& title, const QString& dir, const QString& filter,
                                       bool multiple) {
  Asked asked;
  asked.kind = Kind::OpenFiles;
  asked.text = title;
  asked.dir = dir;
  asked.filter = filter;
  asked.multiple = multiple;
  const auto taken = Take(Kind::OpenFiles, asked);
  return taken ? taken->files : QStringList();
}

QString ScriptedPrompts::SaveFile(QWidget*, const QString& title, const QString& suggestedPath,
                                  bool confirmOverwrite) {
  Asked asked;
  asked.kind = Kind::SaveFile;
  asked.text = title;
  asked.dir = suggestedPath;
  asked.confirmOverwrite = confirmOverwrite;
  const auto taken = Take(Kind::SaveFile, asked);
  return taken ? taken->path : QString();
}

QString ScriptedPrompts::Folder(QWidget*, const QString& title, const QString& dir) {
  Asked asked;
  asked.kind = Kind::Folder;
  asked.text = title;
  asked.dir = dir;
  const auto taken = Take(Kind::Folder, asked);
  return taken ? taken->path : QString();
}

std::optional<QFont> ScriptedPrompts::ChooseFont(QWidget*, const QFont&) {
  Asked asked;
  asked.kind = Kind::Font;
  const auto taken = Take(Kind::Font, asked);
  // Empty both for a scripted cancel and for an unexpected question; only the recorded errors tell
  // them apart.
  return taken ? taken->font : std::nullopt;
}

bool ScriptedPrompts::PrintDialog(QWidget*, QPrinter*) {
  Asked asked;
  asked.kind = Kind::Print;
  const auto taken = Take(Kind::Print, asked);
  return taken && taken->ok;
}

QStringList ScriptedPrompts::Messages() const {
  QStringList texts;
  for (const Asked& a : m_log)
    if (a.kind == Kind::Message) texts << a.text;
  return texts;
}

// Draining the queue means a second call, such as the destructor's, reports nothing twice. Earlier
// errors remain, so the result stays false once anything has failed.
bool ScriptedPrompts::Verify() {
  while (!m_queue.empty()) {
    const Expected e = m_queue.front();
    m_queue.pop_front();
    Fail(QStringLiteral("expected %1 \"%2\" was never asked").arg(QLatin1String(KindName(e.kind)), e.text));
  }
  return m_errors.isEmpty();
}
