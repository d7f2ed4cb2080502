// The update check against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "update/update_answer.h"
#include "ui/interface_language.h"
#include "update/update_check.h"
#include "local_http_server.h"
#include "update/update_check_request.h"
#include <QNetworkAccessManager>
#include "mainwnd/main_dlg.h"
#include "controls/toolbar_ex.h"
#include "settings/settings_store.h"
#include "tests/support/temp_env.h"
#include "tests/support/gui_wait.h"
#include "ui/scripted_prompts.h"

namespace {

// Runs the update check against scripted HTTP replies and watches what it says, sends and opens. A
// typical test starts a LocalHttpServer with a handler, queues the expected messages in m_prompts,
// calls Check with Options for that server, then looks at the recorded requests and at m_opened.
// Messages must be queued before the check starts, because the check takes its answers from them
// while it runs. The tests of version parsing, endpoints and proxies call the functions directly.
// Proxy variables, stored settings, time limits and the interface language lie outside the test
// object, so their changes need scoping or undoing.
const QString kNoNewVersion = QStringLiteral("No new version.");
const QString kNewVersion = QStringLiteral("NEW VERSION FOUND!!!\nWould you like to see more info?");
// Second question: the tests put the description and two line feeds before this text to get the
// whole message.
const QString kGoHome = QStringLiteral("Would you like to go to the SKARVEN home page and get the new version?");
// Told when no usable reply came: refused connection, bad address, error status, or silence before
// the first byte.
const QString kCantConnect = QStringLiteral("Can't connect to the SKARVEN server!");
// Told only after the version has arrived and the user has asked for more, when the rest of the
// body fails.
const QString kCantRead = QStringLiteral("Can't read data from the SKARVEN server!");

using Buttons = Prompts::Buttons;
using Icon = Prompts::Icon;

class UpdateCheckTest : public ::testing::Test {
 protected:
  // A mismatch in the script becomes a non-fatal failure, so the rest of the test still runs and
  // reports. The null values take the four lower-case proxy variables out of the environment for
  // the life of the fixture.
  UpdateCheckTest()
      : m_prompts([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }),
        m_httpProxy("http_proxy", nullptr), m_httpsProxy("https_proxy", nullptr),
        m_allProxy("all_proxy", nullptr), m_noProxy("no_proxy", nullptr) {}

  // The server address goes in without a path, since the check adds /skarven/update itself. The
  // limits are far below the defaults of 10000 and 30000 ms, which keeps the tests with silent
  // servers short.
  UpdateCheckOptions Options(const std::string& server) {
    UpdateCheckOptions options;
    options.serverAddress = server;
    options.homePage = "http://home.skarven.test/";
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 1500;
    // Records the address instead of starting a browser. The lambda holds this, so the options
    // must not outlive the fixture.
    options.openHomePage = [this](QWidget*, const std::string& address) { m_opened.push_back(address); };
    return options;
  }

  // CheckForUpdates returns only when the check is over, so Verify can follow at once and fail the
  // test if an expected message was never shown.
  void Check(const UpdateCheckOptions& options) {
    CheckForUpdates(nullptr, m_prompts, options);
    EXPECT_TRUE(m_prompts.Verify());
  }

  ScriptedPrompts m_prompts;
  // Home page addresses in the order they were opened; empty means the user was never sent there.
  std::vector<std::string> m_opened;

