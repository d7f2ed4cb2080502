// Opening addresses: the command line's way (xdg-open, a stand-in on PATH that records its
// arguments) and the window's (Qt's QDesktopServices, whose handler for a scheme the tests set to a
// recorder), so nothing real is started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "controls/link_label.h"
#include "ui/interface_language.h"
#include "update/update_check.h"
#include "local_http_server.h"
#include "platform/shell.h"
#include "tests/support/temp_env.h"
#include "ui/scripted_prompts.h"

namespace {

constexpr const char* kEnd = "--recorded--";

class OpenAddressTest : public ::testing::Test {
 protected:
  OpenAddressTest() : m_path("PATH", m_bin.Path().c_str()) {}

  // A program in the test's bin folder that records its arguments in `record` and exits with `code`.
  std::string Recorder(const std::string& name, const std::string& record, int code = 0) {
    return Script(name, "printf '%s\\0' \"$@\" '" + std::string(kEnd) + "' > '" + record + "'\nexit " +
                            std::to_string(code) + "\n");
  }

  std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    const std::string path = m_bin / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), mode);
    return path;
  }

  // The arguments recorded in `record`, once the recorder has written them all.
  static std::vector<std::string> Recorded(const std::string& record) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::ifstream in(record, std::ios::binary);
      std::stringstream all;
      all << in.rdbuf();
      std::vector<std::string> args;
      std::string arg;
      while (std::getline(all, arg, '\0')) args.push_back(arg);
      if (!args.empty() && args.back() == kEnd) {
        args.pop_back();
        return args;
      }
      if (std::chrono::steady_clock::now() > deadline) return {"<nothing recorded>"};
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  TempDir m_bin, m_scratch;

 private:
  ScopedEnv m_path;
};

// Stands in for the desktop's opener: QDesktopServices hands it every address of its schemes.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  explicit UrlRecorder(std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes) {
      m_schemes << QString::fromLatin1(scheme);
      QDesktopServices::setUrlHandler(m_schemes.back(), this, "Open");
    }
  }
  ~UrlRecorder() override {
    for (const QString& scheme : m_schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }

 private:
  QStringList m_schemes;
};

const std::string kNastyAddress =
    "http://example.test/a b/\"quoted\" 'single';rm -rf x;$(touch PWNED)`touch PWNED2`&x=1|y>z %u %1";

TEST_F(OpenAddressTest, XdgOpenGetsTheAddressAsOneArgumentUnchanged) {
  const std::string record = m_scratch / "args";
  Recorder("xdg-open", record);
  EXPECT_GT(OpenAddress(kNastyAddress), 32);
  EXPECT_EQ(Recorded(record), std::vector<std::string>{kNastyAddress});
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
  EXPECT_FALSE(std::filesystem::exists(m_bin / "PWNED"));
}

TEST_F(OpenAddressTest, ResultsTellWhatWentWrong) {
  // No xdg-open and no handler: nothing can open it.
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenNoAssociation);

  // xdg-open cannot be run.
  Script("xdg-open", "exit 0\n", 0644);
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenAccessDenied);

  // A file address that is not there.
  Script("xdg-open", "exit 2\n");
  EXPECT_EQ(OpenAddress("file:///no/such/file.html"), kOpenFileNotFound);

  // xdg-open finds no program for it, or the program fails.
  Script("xdg-open", "exit 3\n");
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenNoAssociation);
  Script("xdg-open", "exit 4\n");
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenNoAssociation);

  // Anything else xdg-open may say.
  Script("xdg-open", "exit 1\n");
  EXPECT_EQ(OpenAddress("http://a.test/"), kOpenAssociationIncomplete);
}

TEST(LinkLabelMessages, EveryResultCodeHasItsTextInBothLanguages) {
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(2), QStringLiteral("Unable to open hyperlink:\n\nThe specified file was not found."));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(5),
            QStringLiteral("Unable to open hyperlink:\n\nThe operating system denied\naccess to the specified file."));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(26), QStringLiteral("Unable to open hyperlink:\n\nA sharing violation occurred. "));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(0),
            QStringLiteral("Unable to open hyperlink:\n\nThe operating system is out\nof memory or resources."));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(99), QStringLiteral("Unable to open hyperlink:\n\nUnknown Error (99) occurred."));
  UseInterfaceLanguage(0, QLocale::c());  // the Russian catalogues
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(5, QStringLiteral("/tmp/page.html")),
            QString::fromUtf8("Не удалось открыть ссылку:\n\n/tmp/page.html\n\nСистема отказала в доступе к указанному файлу."));
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(99, {}), QString::fromUtf8("Не удалось открыть ссылку:\n\nНеизвестная ошибка (99)."));
  UseInterfaceLanguage(1, QLocale::c());
}

