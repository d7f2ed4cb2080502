/*
 * Runs the batch conversion dialog over small files on disk and checks the bytes written, the
 * questions asked, the closing summary, the progress bar and the settings kept for the next run. A
 * test first writes its sources and settings, then opens a CBatchDlg and mostly goes through Run,
 * which queues the expected prompts, answers the file-exists dialogs, clicks Convert and compares
 * the summary. Two kinds of question take two paths: message boxes and file choosers are scripted
 * through prompts(), while CFileExistsDlg is a real dialog answered by a ModalDriver. The
 * fixture's folders, the log of questions in asked_ and the prompts object are shared by the runs
 * of one test, so tests that loop over cases empty the target folder between them. BatchAutoTest
 * adds a folder of mixed files for the scheme that judges files by itself, and the last test calls
 * the text and binary checks without a dialog.
 */
#include "output/batch_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "controls/flat_combo.h"
#include "controls/percent_progress.h"
#include "engine/recode/recode_text.h"
#include "gui_test_support.h"
#include "output/batch_file.h"
#include "output/file_exists_dlg.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "ui/text.h"

namespace {
// The literals in this file are UTF-8. Koi gives the bytes a KOI8-R source holds, and Win gives
// the bytes expected after "Koi->Win".
std::string Koi(const std::string& utf8) { return Iconv(utf8, "KOI8-R"); }
std::string Win(const std::string& utf8) { return Iconv(utf8, "CP1251"); }

// The three texts have different lengths (45, 30 and 25 characters), so a target that received
// another file's content shows up even by its size.
const std::string kA = "Первый файл: съешь же ещё этих мягких булок.\n";
const std::string kB = "Второй файл: да выпей же чаю.\n";
const std::string kC = "Третий файл: щука и жук.\n";
// This also serves as a marker in the tables of expected results: a target listed with this text
// must still hold these very bytes, with no recoding applied.
const std::string kOld = "old target, never to be lost\n";
// An answer to the file-exists prompt that is no button: the user presses Escape.
constexpr int kEscape = -1;

class BatchTest : public GuiTest {
 protected:
  // The scheme store is filled before the setting names "Koi->Win", so a dialog opened later finds
  // that scheme in its list. The three sources are KOI8-R bytes, which this scheme turns into
  // Windows-1251.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
    WriteStringSetting(kSectionParameters, "Last batch scheme", "Koi->Win");
    src_ = Dir("src");
    dst_ = Dir("dst");
    WriteFileBytes(src_ + "/a.txt", Koi(kA));
    WriteFileBytes(src_ + "/b.txt", Koi(kB));
    WriteFileBytes(src_ + "/c.txt", Koi(kC));
  }
  // Only builds paths and does not look at the disk, so a test can name a file that does not
  // exist, such as "gone.txt". Without a folder the names belong to src_.
  QStringList Sources(std::initializer_list<const char*> names, const std::string& folder = {}) const {
    QStringList files;
    for (const char* name : names) files << QString::fromStdString((folder.empty() ? src_ : folder) + "/" + name);
    return files;
  }
  // One run: the files, the folder, what the closing summary reports (written, skipped, failed), the
  // answers to the file-exists prompts by button id. `more` adds the questions expected after the folder.
  void Run(CBatchDlg& dlg, const QStringList& files, const std::string& folder, CBatchDlg::Summary summary,
           std::deque<int> answers = {}, const std::function<void()>& more = {}) {
    // A test may pass the same dialog to several runs to see what one run leaves for the next, so
    // it is shown only if it is not yet open.
    if (!dlg.isVisible()) dlg.show();
    prompts().ExpectOpenFiles(files, QStringLiteral("Select file(s) for converting"))
        .ExpectFolder(QString::fromStdString(folder), QStringLiteral("Select folder for output file(s)"));
    if (more) more();
    // Queued after the questions from `more`, because the summary is the last box of a run.
    ExpectSummary(dlg, summary);
    ModalDriver driver;
    driver.On<CFileExistsDlg>([&](CFileExistsDlg* d) {
      // asked_ is not cleared here: it grows over the runs of a test. A test that wants the number
      // for one run clears it first or counts on from the earlier runs.
      asked_ << Child<QLineEdit>(d, CFileExistsDlg::kIdMessage)->text();
      if (answers.empty()) {
        // A question beyond the given answers fails the test, but the dialog is still closed,
        // since the run waits for it and would not end otherwise.
        ADD_FAILURE() << "unexpected prompt";
        d->reject();
        return;
      }
      // The answers are used up in the order the questions come. The deque is this run's own copy,
      // so a table of cases can hand in its answers without losing them.
      const int id = answers.front();
      answers.pop_front();
      if (id == kEscape) d->reject(); else Click(d, id);
    });
    // The click comes back only when the run is over, which is why the checks below can follow at
    // once. The driver has to be set up before it, as the file-exists dialogs open inside this
    // call.
    Click(&dlg, CBatchDlg::kIdConvert);
    EXPECT_FALSE(dlg.IsRunning());
    // A leftover answer means that an expected question was not asked, for example when a target
    // was overwritten silently.
    EXPECT_TRUE(answers.empty()) << answers.size() << " prompt answers unused";
    // The bar shows how far the run got: every file handled counts.
    EXPECT_EQ(dlg.Progress()->GetPos(), dlg.LastRunTop());
    // The summary box proves only its text, and that text cuts a long list of names after 25
    // entries. The list is therefore compared here as a whole, entry by entry and in order.
    const CBatchDlg::Summary& got = dlg.LastRunSummary();
    EXPECT_EQ(got.notConverted, summary.notConverted);
    EXPECT_EQ(got.leftAlone, summary.leftAlone);
  }
  // The summary's wording has tests of its own (SummaryTexts); here its counts and list.
  void ExpectSummary(const CBatchDlg& dlg, const CBatchDlg::Summary& s) {
    // The numbers of converted, skipped, failed and undone files are checked through this text: if
    // 2 files are converted where 3 are expected, the box differs from the queued one.
    prompts().ExpectMessage(dlg.SummaryText(s), Prompts::Ok, Prompts::Buttons::Ok, Prompts::Icon::Information);
  }
  QString Skipped(const char* name) const { return QString::fromLatin1(name) + QStringLiteral(": skipped (the target exists)"); }
  QString Exists(const std::string& path) const { return QStringLiteral("The file %1 is already exists.").arg(QString::fromStdString(path)); }
  // The path is built anew from dst_ at the call, so it stays right after a test has recreated the
  // folder.
  std::string T(const char* name) const { return dst_ + "/" + name; }

  std::string src_, dst_;
  QStringList asked_;
};

