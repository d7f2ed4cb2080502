// The test form of the prompts: a queue of expected questions with their answers. A question that is
// not the next one expected, and an expected question never asked, are failures: they are recorded
// (Errors()) and handed to the failure handler (tests pass one that calls ADD_FAILURE).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/prompts.h"

class ScriptedPrompts : public Prompts {
 public:
  enum class Kind { Message, OpenFiles, SaveFile, Folder, Font, Print };
  using FailureHandler = std::function<void(const QString& failure)>;

  // A question as it was asked.
  struct Asked {
    Kind kind = Kind::Message;
    QString text;     // message text, or the dialog's title
    QString caption;  // message caption as shown (the program's name when none was given)
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultAnswer = 0;
    QString dir;      // open/folder start folder, or the suggested path of a save
    QString filter;
    bool multiple = false;
    bool confirmOverwrite = false;
  };

  // Installs itself as CurrentPrompts() while it lives (unless `install` is false).
  explicit ScriptedPrompts(FailureHandler onFailure = {}, bool install = true);
  ~ScriptedPrompts() override;
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // The next question must be a message box with exactly this text.
  ScriptedPrompts& ExpectMessage(const QString& text, int answer = Ok,
                                 std::optional<Buttons> buttons = std::nullopt,
                                 std::optional<Icon> icon = std::nullopt);
  // An empty title matches any title.
  ScriptedPrompts& ExpectOpenFiles(const QStringList& answer, const QString& title = {});
  ScriptedPrompts& ExpectSaveFile(const QString& answer, const QString& title = {});
  ScriptedPrompts& ExpectFolder(const QString& answer, const QString& title = {});
  ScriptedPrompts& ExpectFont(std::optional<QFont> answer);
  ScriptedPrompts& ExpectPrint(bool answer);
  // Runs when the question just added is asked, before its answer is returned (the "modal" moment).
  ScriptedPrompts& Then(std::function<void()> action);

  int Message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& caption = {}) override;
  int MessageWithDefault(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                         int defaultAnswer, const QString& caption = {}) override;
  QStringList OpenFiles(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                        bool multiple) override;
  QString SaveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                   bool confirmOverwrite) override;
  QString Folder(QWidget* parent, const QString& title, const QString& dir) override;
  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
  bool PrintDialog(QWidget* parent, QPrinter* printer) override;

  // Every question asked so far, expected or not.
  const std::vector<Asked>& Log() const { return m_log; }
  // Texts of the message boxes asked so far.
  QStringList Messages() const;
  const QStringList& Errors() const { return m_errors; }
  int Pending() const { return static_cast<int>(m_queue.size()); }
  // Reports every answer left unused as a failure and empties the queue; true when no failure so far.
  bool Verify();

 private:
  struct Expected {
    Kind kind = Kind::Message;
    QString text;
    int answer = Ok;
    std::optional<Buttons> buttons;
    std::optional<Icon> icon;
    QStringList files;
    QString path;
    std::optional<QFont> font;
    bool ok = false;
    std::function<void()> action;
  };

  // Takes the next expectation if it is of `kind` (and matches), else records the failure.
  std::optional<Expected> Take(Kind kind, const Asked& asked);
  void Fail(const QString& failure);

  FailureHandler m_onFailure;
  bool m_installed;
  Prompts* m_previous = nullptr;
  std::deque<Expected> m_queue;
  std::vector<Asked> m_log;
  QStringList m_errors;
};