 private:
  // The machine's proxy settings must not reach these tests.
  ScopedEnv m_httpProxy, m_httpsProxy, m_allProxy, m_noProxy;
};

// Answers every request with `body`, sent in pieces of `piece` bytes.
LocalHttpServer::Handler Answering(const std::string& body, std::size_t piece = 0, int status = 200) {
  // Captures by copy: the handler runs after Answering has returned, when a temporary passed as
  // the body is already gone.
  return [body, piece, status](LocalHttpServer&, int fd, const std::string&) {
    LocalHttpServer::Answer(fd, body, piece, status);
  };
}

std::string LongDescription() {
  std::string text;
  // The size is tested before each line is added, so the text ends on a whole line just past the
  // limit: 103 lines, 5040 bytes. The line numbers make a lost or swapped piece visible in the
  // comparison.
  for (int line = 0; text.size() < 5000; ++line)
    text += "Line " + std::to_string(line) + ": faster detection, fewer false variants.\n";
  return text;
}

int CountOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  // Moves on by one byte, not by the needle's length. Two equal header lines in a row share the CR
  // LF between them, and a longer step would miss the second one.
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// Only the first four bytes count, so "15000000" gives 1500 and "    9" gives 0, its digit being
// the fifth byte. Leading white space and a sign are accepted, reading stops at the first other
// byte, and "-1" wraps to the largest unsigned value.
TEST(UpdateAnswer, VersionIsReadLikeAtoiOverFourBytes) {
  struct Case {
    std::string bytes;
    unsigned version;
  } cases[] = {
      {"1500", 1500},      {"1501", 1501},        {"15000000", 1500}, {"1502 and more", 1502},
      {"abcd", 0},         {"", 0},               {" 15x", 15},       {"+150", 150},
      {"\t\n12", 12},      {"-1", 4294967295u},   {"  77", 77},       {"    9", 0},
      {std::string("15\0" "9", 4), 15},
  };
  for (const Case& c : cases) EXPECT_EQ(AnswerVersion(c.bytes), c.version) << '"' << c.bytes << '"';
  // The other tests rest on this number: "1500" is their same version and "1501" their newer one.
  EXPECT_EQ(OwnVersion(), 1500u);
}

TEST(UpdateAnswer, EachReadIsAppendedUpToItsFirstZero) {
  std::string description = "ab";
  // The explicit length keeps the bytes after the zero in the string. The zero drops "ef" but does
  // not end the description: the next read, "gh", is still appended.
  AppendDescription(description, std::string("cd\0ef", 5));
  AppendDescription(description, "gh");
  EXPECT_EQ(description, "abcdgh");
}

// Trailing slashes and blanks are cut from the server address before the path is added, so no
// double slash results.
TEST(UpdateAnswer, EndpointJoinsTheServerAddressAndThePath) {
  EXPECT_EQ(UpdateEndpoint("http://127.0.0.1:8080"), "http://127.0.0.1:8080/skarven/update");
  EXPECT_EQ(UpdateEndpoint("https://update.example/ "), "https://update.example/skarven/update");
  EXPECT_EQ(UpdateEndpoint("http://h//"), "http://h/skarven/update");
}

// The texts are the code's English; the Russian ones are the catalogue's.
TEST(UpdateAnswer, RussianTextsAreTheCataloguesOwn) {
  EXPECT_STREQ(UpdateMessage(UpdateText::CantConnect), "Can't connect to the SKARVEN server!");
  // 0 selects Russian and 1 English. The choice belongs to the application and not to this test,
  // so the later call with 1 also leaves English in place for the tests that follow.
  UseInterfaceLanguage(0, QLocale::c());
  EXPECT_EQ(QCoreApplication::translate("CUpdateCheck", UpdateMessage(UpdateText::NoNewVersion)),
            QString::fromUtf8("Нет новой версии."));
  UseInterfaceLanguage(1, QLocale::c());
  EXPECT_EQ(QCoreApplication::translate("CUpdateCheck", UpdateMessage(UpdateText::NoNewVersion)),
            QStringLiteral("No new version."));
}

TEST(HttpClient, SpeaksHttpAndHttps) {
  EXPECT_TRUE(UpdateCheckAvailable());
  QNetworkAccessManager manager;
  EXPECT_TRUE(manager.supportedSchemes().contains(QStringLiteral("http")));
  // Qt lists https only when it finds a working TLS library at run time, so this can fail on a
  // machine where the program builds well.
  EXPECT_TRUE(manager.supportedSchemes().contains(QStringLiteral("https")));
}

TEST(HttpClient, ProxyComesFromTheEnvironmentAsCurlReadsIt) {
  struct Case {
    const char* url;
    const char* http;
    const char* https;
    const char* all;
    const char* noProxy;
    const char* host;  // "" for no proxy
    int port;
  } cases[] = {
      {"http://update.test/x", "http://proxy.test:3128", nullptr, nullptr, nullptr, "proxy.test", 3128},
      {"http://update.test/x", "proxy.test:8080", nullptr, nullptr, nullptr, "proxy.test", 8080},
      {"https://update.test/x", "http://proxy.test:3128", nullptr, nullptr, nullptr, "", 0},
      {"https://update.test/x", nullptr, "http://secure.test:443", nullptr, nullptr, "secure.test", 443},
      {"https://update.test/x", nullptr, nullptr, "http://any.test:1", nullptr, "any.test", 1},
      {"http://update.test/x", "http://p.test:1", nullptr, nullptr, "other.test, update.test", "", 0},
      {"http://www.update.test/x", "http://p.test:1", nullptr, nullptr, ".update.test", "", 0},
      {"http://www.update.test/x", "http://p.test:1", nullptr, nullptr, "update.test:80", "", 0},
      {"http://notupdate.test/x", "http://p.test:1", nullptr, nullptr, "update.test", "p.test", 1},
      {"http://update.test/x", "http://p.test:1", nullptr, nullptr, "*", "", 0},
      {"http://update.test/x", nullptr, nullptr, nullptr, nullptr, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // These live for one pass of the loop, so no row sees the variables of the row before.
    // HTTP_PROXY is set in every row and expected in none: like curl, the code reads that name in
    // lower case only.
    ScopedEnv http("http_proxy", c.http), https("https_proxy", c.https), all("all_proxy", c.all),
        bypass("no_proxy", c.noProxy), upperHttps("HTTPS_PROXY", nullptr), upperAll("ALL_PROXY", nullptr),
        upperNo("NO_PROXY", nullptr), upperHttp("HTTP_PROXY", "http://never.test:9");
    const QNetworkProxy proxy = ProxyFromEnvironment(QUrl(QString::fromLatin1(c.url)));
    if (!*c.host) {
      EXPECT_EQ(proxy.type(), QNetworkProxy::NoProxy);
      continue;
    }
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.hostName(), QString::fromLatin1(c.host));
    EXPECT_EQ(proxy.port(), c.port);
  }
}

TEST_F(UpdateCheckTest, SameVersionTellsNoNewVersionAndSendsTheAgentAndHeaders) {
  LocalHttpServer server(Answering("1500 Nothing new here."));
  m_prompts.ExpectMessage(kNoNewVersion, Prompts::Ok, Buttons::Ok, Icon::None);
  Check(Options(server.Address()));

  // Must be an ASSERT: with no request recorded, the next line would index an empty list.
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(request.rfind("GET /skarven/update HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_EQ(CountOf(request, "\r\nUser-Agent: SKARVEN_Update_Checker\r\n"), 1) << request;
  EXPECT_EQ(CountOf(request, "\r\nAccept: text/*\r\n"), 1) << request;
  // Counts the header whatever its value. Together with the line above it shows that the HTTP
  // library added no Accept of its own; Accept-Encoding does not match because of the colon.
  EXPECT_EQ(CountOf(request, "\r\nAccept:"), 1) << request;
  EXPECT_EQ(CountOf(request, "\r\nCache-Control: no-cache\r\n"), 1) << request;
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NewerVersionShowsTheLongDescriptionWholeAndOpensTheHomePage) {
  const std::string description = LongDescription();  // several reads of 1023 bytes
  // 5044 bytes go out in eight pieces of 700, the last one of 144, so the pieces and the client's
  // reads end at different places and the text has to be joined correctly.
  LocalHttpServer server(Answering("1501" + description, 700));
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes, Buttons::YesNo, Icon::Warning);
  m_prompts.ExpectMessage(QString::fromStdString(description) + QStringLiteral("\n\n") + kGoHome, Prompts::Yes,
                          Buttons::YesNo, Icon::Information);
  Check(Options(server.Address()));
  EXPECT_EQ(m_opened, std::vector<std::string>{"http://home.skarven.test/"});
}

TEST_F(UpdateCheckTest, FourBytesOnlyGiveAnEmptyDescription) {
  LocalHttpServer server(Answering("1501"));
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  // An empty description is no read error: the question is still asked and simply begins with the
  // two line feeds.
  m_prompts.ExpectMessage(QStringLiteral("\n\n") + kGoHome, Prompts::No);
  Check(Options(server.Address()));
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NoToTheFirstQuestionEndsTheCheck) {
  LocalHttpServer server(Answering("2000 A big one."));
  // One message is queued, although the reply has a description: after No, neither the description
  // nor a read error may be shown.
  m_prompts.ExpectMessage(kNewVersion, Prompts::No);
  Check(Options(server.Address()));
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NoDigitsCountAsVersionZero) {
  // The first four bytes are "<htm", which read as 0, below 1500. A web page in place of an answer
  // therefore counts as no new version and not as a failure.
  LocalHttpServer server(Answering("<html>not a version</html>"));
  m_prompts.ExpectMessage(kNoNewVersion, Prompts::Ok, Buttons::Ok, Icon::None);
  Check(Options(server.Address()));
}

TEST_F(UpdateCheckTest, DescriptionIsShownAsItCame) {
  // Markup in the description is text: the question carries it unchanged.
  const std::string description = "<b>bold?</b> <a href=\"x\">link</a> & more";
  LocalHttpServer server(Answering("1600" + description));
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(QString::fromStdString(description) + QStringLiteral("\n\n") + kGoHome, Prompts::No);
  Check(Options(server.Address()));
}

TEST_F(UpdateCheckTest, RussianInterfaceAndWindows1251Description) {
  LocalHttpServer server(Answering("1501\xcd\xee\xe2\xee\xe5"));  // "Новое" in Windows-1251
  UpdateCheckOptions options = Options(server.Address());
  // This flag alone selects the Russian messages here; the application's interface language is not
  // touched.
  options.english = false;
  m_prompts.ExpectMessage(QString::fromUtf8("НОВАЯ ВЕРСИЯ НАЙДЕНА!!!\nХотите увидеть дополнительную информацию?"),
                          Prompts::Yes);
  m_prompts.ExpectMessage(
      QString::fromUtf8("Новое\n\nВы хотите пойти на домашнюю страницу SKARVEN и взять новую версию?"), Prompts::No);
  Check(options);
}

TEST_F(UpdateCheckTest, RefusedConnectionCannotConnect) {
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options("http://127.0.0.1:" + std::to_string(LocalHttpServer::RefusingPort())));
}

TEST_F(UpdateCheckTest, ErrorStatusIsNoAnswer) {
  // The body would read as version 1999, newer than 1500, so the test fails if the status is not
  // looked at before the body.
  LocalHttpServer server(Answering("1999 page not found", 0, 404));
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options(server.Address()));
}