// One table row is one run over a.txt, b.txt and c.txt, with some targets already present. The row
// gives the answers, the number of questions they should lead to and the full content of the
// target folder afterwards.
TEST_F(BatchTest, EachAnswerToAnExistingTargetDoesWhatItSays) {
  // The map `expected` is also the complete list of files: it iterates by name, the order in which
  // the folder's entries are compared. The summary's numbers stand for converted, skipped, failed,
  // left alone and not done, followed by the lines for files not converted; numbers left out are
  // zero.
  struct Case {
    const char* name;
    std::vector<const char*> existing;
    std::deque<int> answers;
    std::string changedTo;  // the save dialog's answer after Change name; "-" cancels it
    std::map<std::string, std::string> expected;  // target name -> UTF-8 text (kOld: untouched)
    int prompts;
    CBatchDlg::Summary summary;
  };
  const Case cases[] = {
      {"overwrite", {"b.txt"}, {CFileExistsDlg::kIdOverwrite}, "", {{"a.txt", kA}, {"b.txt", kB}, {"c.txt", kC}}, 1, {3, 0, 0}},
      {"skip", {"b.txt"}, {CFileExistsDlg::kIdSkip}, "", {{"a.txt", kA}, {"b.txt", kOld}, {"c.txt", kC}}, 1,
       {2, 1, 0, 0, 0, {"b.txt: skipped (the target exists)"}}},
      {"escape skips", {"b.txt"}, {kEscape}, "", {{"a.txt", kA}, {"b.txt", kOld}, {"c.txt", kC}}, 1,
       {2, 1, 0, 0, 0, {"b.txt: skipped (the target exists)"}}},
      {"overwrite all", {"b.txt", "c.txt"}, {CFileExistsDlg::kIdOverwriteAll}, "", {{"a.txt", kA}, {"b.txt", kB}, {"c.txt", kC}}, 1,
       {3, 0, 0}},
      {"skip all", {"a.txt", "c.txt"}, {CFileExistsDlg::kIdSkipAll}, "", {{"a.txt", kOld}, {"b.txt", kB}, {"c.txt", kOld}}, 1,
       {1, 2, 0, 0, 0, {"a.txt: skipped (the target exists)", "c.txt: skipped (the target exists)"}}},
      {"change name", {"b.txt"}, {CFileExistsDlg::kIdChangeName}, "b2.txt",
       {{"a.txt", kA}, {"b.txt", kOld}, {"b2.txt", kB}, {"c.txt", kC}}, 1, {3, 0, 0}},
      {"change name cancelled", {"b.txt"}, {CFileExistsDlg::kIdChangeName}, "-", {{"a.txt", kA}, {"b.txt", kOld}, {"c.txt", kC}}, 1,
       {2, 1, 0, 0, 0, {"b.txt: skipped (the target exists)"}}},
      {"change name to another existing one", {"b.txt", "x.txt"}, {CFileExistsDlg::kIdChangeName, CFileExistsDlg::kIdOverwrite}, "x.txt",
       {{"a.txt", kA}, {"b.txt", kOld}, {"c.txt", kC}, {"x.txt", kB}}, 2, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh folder, the targets of the previous case would bring up questions that this
    // case has no answers for.
    std::filesystem::remove_all(dst_);
    dst_ = Dir("dst");
    for (const char* name : c.existing) WriteFileBytes(T(name), kOld);
    asked_.clear();
    CBatchDlg dlg(nullptr, &prompts());
    Run(dlg, Sources({"a.txt", "b.txt", "c.txt"}), dst_, c.summary, c.answers, [&] {
      if (!c.changedTo.empty())
        prompts().ExpectSaveFile(c.changedTo == "-" ? QString() : QString::fromStdString(T(c.changedTo.c_str())));
    });
    // The count tells the "all" answers from the single ones. "Skip all" with a.txt and c.txt
    // present asks once, while a new name that is taken as well, x.txt, makes it two.
    EXPECT_EQ(asked_.size(), c.prompts);
    if (!asked_.isEmpty()) {
      EXPECT_EQ(asked_.front(), Exists(T(c.existing.front())));
    }
    // The save dialog's entry is searched from the end of the log, so that it is the one of this
    // case and not of an earlier one.
    if (!c.changedTo.empty()) {
      const auto& log = prompts().Log();
      const auto save = *std::find_if(log.rbegin(), log.rend(),
                                      [](const auto& a) { return a.kind == ScriptedPrompts::Kind::SaveFile; });
      EXPECT_EQ(save.kind, ScriptedPrompts::Kind::SaveFile);
      // The save dialog starts at the path that was refused, so the user edits a name instead of
      // typing it whole.
      EXPECT_EQ(save.dir, QString::fromStdString(T("b.txt")));
      // The save dialog must not ask about overwriting, because the batch asks with its own dialog
      // when the chosen name exists too. Otherwise the user would answer the same question twice.
      EXPECT_FALSE(save.confirmOverwrite);
      if (c.prompts == 2) {
        EXPECT_EQ(asked_.back(), Exists(T("x.txt")));
      }
    }
    std::vector<std::string> names;
    for (const auto& [name, text] : c.expected) {
      names.push_back(name);
      // A text equal to kOld means an untouched target and is compared as it is. Other texts are
      // UTF-8 in the table and must have arrived as Windows-1251.
      EXPECT_EQ(ReadFileBytes(T(name.c_str())), text == kOld ? kOld : Win(text)) << name;
    }
    EXPECT_EQ(Entries(dst_), names);  // nothing else, no temporary file
    EXPECT_EQ(dlg.LastRunTop(), 3);   // written and skipped files count alike
    EXPECT_TRUE(prompts().Verify());
  }
}

// "Overwrite all" answers for both targets of the first run with one question. The second run must
// ask for a.txt and b.txt again, so asked_ goes from 1 to 3.
TEST_F(BatchTest, OverwriteAllLastsOneRun) {
  WriteFileBytes(T("a.txt"), kOld);
  WriteFileBytes(T("b.txt"), kOld);
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, Sources({"a.txt", "b.txt"}), dst_, {2, 0, 0}, {CFileExistsDlg::kIdOverwriteAll});
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(ReadFileBytes(T("b.txt")), Win(kB));
  Run(dlg, Sources({"a.txt", "b.txt"}), dst_, {0, 2, 0, 0, 0, {Skipped("a.txt"), Skipped("b.txt")}},
      {CFileExistsDlg::kIdSkip, CFileExistsDlg::kIdSkip});  // a new run asks again
  EXPECT_EQ(asked_.size(), 3);
}

