// Opening addresses: xdg-open and the default text/html handler are stand-ins on PATH that record
// their arguments, so nothing real is started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "auxiliary/link_label.h"
#include "ui/interface_language.h"
#include "auxiliary/update_check.h"
#include "local_http_server.h"
#include "platform/shell.h"
#include "test_support.h"
#include "ui/scripted_prompts.h"

namespace {

// Written after the last argument of every record. Recorded waits for it, so a half-written file
// isn't taken for a finished one, and a call with no arguments leaves a record that differs from
// no call at all.
constexpr const char* kEnd = "--recorded--";

// PATH holds nothing but the test's own bin folder, so a program that a test doesn't create there
// can't be found. The scripts name /bin/sh by its full path and use only commands that common
// shells have built in, such as printf and echo. The data folders are replaced too, which keeps
// the machine's installed desktop entries out of the lookup.
class OpenAddressTest : public ::testing::Test {
 protected:
  OpenAddressTest()
      : m_path("PATH", m_bin.Path().c_str()), m_dataHome("XDG_DATA_HOME", (m_data.Path()).c_str()),
        m_dataDirs("XDG_DATA_DIRS", (m_data.Path() + "/none").c_str()) {
    std::filesystem::create_directories(m_data.Path() + "/applications");
  }

  // A program in the test's bin folder that records its arguments in `record` and exits with `code`.
  std::string Recorder(const std::string& name, const std::string& record, int code = 0) {
    // The shell's printf repeats its format for each argument, so each one is followed by a zero
    // byte, which no argument can contain. Spaces, quotes and line breaks inside an argument
    // therefore survive. The record is written before the exit, so a recorder with a failing code
    // still leaves one.
    return Script(name, "printf '%s\\0' \"$@\" '" + std::string(kEnd) + "' > '" + record + "'\nexit " +
                            std::to_string(code) + "\n");
  }

  // Writing a name again replaces the earlier script, and the mode is set on each call, so a
  // script made with 0644 becomes runnable when it is rewritten with the default mode. The
  // temporary stream closes at the end of its statement, so the text is on disk before the
  // function returns.
  std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    const std::string path = m_bin / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), mode);
    return path;
  }

  // The id may hold a subfolder, as in "vendor/web.desktop", hence the folder creation. The second
  // group carries an Exec line of its own: a reader that didn't stop at the main group would pick
  // up "wrong" and fail the tests. Within the fixture this method's name hides the DesktopEntry
  // type that the DesktopExec tests use.
  void DesktopEntry(const std::string& id, const std::string& exec) {
    const std::string path = m_data.Path() + "/applications/" + id;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Test Browser\nIcon=test-browser\nExec=" << exec
                        << "\n\n[Desktop Action new]\nExec=wrong %u\n";
  }

  // The arguments recorded in `record`, once the recorder has written them all.
  static std::vector<std::string> Recorded(const std::string& record) {
    // The started program may still be writing when the call under test has returned, so the file
    // is reread from the start every 10 ms until the end mark is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      // A file that doesn't exist yet, or is still empty, leaves the string stream in a failed
      // state. No argument is split off then, and the loop simply tries again.
      std::ifstream in(record, std::ios::binary);
      std::stringstream all;
      all << in.rdbuf();
      std::vector<std::string> args;
      std::string arg;
      while (std::getline(all, arg, '\0')) args.push_back(arg);
      // Only a record whose last item is the mark is complete. The mark is removed, so callers
      // compare the real arguments alone.
      if (!args.empty() && args.back() == kEnd) {
        args.pop_back();
        return args;
      }
      // On timeout the caller gets one item that matches no expected list, so the comparison fails
      // with a readable text instead of hanging.
      if (std::chrono::steady_clock::now() > deadline) return {"<nothing recorded>"};
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Members are built in the order of their declaration, and the constructor reads the paths of
  // m_bin and m_data to set the variables below. These folders must stay declared before them.
  TempDir m_bin, m_data, m_scratch;

 private:
  ScopedEnv m_path, m_dataHome, m_dataDirs;
};

