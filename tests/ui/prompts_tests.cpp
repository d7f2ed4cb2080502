/*
 * Checks scripted and real prompts through the same calls. While a ScriptedPrompts lives,
 * CurrentPrompts() returns it. A test queues the expected questions, asks them in that order and
 * then looks at Verify(), the log or the collected failures. The last tests cover the caption, the
 * conversion of file filters, and the real Qt open dialog, driven from a timer while it is modal.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/prompts.h"
#include "ui/scripted_prompts.h"

namespace {

TEST(ScriptedPrompts, AnswersExpectedQuestionsInOrder) {
  ScriptedPrompts script;
  script.ExpectMessage("First?", Prompts::Yes, Prompts::Buttons::YesNo)
      .ExpectOpenFiles({"/tmp/a.txt"}, "Pick")
      .ExpectSaveFile("/tmp/b.txt")
      .ExpectMessage("Done");
  EXPECT_EQ(&CurrentPrompts(), &script);
  EXPECT_EQ(CurrentPrompts().Message(nullptr, "First?", Prompts::Buttons::YesNo), Prompts::Yes);
  EXPECT_EQ(CurrentPrompts().OpenFiles(nullptr, "Pick", "", "*.txt", false), QStringList{"/tmp/a.txt"});
  EXPECT_EQ(CurrentPrompts().SaveFile(nullptr, "Any title", "/tmp/x", true), "/tmp/b.txt");
  EXPECT_EQ(CurrentPrompts().Message(nullptr, "Done"), Prompts::Ok);
  EXPECT_TRUE(script.Verify());
  EXPECT_EQ(script.Messages(), (QStringList{"First?", "Done"}));
  ASSERT_EQ(script.Log().size(), 4u);
  // Log() holds questions of each kind in the order asked, so index 2 is the save dialog, while
  // Messages() above lists the two message boxes alone.
  EXPECT_EQ(script.Log()[2].dir, "/tmp/x");
  EXPECT_TRUE(script.Log()[2].confirmOverwrite);
  EXPECT_EQ(script.Log()[0].caption, ProgramCaption());
}

TEST(ScriptedPrompts, UnexpectedQuestionIsAFailureWithACautiousAnswer) {
  QStringList failures;
  // The callback gathers failures in a list, so a mismatch made on purpose can be counted here.
  ScriptedPrompts script([&](const QString& f) { failures << f; });
  // Nothing is queued, so each question gets the answer that commits to nothing: No, Cancel or an
  // empty file list, with one failure apiece.
  EXPECT_EQ(script.Message(nullptr, "Surprise", Prompts::Buttons::YesNo), Prompts::No);
  EXPECT_EQ(script.Message(nullptr, "Again", Prompts::Buttons::OkCancel), Prompts::Cancel);
  EXPECT_TRUE(script.OpenFiles(nullptr, "t", "", "", true).isEmpty());
  EXPECT_EQ(failures.size(), 3);
  EXPECT_TRUE(failures[0].contains("Surprise"));
  EXPECT_FALSE(script.Verify());
}

TEST(ScriptedPrompts, WrongTextOrKindOrButtonsIsAFailure) {
  QStringList failures;
  ScriptedPrompts script([&](const QString& f) { failures << f; });
  script.ExpectMessage("Exact text");
  script.Message(nullptr, "Exact text!");  // not the same text
  script.ExpectMessage("Yes or no", Prompts::Yes, Prompts::Buttons::YesNo);
  // The text matches this time; the different button set alone makes the second failure.
  script.Message(nullptr, "Yes or no", Prompts::Buttons::OkCancel);
  EXPECT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures[0].contains("expected message box \"Exact text\""));
}

TEST(ScriptedPrompts, UnusedAnswersAreReportedAtTheEnd) {
  // Declared outside the block because the script still writes to it while being destroyed.
  QStringList failures;
  {
    ScriptedPrompts script([&](const QString& f) { failures << f; });
    script.ExpectMessage("Never asked").ExpectFolder("/tmp");
  }
  ASSERT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures[0].contains("Never asked"));
  // The comparison is case-sensitive: "Never asked" is the queued question, "never asked" the
  // report's own wording.
  EXPECT_TRUE(failures[0].contains("never asked"));
  EXPECT_NE(&CurrentPrompts(), nullptr);
}

TEST(ScriptedPrompts, ThenRunsWhileTheQuestionIsOpen) {
  ScriptedPrompts script;
  int seen = 0;
  // The action belongs to the expectation just queued and runs inside Message(), so seen is still
  // 0 after this line and 1 once the call returns.
  script.ExpectMessage("Now?", Prompts::Ok).Then([&] { seen = 1; });
  EXPECT_EQ(seen, 0);
  script.Message(nullptr, "Now?", Prompts::Buttons::Ok);
  EXPECT_EQ(seen, 1);
}

TEST(ScriptedPrompts, DefaultAnswerIsRecorded) {
  ScriptedPrompts script;
  script.ExpectMessage("Delete?", Prompts::No);
  EXPECT_EQ(script.MessageWithDefault(nullptr, "Delete?", Prompts::Buttons::YesNo, Prompts::Icon::Question,
                                      Prompts::No),
            Prompts::No);
  EXPECT_EQ(script.Log()[0].defaultAnswer, Prompts::No);
  EXPECT_EQ(script.Log()[0].icon, Prompts::Icon::Question);
}

TEST(ScriptedPrompts, NestedScriptsRestoreTheOuterOne) {
  ScriptedPrompts outer;
  {
    ScriptedPrompts inner;
    EXPECT_EQ(&CurrentPrompts(), &inner);
  }
  EXPECT_EQ(&CurrentPrompts(), &outer);
}

// Holds only if no script is alive, so earlier tests must have destroyed theirs.
TEST(Prompts, WithoutAScriptTheQtFormIsCurrent) { EXPECT_EQ(&CurrentPrompts(), &QtPrompts()); }

TEST(Prompts, FileFiltersTakeTheDesktopsForm) {
  // Each pair is input and expected result. The patterns after the bar replace the label's own
  // brackets, "*.*" becomes "*", and the closing "||" adds no empty entry. The last pair is
  // already in Qt's form and passes unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Text Files (.txt;.eml)|*.txt; *.eml|All Files (*.*)|*.*||", "Text Files (*.txt *.eml);;All Files (*)"},
      {"Text Files (.txt;.eml)|*.txt; *.eml|HTML Documents (.htm;.html)|*.htm; *.html|All Files (*.*)|*.*||",
       "Text Files (*.txt *.eml);;HTML Documents (*.htm *.html);;All Files (*)"},
      {"Text files (*.txt *.eml);;All files (*)", "Text files (*.txt *.eml);;All files (*)"},
  };
  for (const auto& [windows, desktop] : cases) EXPECT_EQ(QtFileFilter(QString::fromUtf8(windows)), QString::fromUtf8(desktop));
}

TEST(Prompts, CaptionIsTheProgramsName) { EXPECT_EQ(ProgramCaption(), "Skarven II"); }

}  // namespace
// Names typed into the file dialog are all taken, also those the active filter does not list.
TEST(QtPromptsOpenFiles, TypedNamesOutsideTheFilterAreKept) {
  QTemporaryDir dir;
  // b.txt is created but not typed, so the result also shows that unnamed files stay out.
  for (const char* name : {"a.txt", "notes.md", "b.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  bool typed = false;
  // Must be set before OpenFiles(), which blocks until the dialog closes; the timer fires inside
  // the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!edit) {
      // Closing the dialog lets OpenFiles() return; typed stays false and the test is skipped.
      if (dialog) dialog->reject();
      return;
    }
    edit->setText(QStringLiteral("\"notes.md\" \"a.txt\""));
    typed = true;
    // QFileDialog::accept() is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const QStringList files =
      QtPrompts().OpenFiles(nullptr, QStringLiteral("Select"), dir.path(),
                            QStringLiteral("Text files (*.txt *.eml);;All files (*)"), true);
  if (!typed) GTEST_SKIP() << "the desktop's own file dialog is in use";
  // The order is the typed one, not alphabetical, and notes.md is kept though the first filter
  // lists only *.txt and *.eml.
  EXPECT_EQ(files, (QStringList{dir.filePath(QStringLiteral("notes.md")), dir.filePath(QStringLiteral("a.txt"))}));
}
