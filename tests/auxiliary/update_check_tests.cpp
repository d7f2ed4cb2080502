// The update check against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "auxiliary/update_answer.h"
#include "auxiliary/update_check.h"
#include "local_http_server.h"
#include "platform/http.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "ui/scripted_prompts.h"

namespace {

const QString kNoNewVersion = QStringLiteral("No new version.");
const QString kNewVersion = QStringLiteral("NEW VERSION FOUND!!!\nWould you like to see more info?");
const QString kGoHome = QStringLiteral("Would you like to go to the SKARVEN home page and get the new version?");
// The two errors mark how far the check came: this one means no usable answer arrived at all, the
// next one that the answer broke off after its version had been read.
const QString kCantConnect = QStringLiteral("Can't connect to the SKARVEN server!");
const QString kCantRead = QStringLiteral("Can't read data from the SKARVEN server!");

using Buttons = Prompts::Buttons;
using Icon = Prompts::Icon;

class UpdateCheckTest : public ::testing::Test {
 protected:
  // A mismatch between the scripted and the shown messages is reported through this callback and
  // becomes a failure of the running test.
  UpdateCheckTest()
      : m_prompts([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }),
        m_httpProxy("http_proxy", nullptr), m_httpsProxy("https_proxy", nullptr),
        m_allProxy("all_proxy", nullptr), m_noProxy("no_proxy", nullptr) {}

  // The limits are far shorter than the defaults of 10 and 30 seconds, so tests with a silent
  // server finish quickly. Opening the home page is replaced by noting its address in m_opened,
  // which starts no program. That function holds a pointer to the fixture, so the options must not
  // outlive the test.
  UpdateCheckOptions Options(const std::string& server) {
    UpdateCheckOptions options;
    options.serverAddress = server;
    options.homePage = "http://home.skarven.test/";
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 1500;
    options.openHomePage = [this](QWidget*, const std::string& address) { m_opened.push_back(address); };
    return options;
  }

  // Verify afterwards catches the opposite of an unexpected message: a scripted one that was never
  // shown.
  void Check(const UpdateCheckOptions& options) {
    CheckForUpdates(nullptr, m_prompts, options);
    EXPECT_TRUE(m_prompts.Verify());
  }

  ScriptedPrompts m_prompts;
  std::vector<std::string> m_opened;

 private:
  // The machine's proxy settings must not reach these tests.
  ScopedEnv m_httpProxy, m_httpsProxy, m_allProxy, m_noProxy;
};

// Answers every request with `body`, sent in pieces of `piece` bytes.
LocalHttpServer::Handler Answering(const std::string& body, std::size_t piece = 0, int status = 200) {
  // The values are captured by copy, because the handler runs long after the arguments of this
  // function are gone.
  return [body, piece, status](LocalHttpServer&, int fd, const std::string&) {
    LocalHttpServer::Answer(fd, body, piece, status);
  };
}

std::string LongDescription() {
  std::string text;
  // Whole lines are added until the text reaches 5000 bytes, so it ends slightly above that. The
  // line numbers make every part different, and a lost, repeated or swapped piece shows up in the
  // comparison.
  for (int line = 0; text.size() < 5000; ++line)
    text += "Line " + std::to_string(line) + ": faster detection, fewer false variants.\n";
  return text;
}

int CountOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  // The search moves on by one character rather than by the needle's length, so overlapping
  // matches count. Two equal header lines in a row share the line break between them, and skipping
  // the whole needle would miss the second.
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// Only the first four bytes matter: "15000000" is cut to "1500", and four spaces before a 9 leave
// no digit, giving 0. Leading white space and a sign are accepted, reading stops at the first
// other character, and -1 wraps round to 4294967295 in the unsigned result. The last row passes
// its length, since the string would otherwise end at the zero byte.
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
  // The server answers in the tests below rest on this number: "1500" is the same version and
  // "1501" a newer one.
  EXPECT_EQ(OwnVersion(), 1500u);
}

TEST(UpdateAnswer, EachReadIsAppendedUpToItsFirstZero) {
  std::string description = "ab";
  // The explicit length of 5 carries the zero byte and "ef" into the call. Only "cd" is added, and
  // the next piece continues right after it, so a zero ends its own piece but not the whole
  // description.
  AppendDescription(description, std::string("cd\0ef", 5));
  AppendDescription(description, "gh");
  EXPECT_EQ(description, "abcdgh");
}