// Calls OnConvert directly and spells out the questions and the summary in both languages, where
// Run would take the summary's wording from the dialog itself. Of four files two are converted,
// one is empty and one is missing.
TEST_F(BatchTest, EmptySourcesAreSkippedAndUnreadableOnesAskedAbout) {
  // The reason after "can't open" is the system's own error text, so it is the same in the Russian
  // summary as in the English one.
  struct Case {
    int language;
    const char* open;
    const char* terminate;
    const char* summary;
  };
  const Case cases[] = {
      {1, "Can't open file ", ". Terminate convert?",
       "Batch convert finished.\nConverted: 2\nLeft alone: 0\nSkipped: 1\nFailed: 1\n\nNot converted:\n"
       "empty.txt: skipped (empty)\ngone.txt: failed (can't open: No such file or directory)"},
      {0, "Не могу открыть файл ", ". Прекратить преобразование?",
       "Пакетное преобразование завершено.\nПреобразовано: 2\nОставлено как есть: 0\nПропущено: 1\nС ошибкой: 1\n\n"
       "Не преобразованы:\nempty.txt: пропущен (пустой)\ngone.txt: ошибка (не открывается: No such file or directory)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    WriteIntSetting(kSectionParameters, "Language", c.language);
    std::filesystem::remove_all(dst_);
    dst_ = Dir("dst");
    // A file of zero bytes can be opened, so it must end up among the skipped ones and not among
    // the failed ones.
    WriteFileBytes(src_ + "/empty.txt", "");
    const QStringList files = Sources({"a.txt", "empty.txt", "gone.txt", "c.txt"});
    prompts().ExpectOpenFiles(files).ExpectFolder(QString::fromStdString(dst_));
    // The empty file is no question: it is skipped and the run goes on.
    prompts().ExpectMessage(QString::fromUtf8(c.open) + files[2] + QString::fromUtf8(c.terminate), Prompts::No,
                            Prompts::Buttons::YesNo, Prompts::Icon::Critical);
    prompts().ExpectMessage(QString::fromUtf8(c.summary), Prompts::Ok, Prompts::Buttons::Ok,
                            Prompts::Icon::Information);
    CBatchDlg dlg(nullptr, &prompts());
    dlg.show();
    dlg.OnConvert();
    EXPECT_EQ(Entries(dst_), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_EQ(ReadFileBytes(T("c.txt")), Win(kC));
    EXPECT_EQ(dlg.LastRunTop(), 4);  // every file handled counts
    EXPECT_EQ(dlg.Progress()->GetPos(), 4);
    for (const auto& asked : prompts().Log())
      if (asked.kind == ScriptedPrompts::Kind::Message && asked.buttons == Prompts::Buttons::YesNo) {
        // "No" is the preselected button, so a user who just presses Enter does not break off the
        // run.
        EXPECT_EQ(asked.defaultAnswer, Prompts::No);
      }
    EXPECT_TRUE(prompts().Verify());
  }
}

// The missing file comes first, so Yes stops the run before a.txt is reached. The summary then has
// one failed and one undone file, and a.txt leaves no target behind.
TEST_F(BatchTest, YesEndsTheRun) {
  const QStringList files = Sources({"gone.txt", "a.txt"});
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, files, dst_, {0, 0, 1, 0, 1, {"gone.txt: failed (can't open: No such file or directory)"}}, {}, [&] {
    prompts().ExpectMessage(QStringLiteral("Can't open file ") + files[0] + QStringLiteral(". Terminate convert?"),
                            Prompts::Yes);
  });
  EXPECT_TRUE(Entries(dst_).empty());
  EXPECT_EQ(dlg.LastRunSummary().notDone, 1);
}

// The target folder is the source folder, so b.txt is both read and replaced. The result is right
// only if the source was read completely before its old content went away.
TEST_F(BatchTest, SourceThatIsItsOwnTargetIsReplacedByItsRecoding) {
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, Sources({"b.txt"}), src_, {1, 0, 0}, {CFileExistsDlg::kIdOverwrite});
  EXPECT_EQ(asked_, QStringList{Exists(src_ + "/b.txt")});
  EXPECT_EQ(ReadFileBytes(src_ + "/b.txt"), Win(kB));
  // The folder must hold the same three names as before: no temporary file and no second copy may
  // stay beside the replaced one.
  EXPECT_EQ(Entries(src_), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// The dialog works on several files at once, yet a source that an earlier file of the run writes over
// (as its target, or under the name chosen for it) is read only once that is written, as if the files
// were done one after the other.
TEST_F(BatchTest, ASourceAnEarlierFileWritesOverIsReadAfterIt) {
  // The answers follow from the order of the files. In the second row a.txt finds its target taken
  // and gets the name x.txt, finds x.txt taken and overwrites it, and then x.txt as a source finds
  // itself as its target and overwrites that: three answers. The first row needs only the two
  // overwrites.
  const struct {
    const char* name;
    const char* later;             // the later source, in the target folder
    std::deque<int> answers;
    const char* changedTo;         // the save dialog's answer after Change name, or nullptr
  } cases[] = {
      {"its target", "a.txt", {CFileExistsDlg::kIdOverwrite, CFileExistsDlg::kIdOverwrite}, nullptr},
      {"under another name", "x.txt",
       {CFileExistsDlg::kIdChangeName, CFileExistsDlg::kIdOverwrite, CFileExistsDlg::kIdOverwrite}, "x.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dst_);
    dst_ = Dir("dst");
    // The target a.txt exists in both cases. In the first it is the later source itself, in the
    // second it only provokes the question that leads to the name x.txt.
    WriteFileBytes(T("a.txt"), Koi(kB));
    if (std::string(c.later) != "a.txt") WriteFileBytes(T(c.later), Koi(kB));
    QStringList files = Sources({"a.txt", "c.txt"});
    // The later source goes between a.txt and c.txt, right behind the file that writes over it,
    // where reading ahead would most easily pick up the old content.
    files.insert(1, QString::fromStdString(T(c.later)));
    CBatchDlg dlg(nullptr, &prompts());
    Run(dlg, files, dst_, {3, 0, 0}, c.answers, [&] {
      if (c.changedTo) prompts().ExpectSaveFile(QString::fromStdString(T(c.changedTo)));
    });
    // Read before the first file was written, it would have become Win(kB); read after, it is the
    // first file's result recoded once more.
    const std::string later = ReadFileBytes(T(c.later));
    // The recoding maps one byte to one byte, so the size tells whose text it is: 45 bytes come
    // from a.txt, 30 would come from the old content. The two checks below then show that these
    // bytes were recoded a second time.
    EXPECT_EQ(later.size(), Win(kA).size());
    EXPECT_NE(later, Win(kA));
    EXPECT_NE(later, Win(kB));
    EXPECT_EQ(ReadFileBytes(T("c.txt")), Win(kC));
    EXPECT_TRUE(prompts().Verify());
  }
}

// Writes its targets under a file size limit, as a full disk or a quota would stop them.
class LimitedBatch : public CBatchDlg {
 public:
  // The limit is in bytes and applies to a single file.
  LimitedBatch(Prompts* prompts, rlim_t limit) : CBatchDlg(nullptr, prompts), limit_(limit) {}
  // The limit holds only during this call and is lifted when the guard leaves scope, so the
  // sources, the settings and the test's own files are not affected by it.
  bool WriteTarget(QString path) override {
    ScopedFileSizeLimit limit(limit_);
    return CBatchDlg::WriteTarget(path);
  }

 private:
  rlim_t limit_;
};

// b.txt is more than 100 KB and the limit 8192 bytes, so its write breaks off part way, while
// a.txt and c.txt fit easily. An old target must survive this unharmed, and a new one must not
// remain as a fragment.
TEST_F(BatchTest, FailedWriteLeavesTheOldTargetAndTheRunGoesOnAfterNo) {
  std::string big;
  while (big.size() < 100 * 1024) big += Koi(kB);
  WriteFileBytes(src_ + "/b.txt", big);
  WriteFileBytes(T("b.txt"), kOld);
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an old target" : "a new target");
    // The first pass leaves the old b.txt in place, so it is removed to make the second pass write
    // to a new name. That pass therefore expects no file-exists question.
    if (!existing) std::filesystem::remove(T("b.txt"));
    LimitedBatch dlg(&prompts(), 8192);
    Run(dlg, Sources({"a.txt", "b.txt", "c.txt"}), dst_,
        {2, 0, 1, 0, 0, {QStringLiteral("b.txt: failed (can't write %1)").arg(QString::fromStdString(T("b.txt")))}},
        existing ? std::deque<int>{CFileExistsDlg::kIdOverwrite} : std::deque<int>{}, [&] {
          prompts().ExpectMessage(
              QStringLiteral("Can't write to file %1. Terminate convert?").arg(QString::fromStdString(T("b.txt"))),
              Prompts::No);
        });
    if (existing) {
      EXPECT_EQ(ReadFileBytes(T("b.txt")), kOld);
      EXPECT_EQ(Entries(dst_), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    } else {
      EXPECT_EQ(Entries(dst_), (std::vector<std::string>{"a.txt", "c.txt"}));
    }
    EXPECT_EQ(ReadFileBytes(T("c.txt")), Win(kC));
    EXPECT_EQ(dlg.LastRunTop(), 3);
    EXPECT_TRUE(prompts().Verify());
    // The targets written by this pass are cleared away, because the next one has no answers ready
    // for questions about them.
    std::filesystem::remove(T("a.txt"));
    std::filesystem::remove(T("c.txt"));
  }
}

// The first refusal is answered with No and the run goes on to b.txt; the second is answered with
// Yes. That gives two failed files and one that was not done.
TEST_F(BatchTest, FolderThatRefusesNewFiles) {
  std::string folder = Dir("readonly");
  if (geteuid() == 0) {
    folder = "/proc/self";  // root writes into a mode-0555 folder; here no one creates files
  } else {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  CBatchDlg dlg(nullptr, &prompts());
  const QString f = QString::fromStdString(folder);
  Run(dlg, Sources({"a.txt", "b.txt", "c.txt"}), folder,
      {0, 0, 2, 0, 1,
       {QStringLiteral("a.txt: failed (can't write %1/a.txt)").arg(f), QStringLiteral("b.txt: failed (can't write %1/b.txt)").arg(f)}},
      {}, [&] {
    prompts()
        .ExpectMessage(QStringLiteral("Can't write to file %1/a.txt. Terminate convert?").arg(f), Prompts::No)
        .ExpectMessage(QStringLiteral("Can't write to file %1/b.txt. Terminate convert?").arg(f), Prompts::Yes);
  });
  EXPECT_FALSE(std::filesystem::exists(folder + "/c.txt"));
  EXPECT_EQ(dlg.LastRunTop(), 2);  // the third was not done
}

// A target folder typed with a slash at its end is that folder; a name that is no folder is said.
TEST_F(BatchTest, TargetFolderWithATrailingSlashOrNoFolderAtAll) {
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, Sources({"a.txt"}), dst_ + "/", {1, 0, 0});
  EXPECT_EQ(Entries(dst_), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadFileBytes(T("a.txt")), Win(kA));
  // The folder is stored without the slash, so the same folder has a single spelling in the
  // settings.
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch target dir", nullptr), dst_);

  // An ordinary file given as the target folder. The run must end with the warning, before c.txt
  // is converted.
  const std::string notFolder = src_ + "/b.txt";
  prompts().ExpectOpenFiles(Sources({"c.txt"})).ExpectFolder(QString::fromStdString(notFolder));
  prompts().ExpectMessage(QString::fromStdString(notFolder) + QStringLiteral(" is not a folder."), Prompts::Ok,
                          Prompts::Buttons::Ok, Prompts::Icon::Warning);
  dlg.OnConvert();
  EXPECT_TRUE(prompts().Verify());
  EXPECT_EQ(Entries(dst_), std::vector<std::string>{"a.txt"});
}

// Follows the remembered values over three runs of one dialog and then into a new dialog. Several
// sources leave their folder in the settings, a single one leaves its full path.
TEST_F(BatchTest, RunRemembersFoldersAndScheme) {
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  EXPECT_EQ(dlg.SchemeCombo()->currentText(), QStringLiteral("Koi->Win"));
  dlg.SchemeCombo()->setCurrentIndex(dlg.SchemeCombo()->FindPrefix(QStringLiteral("Koi->Latinica")));
  Run(dlg, Sources({"a.txt", "b.txt"}), dst_, {2, 0, 0});
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch source dir", nullptr), src_);
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch target dir", nullptr), dst_);
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch scheme", nullptr), "Koi->Latinica");
  // The slots start out empty and ParseVariant fills them from the written form of the chain, here
  // the two steps that "Koi->Latinica" stands for.
  int ids[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string variant = "kw wl";
  ParseVariant(ids, variant, nullptr, false);
  // The expected bytes come straight from the engine, so this checks that the dialog passed the
  // right chain and the whole file. The two zeros are the settings "W as Ve" and "No Sj", both
  // off.
  EXPECT_EQ(ReadFileBytes(T("a.txt")), RecodeText(Koi(kA), ids, 0, 0).text);

  // One file: its whole path; the next run starts in the remembered folders.
  Run(dlg, Sources({"c.txt"}), dst_, {1, 0, 0});
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch source dir", nullptr), src_ + "/c.txt");
  Run(dlg, Sources({"c.txt"}), dst_, {0, 1, 0, 0, 0, {Skipped("c.txt")}}, {CFileExistsDlg::kIdSkip});
  const auto& log = prompts().Log();
  // The log ends with this run's file chooser, folder chooser and summary, so the chooser for the
  // files is third from the end. The file-exists question does not count, as it does not go
  // through the prompts.
  EXPECT_EQ(log[log.size() - 3].dir, QString::fromStdString(src_ + "/c.txt"));
  EXPECT_EQ(log[log.size() - 2].dir, QString::fromStdString(dst_));

  // A new dialog reselects the remembered scheme.
  CBatchDlg again(nullptr, &prompts());
  again.show();
  EXPECT_EQ(again.SchemeCombo()->currentText(), QStringLiteral("Koi->Latinica"));
}

// The setting "Koi->Win" from SetUp must be ignored at the start, which leaves the dialog on
// "Auto", and must still be there after a run with another scheme.
TEST_F(BatchTest, WithoutSaveLastSchemeTheBatchSchemeIsNeitherReadNorWritten) {
  WriteIntSetting(kSectionParameters, "Save last scheme", 0);
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  EXPECT_EQ(dlg.SchemeCombo()->currentIndex(), 0);
  EXPECT_EQ(dlg.SchemeCombo()->currentText(), QStringLiteral("Auto"));
  dlg.SchemeCombo()->setCurrentIndex(dlg.SchemeCombo()->FindPrefix(QStringLiteral("Win->Koi")));
  Run(dlg, Sources({"a.txt"}), dst_, {1, 0, 0});
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch scheme", nullptr), "Koi->Win");
  // "wk" on a KOI8-R file yields no readable text, and need not: the comparison with the engine
  // only shows that the scheme chosen in the list was the one applied.
  int ids[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string variant = "wk";
  ParseVariant(ids, variant, nullptr, false);
  EXPECT_EQ(ReadFileBytes(T("a.txt")), RecodeText(Koi(kA), ids, 0, 0).text);
}

// The sources are chosen under filters in the desktop's form and the dialog's language; the last
// lists every file, also one without an extension.
TEST_F(BatchTest, SourceFiltersTakeTheDesktopsFormInTheDialogsLanguage) {
  const struct {
    int language;
    const char* filter;
  } cases[] = {
      {1, "Text files (*.txt *.eml);;HTML documents (*.htm *.html);;All files (*)"},
      {0, "Текстовые файлы (*.txt *.eml);;Документы HTML (*.htm *.html);;Все файлы (*)"},
  };
  // Cancelling the file chooser is enough here, since the filter is already in the log by then and
  // nothing has to be converted.
  for (const auto& c : cases) {
    WriteIntSetting(kSectionParameters, "Language", c.language);
    prompts().ExpectOpenFiles(QStringList());  // cancelled: the run ends
    CBatchDlg dlg(nullptr, &prompts());
    dlg.show();
    dlg.OnConvert();
    ASSERT_FALSE(prompts().Log().empty());
    const QString filter = prompts().Log().back().filter;
    EXPECT_EQ(filter, QString::fromUtf8(c.filter));
    // A "|" would be the separator of the Windows form of filters. Qt separates them by ";;" and
    // takes a "|" as part of the text.
    EXPECT_FALSE(filter.contains(QLatin1Char('|')));
    EXPECT_TRUE(filter.split(QStringLiteral(";;")).last().endsWith(QStringLiteral("(*)")));
  }
}

// Two cancelled runs: the first stops at the file chooser, the second at the folder chooser. With
// nothing remembered, the file chooser gets no start folder and the folder chooser gets the
// current directory.
TEST_F(BatchTest, FirstTargetFolderIsTheCurrentDirectory) {
  prompts().ExpectOpenFiles(QStringList());  // cancelled: the run ends
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  dlg.OnConvert();
  prompts().ExpectOpenFiles(Sources({"a.txt"})).ExpectFolder(QString());  // cancelled
  dlg.OnConvert();
  EXPECT_EQ(prompts().Log().back().dir, QDir::currentPath());
  EXPECT_EQ(prompts().Log().front().dir, QString());
  EXPECT_TRUE(Entries(dst_).empty());
  // Files had been chosen in the second run, yet the source folder is not stored, because the run
  // was cancelled before it began.
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch source dir", "unset"), "unset");
}

// The scheme has three steps, but the result must equal that of "kw wl" alone: the text stays in
// Latin letters, and the "wk" behind it has no effect.
TEST_F(BatchTest, SchemeWithWlAppliesNothingAfterIt) {
  ASSERT_EQ(CreateScheme("Koi-Lat-Koi", "kw wl wk"), 0);
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  dlg.SchemeCombo()->setCurrentIndex(dlg.SchemeCombo()->FindPrefix(QStringLiteral("Koi-Lat-Koi")));
  Run(dlg, Sources({"c.txt"}), dst_, {1, 0, 0});
  int ids[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string variant = "kw wl";
  ParseVariant(ids, variant, nullptr, false);
  EXPECT_EQ(ReadFileBytes(T("c.txt")), RecodeText(Koi(kC), ids, 0, 0).text);
  // A check that does not rely on the engine: the first word of c.txt, "Третий", has become
  // "Tretij".
  EXPECT_EQ(ReadFileBytes(T("c.txt")).substr(0, 6), "Tretij");
}

// Deletes the default schemes one by one. After a deletion the next scheme moves up to index 0, so
// index 0 is read again and i only counts.
TEST_F(BatchTest, StoreWithoutSchemesStillOffersAuto) {
  for (int i = kDefaultSchemeCount - 1; i >= 0; --i) {
    std::string name, variant;
    bool more = false;
    ASSERT_TRUE(EnumScheme(0, name, variant, more));
    ASSERT_TRUE(DeleteScheme(name, false));
  }
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(dlg.SchemeCombo()->count(), 1);
  EXPECT_EQ(dlg.SchemeCombo()->currentText(), QStringLiteral("Auto"));
  // The value -1 marks "Auto", which is not an entry of the scheme store.
  EXPECT_EQ(dlg.SchemeCombo()->SelectedData(), -1);
  EXPECT_TRUE(prompts().Messages().isEmpty());
}

TEST_F(BatchTest, SchemeGoneFromTheStoreEndsTheRunBeforeAnyFile) {
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  // The scheme is deleted while the dialog is open with it selected, so the name in the list no
  // longer leads to a scheme when the run looks it up.
  ASSERT_TRUE(DeleteScheme("Koi->Win", false));
  prompts().ExpectOpenFiles(Sources({"a.txt"})).ExpectFolder(QString::fromStdString(dst_)).ExpectMessage(
      QStringLiteral("Error reading config file"));
  dlg.OnConvert();
  EXPECT_TRUE(Entries(dst_).empty());
  // The target folder was chosen but is not remembered, since the run ended before it got to its
  // files.
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch target dir", "unset"), "unset");
}

// The language is read when a dialog is made, so the setting is written first and a new dialog is
// opened for each of the two languages.
TEST_F(BatchTest, LabelsFollowTheLanguage) {
  struct Case {
    int language;
    const char* caption;
    const char* texts[3];  // close, the scheme label, convert
  };
  for (const Case& c : {Case{1, "Batch convert", {"Close", "Scheme", "Convert"}},
                        Case{0, "Пакетное преобразование", {"Закрыть", "Схема", "Конвертировать"}}}) {
    WriteIntSetting(kSectionParameters, "Language", c.language);
    CBatchDlg dlg(nullptr, &prompts());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(Child<QPushButton>(dlg, kIdOk)->text(), QString::fromUtf8(c.texts[0]));
    EXPECT_EQ(Child<QLineEdit>(dlg, CBatchDlg::kIdSchemeLabel)->text(), QString::fromUtf8(c.texts[1]));
    EXPECT_EQ(Child<QPushButton>(dlg, CBatchDlg::kIdConvert)->text(), QString::fromUtf8(c.texts[2]));
    EXPECT_EQ(dlg.SchemeCombo()->count(), kDefaultSchemeCount + 1);  // "Auto" and the schemes
    EXPECT_EQ(dlg.SchemeCombo()->itemText(0), QString::fromUtf8(c.language ? "Auto" : "Авто"));
  }
}

// Counts the progress bar's paints and the positions they showed.
class PaintWatch : public QObject {
 public:
  // Installs itself as an event filter on the bar. The bar must outlive this object's use of it,
  // so a test declares the watch after the dialog.
  explicit PaintWatch(CPercentProgress* bar) : bar_(bar) { bar->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // A paint event is the moment when a position reaches the screen. The set keeps different
    // positions only, so repeated paints of the same state do not add to the count.
    if (event->type() == QEvent::Paint) positions_.insert(bar_->GetPos());
    // False lets the event go on to the bar, which still has to paint itself.
    return false;
  }
  QSet<int> positions_;

 private:
  CPercentProgress* bar_;
};

// If the run blocked the event loop, the bar would be painted at a few positions at best. With 200
// files more than 20 different ones are required, which leaves room for paints that are merged on
// a slow machine.
TEST_F(BatchTest, LongRunKeepsTheWindowPainted) {
  constexpr int kFiles = 200;
  QStringList files;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = src_ + "/many" + std::to_string(i) + ".txt";
    WriteFileBytes(path, Koi(kC));
    files << QString::fromStdString(path);
  }
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  PaintWatch watch(dlg.Progress());
  Run(dlg, files, dst_, {kFiles, 0, 0});
  EXPECT_EQ(dlg.LastRunTop(), kFiles);
  EXPECT_EQ(Entries(dst_).size(), static_cast<size_t>(kFiles));
  // The bar was painted at many positions along the way, not only at the start and the end.
  EXPECT_GT(watch.positions_.size(), 20) << watch.positions_.size();
}

// Queues the prompts itself instead of using Run, because it has to look at the bar at the very
// moment the summary appears.
TEST_F(BatchTest, SummaryIsShownWithTheBarAtTheEndOfTheRun) {
  CBatchDlg dlg(nullptr, &prompts());
  int positionAtSummary = -1;
  prompts().ExpectOpenFiles(Sources({"a.txt", "b.txt", "c.txt"})).ExpectFolder(QString::fromStdString(dst_));
  dlg.show();
  ExpectSummary(dlg, {3, 0, 0});
  // Runs when the summary is asked for. The starting value -1 is no position of the bar in this
  // run, so a callback that did not run would fail the check below.
  prompts().Then([&] { positionAtSummary = dlg.Progress()->GetPos(); });
  Click(&dlg, CBatchDlg::kIdConvert);
  EXPECT_EQ(positionAtSummary, 3);
  EXPECT_EQ(dlg.Progress()->GetPos(), 3);  // the bar keeps the state of the run
  EXPECT_EQ(dlg.LastRunSummary().converted, 3);

  WriteIntSetting(kSectionParameters, "Language", 0);
  CBatchDlg russian(nullptr, &prompts());
  russian.show();
  // Different numbers for converted, skipped and failed (4, 5 and 6) make two swapped lines
  // visible. The numbers left out are zero: left alone is still printed, while the line for undone
  // files does not appear.
  EXPECT_EQ(russian.SummaryText({4, 5, 6}),
            QString::fromUtf8("Пакетное преобразование завершено.\nПреобразовано: 4\nОставлено как есть: 0\n"
                              "Пропущено: 5\nС ошибкой: 6"));
}

// Text handled as a C string would end at the first zero byte. Here one zero stands after the
// first seven bytes and two at the very end, so both a cut text and lost trailing bytes would be
// noticed.
TEST_F(BatchTest, ZeroBytesAreConvertedLikeEveryOtherByte) {
  const std::string koi = Koi(kA);
  // The length is passed along with the zeros, because a string made from the bare literal would
  // be empty.
  const std::string zeros = koi.substr(0, 7) + std::string("\0", 1) + koi.substr(7) + std::string("\0\0", 2);
  WriteFileBytes(src_ + "/zeros.txt", zeros);
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, Sources({"zeros.txt"}), dst_, {1, 0, 0});
  int ids[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string variant = "kw";
  ParseVariant(ids, variant, nullptr, false);
  const std::string written = ReadFileBytes(T("zeros.txt"));
  EXPECT_EQ(written.size(), zeros.size());
  EXPECT_EQ(written, RecodeText(zeros, ids, 0, 0).text);
  // Both encodings use one byte for a character, so the zero is again at offset 7 of the result,
  // behind "Первый" and its space.
  EXPECT_EQ(written, Win(kA).substr(0, 7) + std::string("\0", 1) + Win(kA).substr(7) + std::string("\0\0", 2));
}

TEST_F(BatchTest, TargetsFollowTheOutputEncodingAndUtf8FilesAreText) {
  // b.txt: the KOI8-R letter as a UTF-8 editor showed it read as Windows-1251 (text, not bytes).
  WriteFileBytes(src_ + "/b.txt", FromCp1251(Koi(kB)).toStdString());
  // The rows show what the setting "Output encoding" does: with 0 a target stays the kind of file
  // its source was, bytes for a.txt and UTF-8 for b.txt; with 1 both become UTF-8, with 2 both
  // become Windows-1251.
  struct Case {
    int encoding;
    std::string a, b;  // a.txt is KOI8-R bytes
  } cases[] = {
      {0, Win(kA), kB},
      {1, kA, kB},
      {2, Win(kA), Win(kB)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    WriteIntSetting(kSectionParameters, "Output encoding", c.encoding);
    std::filesystem::remove_all(dst_);
    dst_ = Dir("dst");
    CBatchDlg dlg(nullptr, &prompts());
    Run(dlg, Sources({"a.txt", "b.txt"}), dst_, {2, 0, 0});
    EXPECT_EQ(ReadFileBytes(T("a.txt")), c.a);
    EXPECT_EQ(ReadFileBytes(T("b.txt")), c.b);
  }
}

// A UTF-8 file takes "W as Ve" and "No Sj" into "lw" as a file of bytes does: the same text either
// way, written as UTF-8 and as Windows-1251.
TEST_F(BatchTest, Utf8FilesTakeTheTransliterationOptions) {
  // The Cyrillic word is needed: without it the text would be plain ASCII, and the UTF-8 file and
  // the Windows-1251 file would be the same bytes. The rest has W before vowels and "sj" at the
  // start and inside of words, where the two options make a difference.
  const std::string text = "Привет! Wot sjuda, sjomga, Wolga, wasja.\n";
  WriteFileBytes(src_ + "/text.txt", text);
  WriteFileBytes(src_ + "/bytes.txt", Iconv(text, "CP1251"));
  WriteStringSetting(kSectionParameters, "Last batch scheme", "Latinica->Win");
  // Gathers the results of the four combinations. Equal results fall together in the set, so an
  // option without effect would leave fewer than four.
  std::set<std::string> results;
  for (const int wAsVe : {0, 1})
    for (const int noSj : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "W as Ve " << wAsVe << ", No Sj " << noSj);
      WriteIntSetting(kSectionParameters, "W as Ve", wAsVe);
      WriteIntSetting(kSectionParameters, "No Sj", noSj);
      std::filesystem::remove_all(dst_);
      dst_ = Dir("dst");
      CBatchDlg dlg(nullptr, &prompts());
      dlg.show();
      ASSERT_EQ(dlg.SchemeCombo()->currentText(), QStringLiteral("Latinica->Win"));
      Run(dlg, Sources({"text.txt", "bytes.txt"}), dst_, {2, 0, 0});
      const std::string bytes = ReadFileBytes(T("bytes.txt"));
      int ids[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
      std::string variant = "lw";
      ParseVariant(ids, variant, nullptr, false);
      // The options are given to the engine directly here, while the dialog had to take them from
      // the settings.
      EXPECT_EQ(bytes, RecodeText(Iconv(text, "CP1251"), ids, wAsVe, noSj).text);
      // The UTF-8 file must give the same text as the file of bytes, so the latter's result is
      // converted to UTF-8 for the comparison.
      EXPECT_EQ(ReadFileBytes(T("text.txt")), Iconv(bytes, "UTF-8", "CP1251"));
      results.insert(bytes);
    }
  EXPECT_EQ(results.size(), 4u);  // each option changes this text
}

TEST_F(BatchTest, Windows1251TargetThatCannotHoldTheTextAsksFirst) {
  // Only the word is garbled; the two signs are added as proper UTF-8. Windows-1251 has the euro
  // sign but not "½", so the question speaks of one character.
  WriteFileBytes(src_ + "/sign.txt", FromCp1251(Koi("Цена")).toStdString() + " ½ €");
  WriteIntSetting(kSectionParameters, "Output encoding", 2);
  const QString question = QString::fromStdString(src_ + "/sign.txt") +
                           QStringLiteral(":\nThe result holds 1 character(s) that Windows-1251 does not have (½).\n"
                                          "Write them as \"?\"?");
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, Sources({"sign.txt", "a.txt"}), dst_,
      {1, 1, 0, 0, 0, {"sign.txt: skipped (Windows-1251 lacks some of its characters)"}}, {}, [&] {
    prompts().ExpectMessage(question, Prompts::No, Prompts::Buttons::YesNo, Prompts::Icon::Warning);
  });
  // After No the file is skipped without leaving a target, and the run goes on with a.txt. This is
  // also why the second run asks only about the character and not about an existing file.
  EXPECT_EQ(Entries(dst_), std::vector<std::string>{"a.txt"});
  Run(dlg, Sources({"sign.txt"}), dst_, {1, 0, 0}, {}, [&] { prompts().ExpectMessage(question, Prompts::Yes); });
  EXPECT_EQ(ReadFileBytes(T("sign.txt")), Win("Цена ? €"));

  // "kw wu": a KOI8-R file to UTF-8, exactly as iconv gives it.
  ASSERT_EQ(CreateScheme("Koi to UTF-8", "kw wu"), 0);
  // With 0 the setting does not ask for UTF-8, so the UTF-8 in the result comes from the scheme's
  // own last step.
  WriteIntSetting(kSectionParameters, "Output encoding", 0);
  // Opened after the scheme was created, so that its list contains the new name.
  CBatchDlg utf8(nullptr, &prompts());
  utf8.show();
  utf8.SchemeCombo()->setCurrentIndex(utf8.SchemeCombo()->FindPrefix(QStringLiteral("Koi to UTF-8")));
  Run(utf8, Sources({"c.txt"}), dst_, {1, 0, 0});
  EXPECT_EQ(ReadFileBytes(T("c.txt")), Iconv(Koi(kC), "UTF-8", "KOI8-R"));
  EXPECT_EQ(ReadFileBytes(T("c.txt")), kC);
}

// A Russian letter long enough for the detection to be sure of it.
const std::string kLetter =
    "Уважаемые коллеги! Сообщаем вам, что очередное заседание нашего клуба состоится в пятницу вечером. "
    "Просим всех прийти вовремя и принести с собой отчёты о проделанной работе за прошедший месяц. "
    "После заседания будет небольшой праздничный ужин, на который приглашаются также ваши родные и друзья.\n";

// The start of a PNG picture and of a program: binary data, never rewritten.
std::string PngBytes() {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 33);
  // 37 is odd, so i * 37 goes through all 256 byte values before it repeats, and 600 steps cover
  // them twice. The filling thus has zeros, control characters and high bytes.
  for (int i = 0; i < 600; ++i) png += static_cast<char>((i * 37) & 0xFF);
  return png;
}
std::string ElfBytes() {
  // The literal is split after \x7f because the E that follows is a hexadecimal digit and would be
  // taken into the escape. The length of 20 is given for the sake of the zero bytes inside.
  std::string elf("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0", 20);
  // No byte here is above 0x7F, so the data has to be recognised by its zeros and control
  // characters and not by a high share of non-ASCII bytes.
  for (int i = 0; i < 600; ++i) elf += static_cast<char>((i * 11) & 0x7F);
  return elf;
}

class BatchAutoTest : public BatchTest {
 protected:
  // The base class comes first: it creates src_ and sets the scheme to "Koi->Win", which is then
  // replaced by "Auto". The same letter is stored in KOI8-R, UTF-8 and Windows-1251, so the files
  // differ in their encoding and not in what they say.
  void SetUp() override {
    BatchTest::SetUp();
    WriteStringSetting(kSectionParameters, "Last batch scheme", "Auto");
    WriteFileBytes(src_ + "/garbled.txt", Koi(kLetter));
    WriteFileBytes(src_ + "/utf8.txt", kLetter);
    WriteFileBytes(src_ + "/cp1251.txt", Win(kLetter));
    WriteFileBytes(src_ + "/empty.txt", "");
    WriteFileBytes(src_ + "/image.png", PngBytes());
    WriteFileBytes(src_ + "/program", ElfBytes());
    // Root reads any file: a folder stands for a file that cannot be read.
    if (geteuid() == 0) {
      std::filesystem::create_directory(src_ + "/unreadable.txt");
    } else {
      WriteFileBytes(src_ + "/unreadable.txt", Koi(kLetter));
      std::filesystem::permissions(src_ + "/unreadable.txt", std::filesystem::perms::none);
    }
  }
  // The order matters: the summary lists the files not converted in the order of the sources, and
  // one test takes the last entry as the unreadable file.
  QStringList AllSources() const {
    return Sources({"garbled.txt", "utf8.txt", "cp1251.txt", "empty.txt", "image.png", "program", "unreadable.txt"});
  }
  QString UnreadableReason() const {
    // The error depends on what stands in for the unreadable file: a folder when run as root,
    // otherwise a file without permissions. The text is taken from the system, so it fits its
    // wording.
    return QStringLiteral("unreadable.txt: failed (can't open: %1)")
        .arg(QString::fromLocal8Bit(std::strerror(geteuid() == 0 ? EISDIR : EACCES)));
  }
  // Has to be queued between the folder and the summary, which is where Run calls `more`.
  void ExpectUnreadableQuestion() {
    prompts().ExpectMessage(QStringLiteral("Can't open file ") + QString::fromStdString(src_ + "/unreadable.txt") +
                                QStringLiteral(". Terminate convert?"),
                            Prompts::No, Prompts::Buttons::YesNo, Prompts::Icon::Critical);
  }
};

TEST_F(BatchAutoTest, AutoIsFirstAndTheDefault) {
  WriteStringSetting(kSectionParameters, "Last batch scheme", "");
  // A name that is not in the store, such as that of a deleted scheme, must lead to "Auto" and not
  // to an empty selection or some other scheme.
  for (const char* last : {"", "Auto", "no such scheme"}) {
    SCOPED_TRACE(last);
    if (*last) WriteStringSetting(kSectionParameters, "Last batch scheme", last);
    CBatchDlg dlg(nullptr, &prompts());
    dlg.show();
    EXPECT_EQ(dlg.SchemeCombo()->currentIndex(), 0);
    EXPECT_EQ(dlg.SchemeCombo()->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(dlg.SchemeCombo()->SelectedData(), -1);
  }
}

// Each file judged on its own: the garbled one repaired, the correct ones left alone, the empty and the
// binary ones skipped, the unreadable one failed; only the repair is written.
TEST_F(BatchAutoTest, EachFileIsJudgedOnItsOwn) {
  CBatchDlg dlg(nullptr, &prompts());
  Run(dlg, AllSources(), dst_,
      {1, 3, 1, 2, 0,
       {"utf8.txt: left alone (correct as it stands)", "cp1251.txt: left alone (correct as it stands)",
        "empty.txt: skipped (empty)", "image.png: skipped (not text)", "program: skipped (not text)",
        UnreadableReason()}},
      {}, [&] { ExpectUnreadableQuestion(); });
  // Files left alone are not copied to the target folder either: after a run over seven files it
  // holds the single repaired one.
  EXPECT_EQ(Entries(dst_), std::vector<std::string>{"garbled.txt"});
  EXPECT_EQ(ReadFileBytes(T("garbled.txt")), Win(kLetter));  // an 8-bit source stays 8-bit
  // All seven count as handled: one converted, three skipped, one failed and two left alone.
  EXPECT_EQ(dlg.LastRunTop(), 7);
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last batch scheme", nullptr), "Auto");
  EXPECT_TRUE(prompts().Verify());
}

// With UTF-8 asked for, the repair is UTF-8 and the correct Windows-1251 file is converted to it; the
// correct UTF-8 file needs nothing.
TEST_F(BatchAutoTest, CorrectFilesTakeTheOutputEncoding) {
  // With a fixed output encoding a correct file may still have to be converted. With 1 that is
  // cp1251.txt, with 2 it is utf8.txt, so in both cases two files are written and one is left
  // alone.
  struct Case {
    int encoding;
    std::map<std::string, std::string> written;
    QStringList notConverted;
  } cases[] = {
      {1, {{"cp1251.txt", kLetter}, {"garbled.txt", kLetter}}, {"utf8.txt: left alone (correct as it stands)"}},
      {2, {{"garbled.txt", Win(kLetter)}, {"utf8.txt", Win(kLetter)}}, {"cp1251.txt: left alone (correct as it stands)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    WriteIntSetting(kSectionParameters, "Output encoding", c.encoding);
    std::filesystem::remove_all(dst_);
    dst_ = Dir("dst");
    CBatchDlg dlg(nullptr, &prompts());
    Run(dlg, Sources({"garbled.txt", "utf8.txt", "cp1251.txt"}), dst_, {2, 0, 0, 1, 0, c.notConverted});
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.written) {
      names.push_back(name);
      EXPECT_EQ(ReadFileBytes(T(name.c_str())), bytes) << name;
    }
    EXPECT_EQ(Entries(dst_), names);
  }
}

TEST_F(BatchAutoTest, SummaryTexts) {
  CBatchDlg::Summary summary{1, 2, 1, 1, 0, {"a.txt: skipped (empty)", "b.png: skipped (not text)"}};
  CBatchDlg english(nullptr, &prompts());
  english.show();
  EXPECT_EQ(english.SummaryText(summary),
            QStringLiteral("Batch convert finished.\nConverted: 1\nLeft alone: 1\nSkipped: 2\nFailed: 1\n\n"
                           "Not converted:\na.txt: skipped (empty)\nb.png: skipped (not text)"));
  // A number of undone files other than zero changes the heading from "finished" to "stopped" and
  // adds a line of its own.
  summary.notDone = 3;
  summary.notConverted.clear();
  // 30 entries go over the limit of 25: f0 to f24 are listed and the remaining five become "...
  // and 5 more".
  for (int i = 0; i < 30; ++i) summary.notConverted << QStringLiteral("f%1: skipped (empty)").arg(i);
  const QString stopped = english.SummaryText(summary);
  EXPECT_TRUE(stopped.startsWith(QStringLiteral("Batch convert stopped.\nConverted: 1"))) << stopped.toStdString();
  EXPECT_TRUE(stopped.contains(QStringLiteral("\nNot done: 3\n"))) << stopped.toStdString();
  EXPECT_TRUE(stopped.contains(QStringLiteral("\nf24: skipped (empty)\n... and 5 more"))) << stopped.toStdString();
  EXPECT_FALSE(stopped.contains(QStringLiteral("f25:")));

  WriteIntSetting(kSectionParameters, "Language", 0);
  CBatchDlg russian(nullptr, &prompts());
  russian.show();
  EXPECT_EQ(russian.SummaryText({0, 1, 0, 2, 0, {QString::fromUtf8("a.txt: пропущен (пустой)")}}),
            QString::fromUtf8("Пакетное преобразование завершено.\nПреобразовано: 0\nОставлено как есть: 2\n"
                              "Пропущено: 1\nС ошибкой: 0\n\nНе преобразованы:\na.txt: пропущен (пустой)"));
  EXPECT_EQ(russian.ReasonText(BatchReason::NotText), QString::fromUtf8("пропущен (не текст)"));
}

// Stop during a run: the file at hand is finished, the rest are not done, and Convert is itself again.
TEST_F(BatchAutoTest, StopEndsTheRunAfterTheFileAtHand) {
  // Six sources, the first with an existing target. Its question holds the run at a known point,
  // so Stop can be pressed there without depending on timing: one file is skipped and five are not
  // done.
  QStringList files;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "letter" + std::to_string(i) + ".txt";
    WriteFileBytes(src_ + "/" + name, Koi(kLetter));
    files << QString::fromStdString(src_ + "/" + name);
  }
  WriteFileBytes(T("letter0.txt"), kOld);
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  QString buttonDuringRun;
  prompts().ExpectOpenFiles(files).ExpectFolder(QString::fromStdString(dst_));
  ExpectSummary(dlg, {0, 1, 0, 0, 5, {"letter0.txt: skipped (the target exists)"}});
  ModalDriver driver;
  driver.On<CFileExistsDlg>([&](CFileExistsDlg* d) {
    // Stop while the first file waits on its question: the run ends once it is answered.
    buttonDuringRun = Child<QPushButton>(dlg, CBatchDlg::kIdConvert)->text();
    // The button that started the run now stops it. The click comes before the answer, because
    // once the question is answered the run would go on to the next file.
    Click(&dlg, CBatchDlg::kIdConvert);
    Click(d, CFileExistsDlg::kIdSkip);
  });
  Click(&dlg, CBatchDlg::kIdConvert);
  EXPECT_EQ(buttonDuringRun, QStringLiteral("Stop"));
  EXPECT_EQ(Child<QPushButton>(dlg, CBatchDlg::kIdConvert)->text(), QStringLiteral("Convert"));
  EXPECT_FALSE(dlg.IsRunning());
  EXPECT_EQ(dlg.LastRunSummary().notDone, 5);
  EXPECT_EQ(dlg.Progress()->GetPos(), 1);
  // No later file may have left a target, even though the dialog works on several files at once
  // and may have begun with them.
  EXPECT_EQ(Entries(dst_), std::vector<std::string>{"letter0.txt"});
  EXPECT_EQ(ReadFileBytes(T("letter0.txt")), kOld);
  EXPECT_TRUE(prompts().Verify());
}

// The work is done off the dialog's thread: its events go on while a large file is judged and recoded.
TEST_F(BatchAutoTest, TheDialogStaysLiveWhileAFileIsWorkedOn) {
  // About 3 MB, enough to keep the work going for a while. The expected result grows along with
  // it, letter by letter, so both hold the same number of copies.
  std::string big, repaired;
  while (big.size() < 3 * 1024 * 1024) {
    big += Koi(kLetter);
    repaired += Win(kLetter);
  }
  WriteFileBytes(src_ + "/big.txt", big);
  CBatchDlg dlg(nullptr, &prompts());
  dlg.show();
  int ticksWhileRunning = 0;
  QTimer ticker;
  // An interval of 0 makes the timer fire on every pass of the event loop. If the work were done
  // on the dialog's thread, the loop would stand still and hardly a tick would be counted.
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, &dlg, [&] {
    // Ticks before and after the run do not count, as they would say nothing about the time the
    // file is worked on.
    if (dlg.IsRunning()) ++ticksWhileRunning;
  });
  ticker.start();
  Run(dlg, Sources({"big.txt"}), dst_, {1, 0, 0});
  EXPECT_GT(ticksWhileRunning, 1);
  EXPECT_EQ(ReadFileBytes(T("big.txt")), repaired);
}

// Pictures of the summary of an Auto run over the mixed folder, in both languages, for a person to
// look at: the box as the program shows it, over the batch dialog.
TEST_F(BatchAutoTest, SummaryPicturesInBothLanguages) {
  for (const int language : {1, 0}) {
    SCOPED_TRACE(language);
    WriteIntSetting(kSectionParameters, "Language", language);
    std::filesystem::remove_all(dst_);
    dst_ = Dir("dst");
    CBatchDlg dlg(nullptr, &prompts());
    dlg.show();
    const QStringList files = AllSources();
    // Only the words around the system's error text are translated, so the reason is put together
    // separately for each language.
    const QString reason = language ? UnreadableReason()
                                    : QStringLiteral("unreadable.txt: ошибка (не открывается: %1)")
                                          .arg(QString::fromLocal8Bit(std::strerror(geteuid() == 0 ? EISDIR : EACCES)));
    const CBatchDlg::Summary expected{
        1, 3, 1, 2, 0,
        language ? QStringList{"utf8.txt: left alone (correct as it stands)", "cp1251.txt: left alone (correct as it stands)",
                               "empty.txt: skipped (empty)", "image.png: skipped (not text)", "program: skipped (not text)",
                               reason}
                 : QStringList{QString::fromUtf8("utf8.txt: оставлен как есть (текст правильный)"),
                               QString::fromUtf8("cp1251.txt: оставлен как есть (текст правильный)"),
                               QString::fromUtf8("empty.txt: пропущен (пустой)"), QString::fromUtf8("image.png: пропущен (не текст)"),
                               QString::fromUtf8("program: пропущен (не текст)"), reason}};
    prompts().ExpectOpenFiles(files).ExpectFolder(QString::fromStdString(dst_));
    prompts().ExpectMessage(QString::fromUtf8(language ? "Can't open file " : "Не могу открыть файл ") + files.last() +
                                QString::fromUtf8(language ? ". Terminate convert?" : ". Прекратить преобразование?"),
                            Prompts::No);
    prompts().ExpectMessage(dlg.SummaryText(expected), Prompts::Ok, Prompts::Buttons::Ok, Prompts::Icon::Information);
    Click(&dlg, CBatchDlg::kIdConvert);
    EXPECT_TRUE(prompts().Verify());
    // During the run the summary went to the scripted prompts and no box appeared. This one is
    // built by hand with the same text, just for the picture.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Skarven II"), dlg.SummaryText(expected), QMessageBox::Ok, &dlg);
    // Set explicitly, since a message box otherwise guesses from the content whether its text is
    // rich text.
    box.setTextFormat(Qt::PlainText);
    SaveScreenshot(box, language ? QStringLiteral("batch-summary-en") : QStringLiteral("batch-summary-ru"));
    SaveScreenshot(dlg, language ? QStringLiteral("batch-after-run-en") : QStringLiteral("batch-after-run-ru"));
  }
}

// The rows sit close to the limits: line ends, a tab, a form feed and an escape sequence are still
// text, and so are the high bytes of Windows-1251, while a half share of control bytes is not.
// UTF-16 is to be recognised with a byte order mark as well as without one.
TEST(BatchFileTest, BinaryAndUtf16AreToldFromText) {
  const struct {
    const char* name;
    std::string bytes;
    bool binary, utf16;
  } cases[] = {
      {"text", "Hello, world\r\n\tline two\f\x1b[0m\n", false, false},
      {"cp1251", std::string("\xcf\xf0\xe8\xe2\xe5\xf2\n"), false, false},
      {"png", PngBytes(), true, false},
      {"elf", ElfBytes(), true, false},
      {"controls", std::string(100, '\x01') + std::string(100, 'a'), true, false},
      {"utf16le bom", std::string("\xff\xfeH\0i\0", 6), true, true},
      {"utf16be plain", std::string("\0H\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d", 22), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LooksUtf16Text(c.bytes), c.utf16);
    // For UTF-16 only the first check is made. Such text is full of zero bytes, so the two
    // questions are kept apart here.
    if (!c.utf16) {
      EXPECT_EQ(LooksBinary(c.bytes), c.binary);
    }
  }
}

}  // namespace