// Spaces, quotes, semicolon, ampersand, pipe, redirection and command substitutions would each
// change the call if a shell parsed the address. The trailing %u and %1 would change if field
// codes were expanded a second time, after the address had been put in.
const std::string kNastyAddress =
    "http://example.test/a b/\"quoted\" 'single';rm -rf x;$(touch PWNED)`touch PWNED2`&x=1|y>z %u %1";

TEST_F(OpenAddressTest, XdgOpenGetsTheAddressAsOneArgumentUnchanged) {
  const std::string record = m_scratch / "args";
  Recorder("xdg-open", record);
  // Results follow the convention of ShellExecute on Windows: a value above 32 means success, and
  // smaller values are error codes.
  EXPECT_GT(OpenAddress(kNastyAddress), 32);
  EXPECT_EQ(Recorded(record), std::vector<std::string>{kNastyAddress});
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
  EXPECT_FALSE(std::filesystem::exists(m_bin / "PWNED"));
}

TEST_F(OpenAddressTest, FailedXdgOpenFallsBackToTheHtmlHandler) {
  const std::string record = m_scratch / "browser-args";
  // Exit code 3 makes xdg-open fail after it has been run, which is what sends OpenAddress on to
  // the handler lookup.
  Recorder("xdg-open", m_scratch / "xdg-args", 3);
  // The handler's name is printed only for exactly this query. With other arguments the script
  // prints nothing and exits with a failure.
  Script("xdg-mime", "[ \"$*\" = 'query default text/html' ] && echo test-browser.desktop\n");
  const std::string browser = Recorder("my browser", record);
  // The program's path contains a space and so has to be quoted in Exec. %c stands for the entry's
  // Name, "Test Browser", and its space must not split the argument: "--class=%c" becomes the
  // single argument "--class=Test Browser".
  DesktopEntry("test-browser.desktop", "\"" + browser + "\" --new-window %u --class=%c");
  EXPECT_EQ(OpenAddress(kNastyAddress), kOpenSucceeded);
  EXPECT_EQ(Recorded(record), (std::vector<std::string>{"--new-window", kNastyAddress, "--class=Test Browser"}));
}

TEST_F(OpenAddressTest, VendorPrefixedEntryIsFoundInItsSubfolder) {
  const std::string record = m_scratch / "browser-args";
  // A desktop file id writes subfolders with dashes, so "vendor-web.desktop" can mean
  // applications/vendor/web.desktop. No file with the dashed name exists here, so the lookup
  // succeeds only if it tries the dash as a folder separator.
  Script("xdg-mime", "echo vendor-web.desktop\n");
  const std::string browser = Recorder("web", record);
  DesktopEntry("vendor/web.desktop", browser);  // no field code: the address goes last
  EXPECT_EQ(OpenWithHtmlHandler("http://x.test/?a=1&b=2", kOpenNoAssociation), kOpenSucceeded);
  EXPECT_EQ(Recorded(record), std::vector<std::string>{"http://x.test/?a=1&b=2"});
}

// The steps build on each other. There is no xdg-mime until the fourth step, so the earlier
// results come from xdg-open alone, and each later step overwrites only the script or entry it
// needs to change.
TEST_F(OpenAddressTest, ResultsTellWhatWentWrong) {
  // No xdg-open and no handler: nothing can open it.
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenNoAssociation);

  // xdg-open cannot be run.
  Script("xdg-open", "exit 0\n", 0644);
  // The file exists but has no execute permission, which must be told apart from a missing
  // xdg-open.
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenAccessDenied);

  // A file address that is not there.
  Script("xdg-open", "exit 2\n");
  // xdg-open uses exit code 2 for a file that doesn't exist, and 3 for a required tool that could
  // not be found.
  EXPECT_EQ(OpenAddress("file:///no/such/file.html"), kOpenFileNotFound);

  // xdg-open finds no tool, and the handler's program is missing.
  Script("xdg-open", "exit 3\n");
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenNoAssociation);
  Script("xdg-mime", "echo gone.desktop\n");
  DesktopEntry("gone.desktop", "/no/such/browser %U");
  // xdg-open still exits with 3, so the handler is tried. Its entry is found but its program is
  // not, and the result changes from no association to file not found.
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenFileNotFound);

  // A handler whose Exec line is broken.
  DesktopEntry("gone.desktop", "\"unterminated %u");
  // The unclosed quote leaves no command to run; ExpandExec returns an empty list for such a line,
  // as the DesktopExec tests check.
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenAssociationIncomplete);
}

