// A large document in the preview: shown whole, once. Run by hand to see the times
// (--gtest_also_run_disabled_tests); tests never assert on time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "engine/recode/recode_text.h"
#include "engine/recode/ways_in.h"
#include "output/output_encoding.h"
#include "gui_test_support.h"
#include "output/preview_dlg.h"
#include "tests/support/gui_wait.h"
#include "ui/text.h"

namespace {

class LargeDocumentTest : public GuiTest {
 protected:
  void Fill(CPreviewDlg& dlg, const std::string& source, const char* variant) {
    std::string names = variant;
    ParseVariant(dlg.m_nChain, names, nullptr, false);
    dlg.m_strChainNames = names;
    dlg.m_pSource = source.data();
    dlg.m_nSourceLength = static_cast<uint32_t>(source.size());
    dlg.m_pNewFileCounter = &counter_;
    dlg.m_pViewerState = &marker_;
  }
  int counter_ = 0;
  int marker_ = 1;
};

TEST_F(LargeDocumentTest, LargeTextGoesIntoTheViewWholeWhileTheWindowAnswers) {
  // Windows line ends, so that some piece boundaries fall between "\r" and "\n".
  const std::string line = Iconv("Съешь же ещё этих мягких булок, да выпей чаю.\r\n", "KOI8-R");
  std::string source;
  while (source.size() < (3u << 20)) source += line;
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, source, "kw");
  dlg.show();
  EXPECT_FALSE(dlg.ViewFilled());  // the window is up before the whole text is in
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(dlg.ViewFilled(), 60000);
  QPlainTextEdit whole;
  whole.setPlainText(QString::fromStdString(Iconv(source, "UTF-8", "KOI8-R")));
  EXPECT_EQ(dlg.View()->blockCount(), whole.blockCount());
  EXPECT_TRUE(dlg.View()->toPlainText() == whole.toPlainText());
}

TEST_F(LargeDocumentTest, LargeTextSourceShowsItsStartAtOnceAndEndsAsTheWholeTextRecodingGivesIt) {
  // Several of the parts the text is recoded in, one of them ending between "\r" and "\n"; and a line
  // whose way the text turns out not to have far into it (the view starts again through
  // Windows-1251). The whole-text recoding is the oracle.
  const std::string line = FromCp1251(Iconv("Съешь же ещё этих мягких булок, да выпей чаю.\r\n", "KOI8-R")).toStdString();
  const std::string win1252 = Iconv(Iconv("Привет, мир\r\n", "CP1251"), "UTF-8", "CP1252");
  struct Case {
    const char* name;
    std::string start, end;
    const char* variant;
    const char* way;
  } cases[] = {{"KOI8-R read as Windows-1251", line, "", "kw", ""},
               {"a way the text lacks", win1252, "Ж\r\n", "", "windows-1252"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source;
    while (source.size() + c.start.size() < (1u << 20)) source += c.start;
    source.append((1u << 20) - 1 - source.size(), 'x');
    source += "\r\n";  // "\r" the last byte of the first megabyte
    while (source.size() < (3u << 20)) source += c.start;
    source += c.end;
    CPreviewDlg dlg(nullptr, &prompts());
    Fill(dlg, source, c.variant);
    if (*c.way) dlg.m_strChainNames = std::string(kWayTag) + c.way;
    dlg.show();
    EXPECT_FALSE(dlg.ViewFilled());  // the window is up with the text's start before the rest is in
    EXPECT_GT(dlg.View()->document()->characterCount(), 1);
    VELTRIX_TRY_VERIFY_WITH_TIMEOUT(dlg.ViewFilled(), 60000);

    WayIn way{true, CodePage::Win1251};
    if (*c.way) {
      ASSERT_TRUE(ParseWayName(c.way, way));
    }
    const TextWays ways = FindWaysIn(source);
    WholeText expected = RecodeTextThrough(ways, way, TextVariantOf(dlg.m_nChain), 0, 0);
    EXPECT_EQ(expected.ok, !*c.way);  // the second case falls back
    if (!expected.ok) expected = RecodeTextThrough(ways, WayIn{true, CodePage::Win1251}, TextVariantOf(dlg.m_nChain), 0, 0);
    QPlainTextEdit whole;
    whole.setPlainText(QString::fromStdString(expected.utf8));
    EXPECT_EQ(dlg.View()->blockCount(), whole.blockCount());
    EXPECT_TRUE(dlg.View()->toPlainText() == whole.toPlainText());
  }
}

TEST_F(LargeDocumentTest, DISABLED_FiftyMegabytesInTheResultView) {
  const std::string line = Iconv("Съешь же ещё этих мягких французских булок, да выпей чаю. 0123456789\n", "KOI8-R");
  std::string source;
  source.reserve(50u << 20);
  while (source.size() + line.size() <= (50u << 20)) source += line;
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names = "kw";
  ParseVariant(chain, names, nullptr, false);

  QElapsedTimer timer;
  timer.start();
  const std::string recoded = RecodeText(source, chain, 0, 0).text;
  const qint64 recodeMs = timer.elapsed();

  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, source, "kw");
  timer.restart();
  dlg.show();
  const qint64 showMs = timer.elapsed();

  // The longest wait of a 5 ms timer while the view fills: how long the window does not answer.
  QElapsedTimer tick;
  tick.start();
  qint64 longestGap = 0;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
    longestGap = std::max(longestGap, tick.restart());
  });
  probe.start();
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(dlg.ViewFilled(), 120000);
  probe.stop();
  const qint64 fillMs = timer.elapsed();

  EXPECT_EQ(dlg.View()->document()->characterCount() - 1, static_cast<int>(source.size()));
  timer.restart();
  dlg.View()->verticalScrollBar()->setValue(dlg.View()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  const qint64 scrollMs = timer.elapsed();
  std::printf("50 MB: recoding alone %lld ms; window shown after %lld ms; whole text in after %lld ms; "
              "longest unanswered stretch while filling %lld ms; scroll to the end %lld ms\n",
              static_cast<long long>(recodeMs), static_cast<long long>(showMs), static_cast<long long>(fillMs),
              static_cast<long long>(longestGap), static_cast<long long>(scrollMs));
}

}  // namespace