TEST(LinkLabelMessages, AWebAddressWithoutABrowserSaysSoWithTheAddress) {
  for (int code : {2, 31}) {
    EXPECT_EQ(CLinkLabel::OpenErrorMessage(code, QStringLiteral("https://home.test/")),
              QStringLiteral("Unable to open hyperlink:\n\nhttps://home.test/\n\nNo web browser could be started."));
    UseInterfaceLanguage(0, QLocale::c());
    EXPECT_EQ(CLinkLabel::OpenErrorMessage(code, QStringLiteral("https://home.test/")),
              QString::fromUtf8("Не удалось открыть ссылку:\n\nhttps://home.test/\n\nНе удалось запустить веб-браузер."));
    UseInterfaceLanguage(1, QLocale::c());
  }
}

TEST_F(OpenAddressTest, ClickedLinkTurnsVisitedOnSuccess) {
  UrlRecorder desktop{"http", "https"};
  ScriptedPrompts prompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
  CLinkLabel link(QStringLiteral("Home"), nullptr);
  link.SetAddress(QStringLiteral("http://home.test/a b"));
  link.SetColors(QColor(1, 2, 3), QColor(200, 0, 0));
  link.resize(120, 20);
  link.show();
  EXPECT_EQ(link.toolTip(), QStringLiteral("http://home.test/a b"));
  EXPECT_FALSE(link.IsVisited());
  QSignalSpy opened(&link, &CLinkLabel::opened);
  QTest::mouseClick(&link, Qt::LeftButton);
  ASSERT_EQ(opened.count(), 1);
  EXPECT_TRUE(opened.at(0).at(0).toBool());
  EXPECT_TRUE(link.IsVisited());
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("http://home.test/a b"))});
  // The text is painted in the visited colour now.
  const QImage image = link.grab().toImage();
  bool visitedColour = false;
  for (int y = 0; y < image.height() && !visitedColour; ++y)
    for (int x = 0; x < image.width() && !visitedColour; ++x) visitedColour = image.pixelColor(x, y) == QColor(200, 0, 0);
  EXPECT_TRUE(visitedColour);
  EXPECT_TRUE(prompts.Verify());
}

// No browser at all (nothing on PATH): the box names the address and says why, in the link's language.
TEST_F(OpenAddressTest, FailedClickShowsTheErrorAndStaysUnvisited) {
  ScriptedPrompts prompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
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
  link.SetFitToText(true);
  link.SetAddress(QStringLiteral("http://short.test/"));
  EXPECT_EQ(link.text(), QStringLiteral("http://short.test/"));
  EXPECT_EQ(link.geometry().right(), 309);  // the right edge stays
  EXPECT_LT(link.width(), 300);
  EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(link.IsUnderlined());
  EXPECT_EQ(link.LinkColor(), QColor(0, 0, 238));
  EXPECT_EQ(link.VisitedColor(), QColor(85, 26, 139));
}

TEST_F(OpenAddressTest, UpdateCheckOpensTheHomePageThroughTheDesktop) {
  UrlRecorder desktop{"http", "https"};
  LocalHttpServer server([](LocalHttpServer&, int fd, const std::string&) { LocalHttpServer::Answer(fd, "1501"); });
  ScopedEnv proxy("http_proxy", nullptr);
  ScriptedPrompts prompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
  prompts.ExpectMessage(QStringLiteral("NEW VERSION FOUND!!!\nWould you like to see more info?"), Prompts::Yes);
  prompts.ExpectMessage(QStringLiteral("\n\nWould you like to go to the SKARVEN home page and get the new version?"),
                        Prompts::Yes);
  UpdateCheckOptions options;
  options.serverAddress = server.Address();
  options.homePage = "http://home.skarven.test/get it;now";
  options.totalTimeoutMs = 5000;
  CheckForUpdates(nullptr, prompts, options);
  EXPECT_TRUE(prompts.Verify());
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("http://home.skarven.test/get it;now"))});
}

// A page on disk opens as a file address; one that is not there is said to be missing before any
// program is asked, and nothing at all to open it with is said to be that.
TEST_F(OpenAddressTest, LocalPagesAndNothingToOpenThemWith) {
  const std::string page = m_scratch / "page.html";
  std::ofstream(page) << "<p>page</p>";
  {
    UrlRecorder desktop{"file"};
    EXPECT_EQ(CLinkLabel::OpenAddress(QString::fromStdString(page)), kOpenSucceeded);
    EXPECT_EQ(CLinkLabel::OpenAddress(QString::fromStdString("file://" + page)), kOpenSucceeded);
    EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(page)),
                                           QUrl::fromLocalFile(QString::fromStdString(page))}));
    EXPECT_EQ(CLinkLabel::OpenAddress(QString::fromStdString(m_scratch / "missing.html")), kOpenFileNotFound);
    EXPECT_EQ(desktop.opened.size(), 2);
  }
  // The offscreen platform of the tests opens nothing, as a system without a browser does.
  EXPECT_EQ(CLinkLabel::OpenAddress(QStringLiteral("https://home.test/")), kOpenNoAssociation);
  EXPECT_EQ(CLinkLabel::OpenErrorMessage(kOpenNoAssociation, QStringLiteral("https://home.test/")),
            QStringLiteral("Unable to open hyperlink:\n\nhttps://home.test/\n\nNo web browser could be started."));
}

}  // namespace

#include "open_address_tests.moc"