TEST(DesktopExec, FieldCodesAndQuoting) {
  DesktopEntry entry;
  entry.path = "/apps/b.desktop";
  entry.name = "Browser";
  entry.icon = "web";
  // The space shows whether the address is put in after the line has been split: it has to stay
  // inside one argument.
  const std::string a = "http://h/x y";
  // Each row pairs an Exec line with the full argument list, program first. %i becomes two
  // arguments, "--icon" and the icon; %% is a plain percent sign; %d, %D, %n, %N, %v and %m vanish
  // without leaving an empty argument, while a quoted "" is kept as one. A line without a code for
  // the address gets it appended: "browser --new-tab" ends with the address.
  struct Case {
    std::string exec;
    std::vector<std::string> args;
  } cases[] = {
      {"firefox %u", {"firefox", a}},
      {"firefox %U", {"firefox", a}},
      {"viewer %f", {"viewer", a}},
      {"viewer %F --x", {"viewer", a, "--x"}},
      {"browser", {"browser", a}},
      {"browser --new-tab", {"browser", "--new-tab", a}},
      {"b %i %c %k %u", {"b", "--icon", "web", "Browser", "/apps/b.desktop", a}},
      {"b --url=%u", {"b", "--url=" + a}},
      {"b 100%% %u", {"b", "100%", a}},
      {"b %d %D %n %N %v %m %u", {"b", a}},
      {"\"/opt/my app/b\" \"two words\" %u", {"/opt/my app/b", "two words", a}},
      {"b \"say \\\"hi\\\" \\$HOME \\`x\\` \\\\\" %u", {"b", "say \"hi\" $HOME `x` \\", a}},
      {"b \"\" %u", {"b", "", a}},
      {"  b   %u  ", {"b", a}},
  };
  for (const Case& c : cases) {
    entry.exec = c.exec;
    EXPECT_EQ(ExpandExec(entry, a), c.args) << c.exec;
  }
  // An unclosed quote, an unknown code and a line without a program all give an empty list, never
  // a partly expanded command.
  for (const std::string broken : {"\"b %u", "b %z", "", "   "}) {
    entry.exec = broken;
    EXPECT_TRUE(ExpandExec(entry, a).empty()) << broken;
  }
}

TEST(DesktopExec, StringEscapesOfTheFileAreUndone) {
  TempDir dir;
  const std::string path = dir / "e.desktop";
  // Two layers of escapes are undone one after the other. The file holds four backslashes between
  // a and b; reading the entry turns them into two and \s into a space, and the quoting rules of
  // ExpandExec then turn the two into one. The Exec line under [Other] comes first, so taking the
  // first one found would fail.
  std::ofstream(path) << "# comment\n[Other]\nExec=not this\n[Desktop Entry]\nName=N\nExec=b\\sx \"a\\\\\\\\b\" %u\n";
  DesktopEntry entry;
  ASSERT_TRUE(ReadDesktopEntry(path, entry));
  EXPECT_EQ(entry.exec, "b x \"a\\\\b\" %u");
  EXPECT_EQ(ExpandExec(entry, "u"), (std::vector<std::string>{"b", "x", "a\\b", "u"}));
}

