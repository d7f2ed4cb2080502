// The word lists of the dictionary scoring, kept here as the program's string resources; their
// letter sets are made when the program is built (tools/make_word_sets).
#include "engine/faithful/word_lists.h"

#include "engine/faithful/scoring.h"
#include "engine/faithful/word_list_text.h"

namespace {

const std::uint64_t* SetOfLength(int m) {
  switch (m) {
    case 2: return g_wordSet2;
    case 3: return g_wordSet3;
    case 4: return g_wordSet4;
    default: return nullptr;
  }
}

// Letter-tuple index of m bytes, or -1 when a byte is outside А..Я.
long TupleIndex(const unsigned char* word, int m) {
  long index = 0;
  for (int i = 0; i < m; ++i) {
    if (word[i] < 0xC0 || word[i] > 0xDF) return -1;
    index = (index << 5) | (word[i] & 0x1F);
  }
  return index;
}

}  // namespace

std::string WordListString(int id) {
  switch (id) {
    case 1: return kWordListString1.str();
    case 2: return kWordListString2.str();
    case 3: return kWordListString3.str();
    case 5: return kWordListString5.str();
    case 6: return kWordListString6.str();
    default: return {};
  }
}

void LoadWordLists() {
  static const bool loaded = [] {
    g_dictWords2 = WordListString(3);
    g_dictWords3 = WordListString(2);
    g_dictWords4 = WordListString(1) + WordListString(5) + WordListString(6);
    return true;
  }();
  (void)loaded;
}

bool IsListedWord(const unsigned char* word, int m) {
  const std::uint64_t* set = SetOfLength(m);
  if (!set) return false;
  const long index = TupleIndex(word, m);
  return index >= 0 && TestBit(set, static_cast<std::uint32_t>(index));
}