// Slashes and blanks at the end of the server address are dropped before the path is added, so an
// address typed either way gives exactly one slash between the two.
TEST(UpdateAnswer, EndpointJoinsTheServerAddressAndThePath) {
  EXPECT_EQ(UpdateEndpoint("http://127.0.0.1:8080"), "http://127.0.0.1:8080/skarven/update");
  EXPECT_EQ(UpdateEndpoint("https://update.example/ "), "https://update.example/skarven/update");
  EXPECT_EQ(UpdateEndpoint("http://h//"), "http://h/skarven/update");
}

TEST(UpdateAnswer, RussianTextsAreWindows1251) {
  // The flag selects English when true. The Russian text comes back as single-byte characters, so
  // it is compared byte by byte and not as UTF-8.
  EXPECT_EQ(UpdateMessage(UpdateText::NoNewVersion, false), "\xcd\xe5\xf2 \xed\xee\xe2\xee\xe9 \xe2\xe5\xf0\xf1\xe8\xe8.");
  EXPECT_EQ(UpdateMessage(UpdateText::CantConnect, true), "Can't connect to the SKARVEN server!");
}

TEST(HttpClient, LoadsAndSpeaksHttpAndHttps) {
  std::string why;
  ASSERT_TRUE(LoadHttpClient(&why)) << why;
  EXPECT_TRUE(UpdateCheckAvailable());
  EXPECT_TRUE(HttpClientSupports("http"));
  EXPECT_TRUE(HttpClientSupports("https"));
  // An invented scheme shows that the query can also answer no.
  EXPECT_FALSE(HttpClientSupports("gopher-not-a-scheme"));
}

