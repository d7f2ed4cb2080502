// Filter codes, variant parsing and the chain over a fixed window.
#include <cstring>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/engine_messages.h"
#include "engine/pages/filters.h"
#include "tests/engine/test_support.h"

// Follows a filter chain from its text form to its effect on bytes. Two-character codes map to ids
// and names, ParseVariant turns a variant string into up to five slots, and ApplyChain runs those
// slots over a window of fixed length. The Chain helper joins the last two steps for the window
// cases. The final test catches an engine message through the hook.
TEST(Filters, CodesIdsAndNames) {
  struct Case {
    const char* code;
    int id;
    const char* name;
  };
  const Case cases[] = {{"ai", 0, "Alt->Iso"},  {"kw", 8, "Koi->Win"},   {"wk", 11, "Win->Koi"},
                        {"km", 19, "Koi->Mac"}, {"41", 20, "437->1252"}, {"14", 21, "1252->437"},
                        {"qw", -4, "Quoted-printable->Win"},             {"lw", -3, "Latinica->Win"},
                        {"wl", -2, "Win->Latinica"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FilterIdOfCode(c.code), c.id) << c.code;
    EXPECT_STREQ(FilterCode(c.id), c.code);
    EXPECT_STREQ(FilterName(c.id), c.name);
  }
  // Lookup is case-sensitive and wants exactly two characters.
  EXPECT_EQ(FilterIdOfCode("KW"), kNoFilter);
  EXPECT_EQ(FilterIdOfCode("k"), kNoFilter);
  EXPECT_EQ(FilterIdOfCode("kwx"), kNoFilter);
  EXPECT_EQ(FilterName(-1), nullptr);
  for (int i = 0; i < kFilterCount; ++i) EXPECT_EQ(FilterIdOfCode(g_filters[i].code), g_filters[i].id);
}

TEST(ParseVariant, Cases) {
  struct Case {
    std::string variant;
    int count;
    std::vector<int> slots;
    int lengthChanging;
    std::string names;
    std::string normalised;
  };
  // A code is expected at every third character, and parsing stops at the first group that is no
  // code. In "kw  wl" the extra space makes the second group " w", so only "kw" counts; in "kw xx
  // wl" the valid "wl" is not reached. Of six codes the first five are taken.
  const Case cases[] = {
      {"kw wl", 2, {8, -2}, 1, "Koi->Win  Win->Latinica  ", "kw wl   "},
      {"wk wk", 2, {11, 11}, 0, "Win->Koi  Win->Koi  ", "wk wk   "},
      {"kw  wl", 1, {8}, 0, "Koi->Win  ", "kw  w   "},
      {"kwwl", 1, {8}, 0, "Koi->Win  ", "kw    "},
      {" kw", 0, {}, 0, "", " k    "},
      {"ai ak aw ia ik iw", 5, {0, 1, 2, 3, 4}, 0,
       "Alt->Iso  Alt->Koi  Alt->Win  Iso->Alt  Iso->Koi  ", "ai ak aw ia ik"},
      {"kw xx wl", 1, {8}, 0, "Koi->Win  ", "kw xx wl  "},
      {"ai ", 1, {0}, 0, "Alt->Iso  ", "ai    "},
      {"qw kw", 2, {-4, 8}, 1, "Quoted-printable->Win  Koi->Win  ", "qw kw   "},
      {"", 0, {}, 0, "", "    "},
      {"kwx wl", 0, {}, 0, "", "kwx wl   "},
  };
  for (const Case& c : cases) {
    int slots[kChainSlots] = {-1, -1, -1, -1, -1};
    // ParseVariant overwrites the string it is given, so each call works on a copy.
    std::string text = c.variant;
    // No case expects 7, so a parser that leaves the value untouched fails.
    int lc = 7;
    EXPECT_EQ(ParseVariant(slots, text, &lc, false), c.count) << c.variant;
    EXPECT_EQ(text, c.names) << c.variant;
    EXPECT_EQ(lc, c.lengthChanging) << c.variant;
    for (int i = 0; i < kChainSlots; ++i) {
      EXPECT_EQ(slots[i], i < static_cast<int>(c.slots.size()) ? c.slots[i] : -1) << c.variant << " slot " << i;
    }
    // With the last argument true the text comes back as padded codes instead of filter names,
    // while the count stays the same. The length-changing result may be null.
    int slots2[kChainSlots] = {-1, -1, -1, -1, -1};
    std::string norm = c.variant;
    EXPECT_EQ(ParseVariant(slots2, norm, nullptr, true), c.count);
    EXPECT_EQ(norm, c.normalised) << c.variant;
  }
}