TEST(LinkLabelMessages, EveryResultCodeHasItsTextInBothLanguages) {
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(2), QStringLiteral("Unable to open hyperlink:\n\nThe specified file was not found."));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(5),
            QStringLiteral("Unable to open hyperlink:\n\nThe operating system denied\naccess to the specified file."));
  // The blank after the full stop belongs to the expected text.
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(26), QStringLiteral("Unable to open hyperlink:\n\nA sharing violation occurred. "));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(0),
            QStringLiteral("Unable to open hyperlink:\n\nThe operating system is out\nof memory or resources."));
  // A code without a text of its own is shown by its number, so the user can still report it.
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(99), QStringLiteral("Unable to open hyperlink:\n\nUnknown Error (99) occurred."));
  UseInterfaceLanguage(0, QLocale::c());  // the Russian catalogues
  // A given address becomes a paragraph between the heading and the reason; an empty one, as in
  // the next check, leaves that paragraph out.
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(5, QStringLiteral("/tmp/page.html")),
            QString::fromUtf8("Не удалось открыть ссылку:\n\n/tmp/page.html\n\nСистема отказала в доступе к указанному файлу."));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(99, {}), QString::fromUtf8("Не удалось открыть ссылку:\n\nНеизвестная ошибка (99)."));
  // The language is not tied to this test, so English has to be put back for the tests that run
  // after it.
  UseInterfaceLanguage(1, QLocale::c());
}

TEST(LinkLabelMessages, AWebAddressWithoutABrowserSaysSoWithTheAddress) {
  // For a web address, file not found (2) and no association (31) both come down to a missing
  // browser, so they share one text. Without an address, code 2 keeps its own wording about the
  // file.
  for (int code : {2, 31}) {
    EXPECT_EQ(CLinkLabel::OpenErrorMessage(code, QStringLiteral("https://home.test/")),
              QStringLiteral("Unable to open hyperlink:\n\nhttps://home.test/\n\nNo web browser could be started."));
    UseInterfaceLanguage(0, QLocale::c());
    EXPECT_EQ(CLinkLabel::OpenErrorMessage(code, QStringLiteral("https://home.test/")),
              QString::fromUtf8("Не удалось открыть ссылку:\n\nhttps://home.test/\n\nНе удалось запустить веб-браузер."));
    // Set back within the loop, because the second pass starts by expecting English again.
    UseInterfaceLanguage(1, QLocale::c());
  }
}

TEST_F(OpenAddressTest, ClickedLinkTurnsVisitedOnSuccess) {
  const std::string record = m_scratch / "args";
  Recorder("xdg-open", record);
  ScriptedPrompts prompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
  CLinkLabel link(QStringLiteral("Home"), nullptr);
  link.SetAddress(QStringLiteral("http://home.test/a b"));
  link.SetColors(QColor(1, 2, 3), QColor(200, 0, 0));
  link.resize(120, 20);
  link.show();
  EXPECT_EQ(link.toolTip(), QStringLiteral("http://home.test/a b"));
  EXPECT_FALSE(link.IsVisited());
  // The spy has to be connected before the click, or the signal would be missed.
  QSignalSpy opened(&link, &CLinkLabel::opened);
  QTest::mouseClick(&link, Qt::LeftButton);
  // Stops the test here if no signal came, since the next line reads the first one.
  ASSERT_EQ(opened.count(), 1);
  EXPECT_TRUE(opened.at(0).at(0).toBool());
  EXPECT_TRUE(link.IsVisited());
  EXPECT_EQ(Recorded(record), std::vector<std::string>{"http://home.test/a b"});
  // The text is painted in the visited colour now.
  const QImage image = link.grab().toImage();
  // One pixel of exactly the visited colour is enough. Smoothed letter edges are blends with the
  // background, so counting or comparing whole shapes would depend on the font.
  bool visitedColour = false;
  for (int y = 0; y < image.height() && !visitedColour; ++y)
    for (int x = 0; x < image.width() && !visitedColour; ++x) visitedColour = image.pixelColor(x, y) == QColor(200, 0, 0);
  EXPECT_TRUE(visitedColour);
  EXPECT_TRUE(prompts.Verify());
}