// Failures noted inside the child process would not reach the parent, so all conditions are folded
// into its exit status: 0 only if the load failed with a reason, both availability checks say no
// and the message was shown.
TEST(HttpClient, MissingLibraryLeavesTheCommandDisabledAndTheCheckSaysSo) {
  // A process of its own, so that this load is its first.
  EXPECT_EXIT(
      {
        std::string why;
        const bool loaded = LoadHttpClientFrom("libveltrix-no-such-client.so.9", &why);
        ScriptedPrompts prompts;
        prompts.ExpectMessage(QStringLiteral("Can't initialize internet connection!"), Prompts::Ok, Buttons::Ok,
                              Icon::Information);
        UpdateCheckOptions options;
        options.serverAddress = "http://127.0.0.1:9";
        CheckForUpdates(nullptr, prompts, options);
        const bool asked = prompts.Verify();
        std::exit(!loaded && !why.empty() && !UpdateCheckAvailable() && !HttpClientAvailable() && asked ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(UpdateCheckTest, SameVersionTellsNoNewVersionAndSendsTheAgentAndHeaders) {
  LocalHttpServer server(Answering("1500 Nothing new here."));
  m_prompts.ExpectMessage(kNoNewVersion, Prompts::Ok, Buttons::Ok, Icon::None);
  Check(Options(server.Address()));

  // The request is read by index below, so the test must stop here if none arrived.
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // starts-with test.
  EXPECT_EQ(request.rfind("GET /skarven/update HTTP/1.1\r\n", 0), 0u) << request;
  // The line break in front ties the match to the start of a header line, and the count of one
  // rules out a duplicate.
  EXPECT_EQ(CountOf(request, "\r\nUser-Agent: SKARVEN_Update_Checker\r\n"), 1) << request;
  EXPECT_EQ(CountOf(request, "\r\nAccept: text/*\r\n"), 1) << request;
  // The line above checks the value; this one makes sure no second Accept header with another
  // value is sent beside it.
  EXPECT_EQ(CountOf(request, "\r\nAccept:"), 1) << request;
  EXPECT_EQ(CountOf(request, "\r\nCache-Control: no-cache\r\n"), 1) << request;
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NewerVersionShowsTheLongDescriptionWholeAndOpensTheHomePage) {
  const std::string description = LongDescription();  // several reads of 1023 bytes
  // Pieces of 700 bytes don't line up with the reads, so the joins fall at changing places. The
  // first piece carries the version and the start of the description together.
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
  // An empty description still leaves its two line breaks in front of the question. The answer No
  // ends the check without opening the home page.
  m_prompts.ExpectMessage(QStringLiteral("\n\n") + kGoHome, Prompts::No);
  Check(Options(server.Address()));
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NoToTheFirstQuestionEndsTheCheck) {
  LocalHttpServer server(Answering("2000 A big one."));
  // Only one message is scripted, so going on to the description after a No would be reported as a
  // failure.
  m_prompts.ExpectMessage(kNewVersion, Prompts::No);
  Check(Options(server.Address()));
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NoDigitsCountAsVersionZero) {
  // The first four bytes are "<htm", which read as version 0. That is below 1500, so a web page
  // sent by mistake counts as no news rather than as an error.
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
  // Here the language comes from the options, not from the interface language. The description is
  // decoded from Windows-1251 before it is joined with the question.
  options.english = false;
  m_prompts.ExpectMessage(QString::fromUtf8("НОВАЯ ВЕРСИЯ НАЙДЕНА!!!\nХотите увидеть дополнительную информацию?"),
                          Prompts::Yes);
  m_prompts.ExpectMessage(
      QString::fromUtf8("Новое\n\nВы хотите пойти на домашнюю страницу SKARVEN и взять новую версию?"), Prompts::No);
  Check(options);
}

TEST_F(UpdateCheckTest, RefusedConnectionCannotConnect) {
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  // Nothing accepts connections on this port, so the attempt fails at once instead of running into
  // the time limit.
  Check(Options("http://127.0.0.1:" + std::to_string(LocalHttpServer::RefusingPort())));
}

TEST_F(UpdateCheckTest, ErrorStatusIsNoAnswer) {
  // The body begins with a number above 1500 on purpose: if the 404 status were ignored, the new
  // version question would appear.
  LocalHttpServer server(Answering("1999 page not found", 0, 404));
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options(server.Address()));
}

TEST_F(UpdateCheckTest, RedirectIsFollowed) {
  // The target is started first, because its address goes into the redirect.
  LocalHttpServer target(Answering("1500"));
  const std::string location = target.Address() + "/skarven/update";
  LocalHttpServer server([location](LocalHttpServer&, int fd, const std::string&) {
    // Written out by hand because the reply needs a Location header. The zero length and the
    // closed connection end it without a body.
    LocalHttpServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + location +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  m_prompts.ExpectMessage(kNoNewVersion);
  Check(Options(server.Address()));
  EXPECT_EQ(target.Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, SilentServerTimesOutInsteadOfHanging) {
  // The handler accepts the request and sends nothing, not even a status line. With no answer to
  // read, the time limit counts as a failed connection.
  LocalHttpServer server([](LocalHttpServer& self, int, const std::string&) { self.WaitForStop(20000); });
  m_prompts.ExpectMessage(kCantConnect, Prompts::Ok, Buttons::Ok, Icon::Information);
  const auto start = std::chrono::steady_clock::now();
  Check(Options(server.Address()));
  // Bounded well below the 20 s the server would keep silent (and the default 30 s limit).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(UpdateCheckTest, ServerFallingSilentMidAnswerFailsTheRead) {
  LocalHttpServer server([](LocalHttpServer& self, int fd, const std::string&) {
    // The head promises 5000 bytes but only 15 follow. That is enough for the version, so the
    // first question is asked; the time limit then strikes while the description is being read.
    LocalHttpServer::Send(fd, LocalHttpServer::Head(200, 5000) + "1501 first part");
    self.WaitForStop(20000);
  });
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(kCantRead, Prompts::Ok, Buttons::Ok, Icon::Information);
  const auto start = std::chrono::steady_clock::now();
  Check(Options(server.Address()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // A broken-off description must not lead on to the home page question.
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, ConnectionLostMidDescriptionFailsTheRead) {
  LocalHttpServer server([](LocalHttpServer&, int fd, const std::string&) {
    // Only 2004 of the promised 5000 bytes are sent before the handler returns. The early end must
    // count as an error, because taking it for the end of the text would show a cut description as
    // if it were whole.
    LocalHttpServer::Send(fd, LocalHttpServer::Head(200, 5000) + "1501" + std::string(2000, 'x'));
  });
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(kCantRead, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options(server.Address()));
}

// A body without end: headers without a length, then bytes until the client goes away.
void Endless(LocalHttpServer& self, int fd, const std::string&) {
  // Without a length, the body ends only when the connection closes. The version goes out with the
  // headers, so a check gets past its first question before the flood begins.
  if (!LocalHttpServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n1501"))
    return;
  const std::string block(4096, 'z');
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop ends when the server is stopping, when 20 seconds are over, or when sending fails
  // because the client has closed the connection. The time limit keeps the handler from running on
  // if neither of the others happens.
  while (!self.Stopping() && std::chrono::steady_clock::now() < end && LocalHttpServer::Send(fd, block)) {
  }
}

TEST_F(UpdateCheckTest, EndlessBodyStopsAtTheCap) {
  // Options leaves the size limit at its default. An answer that never ends gives the read error,
  // and the part already received isn't shown.
  LocalHttpServer server(Endless);
  m_prompts.ExpectMessage(kNewVersion, Prompts::Yes);
  m_prompts.ExpectMessage(kCantRead, Prompts::Ok, Buttons::Ok, Icon::Information);
  Check(Options(server.Address()));
}

TEST_F(UpdateCheckTest, ReadsNeverHandOutMoreThanTheCap) {
  LocalHttpServer server(Endless);
  HttpGet get;
  ASSERT_TRUE(get.Ready());
  HttpOptions options;
  // Not a multiple of the 1023-byte buffer: nine full reads give 9207 bytes, so the last one has
  // to be cut to 793 to reach the limit exactly.
  options.maxBodyBytes = 10000;
  options.totalTimeoutMs = 5000;
  ASSERT_TRUE(get.Open(server.Address() + "/x", options)) << get.Error();
  std::size_t total = 0;
  char buffer[1023];
  long n = 0;
  while ((n = get.Read(buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(n);
  // The loop also ends on 0, the normal end of a body. Reaching the limit must give -1 instead,
  // and OverLimit tells it apart from other read errors.
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(get.OverLimit());
  EXPECT_EQ(total, 10000u);
}

TEST_F(UpdateCheckTest, ProxyFromTheEnvironmentIsUsed) {
  LocalHttpServer proxy(Answering("1500"));
  const std::string proxyAddress = proxy.Address();
  // The fixture has cleared the proxy variables, so this local server is the only proxy the client
  // can see.
  ScopedEnv http("http_proxy", proxyAddress.c_str());
  m_prompts.ExpectMessage(kNoNewVersion);
  // A name that resolves nowhere: only the proxy can answer it.
  Check(Options("http://update.skarven.test"));
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // A client asks a proxy with the full address in the request line, where a server asked directly
  // would see only the path.
  EXPECT_EQ(proxy.Requests()[0].rfind("GET http://update.skarven.test/skarven/update HTTP/1.1\r\n", 0), 0u)
      << proxy.Requests()[0];
}

TEST_F(UpdateCheckTest, NoProxyListBypassesTheProxy) {
  // The proxy would announce a newer version and the server the same one, so going the wrong way
  // also shows up as a different message.
  LocalHttpServer proxy(Answering("1501"));
  LocalHttpServer server(Answering("1500"));
  const std::string proxyAddress = proxy.Address();
  ScopedEnv http("http_proxy", proxyAddress.c_str());
  // The entry names the host without a port, and it has to match although the server's address
  // includes one.
  ScopedEnv bypass("no_proxy", "127.0.0.1");
  m_prompts.ExpectMessage(kNoNewVersion);
  Check(Options(server.Address()));
  EXPECT_TRUE(proxy.Requests().empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, AddressesComeFromTheSettings) {
  // Read before anything is written, so these values are the built-in defaults.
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
  // Language 0 is Russian, which turns the english flag off in the options read next.
  WriteIntSetting(kSectionParameters, "Language", 0);
  const UpdateCheckOptions read = UpdateCheckOptionsFromSettings();
  EXPECT_EQ(read.serverAddress, server.Address());
  EXPECT_EQ(read.homePage, "http://elsewhere.test/");
  EXPECT_FALSE(read.english);
  m_prompts.ExpectMessage(QString::fromUtf8("Нет новой версии."));
  // Called without options, the check has to read the settings itself. The Russian text and the
  // single request to the stored server address show that it did; Check can't be used here, as it
  // passes options along.
  CheckForUpdates(nullptr, m_prompts);
  EXPECT_TRUE(m_prompts.Verify());
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