namespace {

std::string Chain(const std::string& variant, const std::string& source, int len, bool blank) {
  int slots[kChainSlots] = {-1, -1, -1, -1, -1};
  std::string parsed = variant;
  const int n = ParseVariant(slots, parsed, nullptr, false);
  std::string src = source;
  // Zeros fill the source up to the window length, so bytes behind the text are defined.
  src.resize(static_cast<std::size_t>(len), '\0');
  // Prefilled with 0x55, so a byte the chain fails to write shows up in the comparison.
  std::string window(static_cast<std::size_t>(len), '\x55');
  ApplyChain(reinterpret_cast<unsigned char*>(window.data()), reinterpret_cast<const unsigned char*>(src.data()), n,
             slots, len, blank, 0, 0);
  return window;
}

}  // namespace

TEST(ApplyChain, Cases) {
  struct Case {
    const char* what;
    std::string variant, source;
    int len;
    bool blank;
    std::string expected;
  };
  // The last byte of the window is zero even when the text would fill it: "ABCD" in four bytes
  // gives "ABC" and a zero. For the same reason "wu" may cut a character: Жук needs six bytes, so
  // a window of six keeps five and ends in a lone 0xD0. "wl" and "wu" end the chain: after "wl"
  // the sign № stays 0xB9, though "wk" alone turns it into 0xBC. Blanking turns control bytes,
  // zeros included, into spaces.
  const Case cases[] = {
      {"Alt Yo to Iso", "ai", "\xF0\xF1", 3, false, std::string("\xA0\xF0\0", 3)},
      {"Iso Yo to Win", "iw", "\xA0\xF0", 3, false, W1251("Ёё") + '\0'},
      {"blank controls", "kw", "\xC1\r\n\xC2", 5, true, std::string("\xE0  \xE1\0", 5)},
      {"controls kept", "kw", "\xC1\r\n\xC2", 5, false, std::string("\xE0\r\n\xE1\0", 5)},
      {"zero blanked too", "kw", std::string("\xC1\0\xC2", 3), 4, true, std::string("\xE0 \xE1\0", 4)},
      {"last byte zero", "wk", "ABCD", 4, false, std::string("ABC\0", 4)},
      {"no stop at zero", "wk", std::string("\0\xE0", 2), 3, false, std::string("\0\xC1\0", 3)},
      {"wl ends chain", "wl wk", W1251("Щ№"), 5, false, std::string("W\xB9\0\0\0", 5)},
      {"wk applies", "wk", W1251("№"), 2, false, std::string("\xBC\0", 2)},
      {"wl cut", "wl", W1251("Жёлтый"), 6, false, std::string("Zhyol\0", 6)},
      {"two tables", "wk kw", W1251("Мир"), 4, false, W1251("Мир") + '\0'},
      // what lies behind the shortened text is cleared: no later filter may read leftovers there
      {"qw in window", "qw", "=C0=E0", 7, false, std::string("\xC0\xE0\0\0\0\0\0", 7)},
      {"qw then lw: a trailing backslash", "qw lw", "=5C", 4, false, std::string("\0\0\0\0", 4)},
      {"lw: a backslash before the zero ends the text", "lw", std::string("a\\\0bc", 5), 6, false, W1251("а")},
      {"lw: a circumflex before the zero ends the text", "lw", std::string("a^\0bc", 5), 6, false, W1251("а")},
      {"qw then lw: a trailing circumflex", "qw lw", "ab=5E", 6, false, W1251("аб") + std::string(4, '\0')},
      {"published table", "rc", "\xA3\xB3\xBF", 4, false, W1251("ёЁ") + "\xA9" + '\0'},
      {"published table blanks controls", "xc", "\x80\r", 3, true, W1251("А ") + '\0'},
      {"uw in window", "uw", "\xD0\x9F\xD1\x80\xD0", 6, false, W1251("Пр") + std::string("\xD0\0\0\0", 4)},
      {"uw blanks controls", "uw", "\xD0\xB0\n", 4, true, W1251("а ") + std::string(2, '\0')},
      {"wu in window, cut", "wu kw", W1251("Жук"), 6, false, std::string("\xD0\x96\xD1\x83\xD0\0", 6)},
      {"lw in window", "lw", "Privet", 7, false, W1251("Привет") + '\0'},
      {"lw blank", "lw", "a\r\nb", 5, true, W1251("а  б") + '\0'},
  };
  for (const Case& c : cases) {
    std::string expected = c.expected;
    // Short expectations are padded with zeros, so they also demand that the rest of the window is
    // cleared.
    expected.resize(static_cast<std::size_t>(c.len), '\0');
    EXPECT_BYTES(Chain(c.variant, c.source, c.len, c.blank), expected) << c.what;
  }
}

namespace {
std::vector<std::string> g_messages;
// Keeps a copy of each message, so the test can check both the number and the wording.
void CollectMessage(const std::string& text) { g_messages.push_back(text); }
}  // namespace

// The engine speaks English (it knows no interface language); the programs translate its texts.
TEST(EngineMessages, AllocationFailureIsEnglishThroughTheHook) {
  SetEngineMessageHook(&CollectMessage);
  g_messages.clear();
  ShowAllocationFailure();
  // The hook is removed before the assertions, because a failing ASSERT leaves the test at once
  // and would keep it installed.
  SetEngineMessageHook(nullptr);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Error in memory allocate");
}