// No browser at all (nothing on PATH): the box names the address and says why, in the link's language.
TEST_F(OpenAddressTest, FailedClickShowsTheErrorAndStaysUnvisited) {
  ScriptedPrompts prompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
  // The messages are scripted in the order of the two clicks: English first, then Russian.
  prompts.ExpectMessage(QStringLiteral("Unable to open hyperlink:\n\nhttp://home.test/\n\nNo web browser could be started."),
                        Prompts::Ok, Prompts::Buttons::Ok, Prompts::Icon::Warning);
  prompts.ExpectMessage(
      QString::fromUtf8("Не удалось открыть ссылку:\n\nhttp://home.test/\n\nНе удалось запустить веб-браузер."),
      Prompts::Ok, Prompts::Buttons::Ok, Prompts::Icon::Warning);
  CLinkLabel link(QStringLiteral("Home"), nullptr);
  link.SetAddress(QStringLiteral("http://home.test/"));
  link.SetPrompts(&prompts);
  link.resize(120, 20);
  link.show();
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_FALSE(link.IsVisited());
  // The same link is clicked again after the switch, so the text must be chosen when the error is
  // shown, not when the link is made.
  UseInterfaceLanguage(0, QLocale::c());
  QTest::mouseClick(&link, Qt::LeftButton);
  UseInterfaceLanguage(1, QLocale::c());
  EXPECT_FALSE(link.IsVisited());
  EXPECT_TRUE(prompts.Verify());
}

TEST_F(OpenAddressTest, LinkWithoutTextShowsItsAddressAndFitsWhenAsked) {
  CLinkLabel link;
  link.setGeometry(10, 10, 300, 40);
  link.setAlignment(Qt::AlignRight);
  // Fitting is switched on before there is any text, so it is SetAddress that has to resize the
  // label.
  link.SetFitToText(true);
  link.SetAddress(QStringLiteral("http://short.test/"));
  EXPECT_EQ(link.text(), QStringLiteral("http://short.test/"));
  // QRect counts the right edge as x + width - 1, here 10 + 300 - 1 = 309. With right alignment
  // the label shrinks from its left side.
  EXPECT_EQ(link.geometry().right(), 309);  // the right edge stays
  EXPECT_LT(link.width(), 300);
  EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(link.IsUnderlined());
  EXPECT_EQ(link.LinkColor(), QColor(0, 0, 238));
  EXPECT_EQ(link.VisitedColor(), QColor(85, 26, 139));
}

TEST_F(OpenAddressTest, UpdateCheckOpensTheHomePageThroughXdgOpen) {
  const std::string record = m_scratch / "args";
  Recorder("xdg-open", record);
  // The body is only the four version bytes, one above the program's own 1500. The description is
  // therefore empty, and the second question starts with the two line breaks.
  LocalHttpServer server([](LocalHttpServer&, int fd, const std::string&) { LocalHttpServer::Answer(fd, "1501"); });
  // A proxy set on the machine could otherwise catch the request to the local server.
  ScopedEnv proxy("http_proxy", nullptr);
  ScriptedPrompts prompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
  prompts.ExpectMessage(QStringLiteral("NEW VERSION FOUND!!!\nWould you like to see more info?"), Prompts::Yes);
  prompts.ExpectMessage(QStringLiteral("\n\nWould you like to go to the SKARVEN home page and get the new version?"),
                        Prompts::Yes);
  UpdateCheckOptions options;
  options.serverAddress = server.Address();
  // No openHomePage function is set in these options, so the address takes the default way to
  // xdg-open. Its space and semicolon must arrive there in one argument.
  options.homePage = "http://home.skarven.test/get it;now";
  options.totalTimeoutMs = 5000;
  CheckForUpdates(nullptr, prompts, options);
  EXPECT_TRUE(prompts.Verify());
  EXPECT_EQ(Recorded(record), std::vector<std::string>{"http://home.skarven.test/get it;now"});
}

}  // namespace