TEST_F(UpdateCheckTest, RedirectIsFollowed) {
  // The target has to exist first, because its address goes into the redirect that the second
  // server sends.
  LocalHttpServer target(Answering("1500"));
  const std::string location = target.Address() + "/skarven/update";
  LocalHttpServer server([location](LocalHttpServer&, int fd, const std::string&) {
    LocalHttpServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + location +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  m_prompts.ExpectMessage(kNoNewVersion);
  Check(Options(server.Address()));
  EXPECT_EQ(target.Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, SilentServerTimesOutInsteadOfHanging) {
  // Keeps the connection open without sending anything, until the server is stopped or 20 s have
  // passed. The check has to end by its own limits.
  LocalHttpServer server([](LocalHttpServer& self, int, const std::string&) { self.WaitForStop(20000); });
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  const auto start = std::chrono::steady_clock::now();
  Check(Options(server.Address()));
  // Bounded well below the 20 s the server would keep silent (and the default 30 s limit).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(UpdateCheckTest, ServerFallingSilentMidAnswerFailsTheRead) {
  LocalHttpServer server([](LocalHttpServer& self, int fd, const std::string&) {
    // Promises 5000 bytes and sends 15. The first four are enough for the version question, so the
    // failure shows only after the user says Yes.
    LocalHttpServer::Send(fd, LocalHttpServer::Head(200, 5000) + "1501 first part");
    self.WaitForStop(20000);
  });
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(kCantRead, Prompts::Ok, Buttons::Ok, Icon::Information);
  const auto start = std::chrono::steady_clock::now();
  Check(Options(server.Address()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, ConnectionLostMidDescriptionFailsTheRead) {
  LocalHttpServer server([](LocalHttpServer&, int fd, const std::string&) {
    // The handler returns after 2004 of the 5000 promised bytes and the connection closes. The
    // missing 2996 must give an error, not a shortened description.
    LocalHttpServer::Send(fd, LocalHttpServer::Head(200, 5000) + "1501" + std::string(2000, 'x'));
  });
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(kCantRead, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options(server.Address()));
}

// A body without end: headers without a length, then bytes until the client goes away.
void Endless(LocalHttpServer& self, int fd, const std::string&) {
  // Without a Content-Length the body ends only when the connection closes. The version goes out
  // with the headers, so the client has it before the flood of filler.
  if (!LocalHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n1501"))
    return;
  const std::string block(4096, 'z');
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The work is in the condition. The loop ends when the server is stopped, after 20 s, or when
  // Send fails because the client has closed the connection.
  while (!self.Stopping() && std::chrono::steady_clock::now() < end && LocalHttpServer::Send(fd, block)) {
  }
}

TEST_F(UpdateCheckTest, EndlessBodyStopsAtTheCap) {
  // Options leaves the answer limit at its default of 64 KiB. A timeout would give the same
  // message, so the next test uses OverLimit to tell the two apart.
  LocalHttpServer server(Endless);
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(kCantRead, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options(server.Address()));
}

TEST_F(UpdateCheckTest, TheBodyNeverGrowsBeyondTheCap) {
  LocalHttpServer server(Endless);
  HttpGetRequest get;
  HttpOptions options;
  // The body arrives as 4 bytes and then blocks of 4096, so the limit falls inside the third block
  // (8196, then 12292). The size must still come out as exactly 10000.
  options.maxBodyBytes = 10000;
  options.totalTimeoutMs = 5000;
  get.Start(server.Address() + "/x", options);
  // Start returns at once and the request needs the event loop, which this wait keeps turning. The
  // wait is longer than the request's own 5000 ms, so a stuck request ends by its own limit first.
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(!get.IsRunning(), 10000);
  EXPECT_EQ(get.Result(), HttpGetRequest::Outcome::ReadFailed);
  EXPECT_TRUE(get.OverLimit());
  EXPECT_EQ(get.Body().size(), 10000);
  EXPECT_EQ(get.Body().left(4), QByteArray("1501"));
}

TEST_F(UpdateCheckTest, BadAddressCannotConnect) {
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options("not an address"));
}

// The window's command against a server that takes the connection and never says a word: the window
// goes on serving its events while the check waits, and the answer comes within the limits.
TEST_F(UpdateCheckTest, WindowStaysResponsiveWhileTheServerSaysNothing) {
  LocalHttpServer server([](LocalHttpServer& self, int, const std::string&) { self.WaitForStop(20000); });
  TempDir config;
  // Must come before the settings are written, so that they land in the temporary directory. Being
  // declared after it, the variable is restored before the directory goes.
  ScopedEnv home("XDG_CONFIG_HOME", config.Path().c_str());
  WriteStringSetting(kSectionParameters, kUpdateServerKey, server.Address());
  WriteIntSetting(kSectionParameters, "Auto recode clipboard", 0);
  // The window builds its own options from the settings, so the short limits have to be set for
  // the whole process.
  SetUpdateCheckLimits(300, 800);
  CMainDlg window(nullptr, &m_prompts, QStringLiteral("/usr/bin/veltrix"));
  window.SetCommandLine({});
  ASSERT_TRUE(window.OnInitDialog());
  window.show();
  ASSERT_TRUE(window.IsCommandEnabled(cmd::kCheckUpdates));

  bool timerServed = false;
  bool answeredWhileWaiting = false;
  // Copies the flag at the moment the message is answered, which proves that the timer ran before
  // the end of the check and not after it.
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information).Then([&] {
    answeredWhileWaiting = timerServed;
  });
  ASSERT_TRUE(window.Trigger(cmd::kCheckUpdates));
  // The command has returned at once; a second one waits for the first to end.
  EXPECT_TRUE((window.findChild<CUpdateCheck*>() != nullptr));
  // The running check is a child object of the window, and the command stays disabled as long as
  // that child exists.
  EXPECT_FALSE(window.IsCommandEnabled(cmd::kCheckUpdates));
  EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
            Qt::BusyCursor);
  // A zero timer fires only when control is back in the event loop. It also notes whether the
  // check was still alive then, so a late firing does not count.
  QTimer::singleShot(0, &window, [&] { timerServed = (window.findChild<CUpdateCheck*>() != nullptr); });
  // Another program copies text meanwhile: the window loads it as its rules say.
  QGuiApplication::clipboard()->setText(QStringLiteral("copied while the check waits"));
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(window.SourceLength() > 0, 5000);
  // Shows that the text was loaded during the wait and not after the check had ended.
  EXPECT_TRUE(window.findChild<CUpdateCheck*>() != nullptr);
  EXPECT_EQ(window.SourceText(), "copied while the check waits");
  // The child disappears when the check is done, so the flags, the script and the command's state
  // are looked at only after this.
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(!(window.findChild<CUpdateCheck*>() != nullptr), 10000);
  EXPECT_TRUE(timerServed);
  EXPECT_TRUE(answeredWhileWaiting);
  EXPECT_TRUE(m_prompts.Verify());
  EXPECT_TRUE(window.IsCommandEnabled(cmd::kCheckUpdates));
  // Override cursors form a stack in Qt, so null here means that the busy cursor was removed as
  // often as it was set.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(server.Requests().size(), 1u);
  // Puts the defaults back; AddressesComeFromTheSettings expects exactly these two values in the
  // same process.
  SetUpdateCheckLimits(10000, 30000);
}

TEST_F(UpdateCheckTest, ProxyFromTheEnvironmentIsUsed) {
  LocalHttpServer proxy(Answering("1500"));
  const std::string proxyAddress = proxy.Address();
  ScopedEnv http("http_proxy", proxyAddress.c_str());
  m_prompts.ExpectMessage(kNoNewVersion);
  // A name that resolves nowhere: only the proxy can answer it.
  Check(Options("http://update.skarven.test"));
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // A client gives a proxy the full address in the request line, whereas a direct request has only
  // the path.
  EXPECT_EQ(proxy.Requests()[0].rfind("GET http://update.skarven.test/skarven/update HTTP/1.1\r\n", 0), 0u)
      << proxy.Requests()[0];
}

TEST_F(UpdateCheckTest, NoProxyListBypassesTheProxy) {
  // The two servers answer with different versions, so the message alone tells which one was
  // asked: 1501 from the proxy would bring up the new version question.
  LocalHttpServer proxy(Answering("1501"));
  LocalHttpServer server(Answering("1500"));
  const std::string proxyAddress = proxy.Address();
  ScopedEnv http("http_proxy", proxyAddress.c_str());
  ScopedEnv bypass("no_proxy", "127.0.0.1");
  m_prompts.ExpectMessage(kNoNewVersion);
  Check(Options(server.Address()));
  EXPECT_TRUE(proxy.Requests().empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, AddressesComeFromTheSettings) {
  // Read before anything is written below, so these are the built-in values.
  UpdateCheckOptions defaults = UpdateCheckOptionsFromSettings();
  EXPECT_EQ(defaults.serverAddress, kDefaultUpdateServer);
  EXPECT_EQ(defaults.homePage, kDefaultHomePage);
  EXPECT_TRUE(defaults.english);
  EXPECT_EQ(defaults.connectTimeoutMs, 10000);
  EXPECT_EQ(defaults.totalTimeoutMs, 30000);
  EXPECT_EQ(defaults.maxAnswerBytes, 64u * 1024u);

  LocalHttpServer server(Answering("1500"));
  WriteStringSetting(kSectionParameters, kUpdateServerKey, server.Address());
  WriteStringSetting(kSectionParameters, kHomePageKey, "http://elsewhere.test/");
  WriteIntSetting(kSectionParameters, "Language", 0);
  const UpdateCheckOptions read = UpdateCheckOptionsFromSettings();
  EXPECT_EQ(read.serverAddress, server.Address());
  EXPECT_EQ(read.homePage, "http://elsewhere.test/");
  EXPECT_FALSE(read.english);
  m_prompts.ExpectMessage(QString::fromUtf8("Нет новой версии."));
  // Without options the check reads the settings itself. The home page is then not recorded in
  // m_opened, but version 1500 ends the check before that step.
  CheckForUpdates(nullptr, m_prompts);
  EXPECT_TRUE(m_prompts.Verify());
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
