#include "engine/smart_word_forms.h"

// The automaton, from the generated source: each edge is one 32-bit word, bits 0-5 the label
// (0..31 а..я, 32 ё, 33 + class), bit 6 set on the last edge of a state, bits 7-31 the index of the
// target's first edge (0: none). The root's edges start at index 1. Every word is there with ё read
// as е; a word the dictionary writes with ё is there as written too.
extern const uint32_t g_wordFormEdges[];
extern const uint32_t g_wordFormEdgeCount;
extern const uint32_t g_wordFormCount;

namespace {

constexpr int kYoLabel = 32;
constexpr int kClassLabel = 33;
constexpr uint32_t kLabelMask = 63;
constexpr uint32_t kLastEdge = 1u << 6;
constexpr int kTargetShift = 7;

// Label of a Windows-1251 letter after folding case; -1 for any other byte.
constexpr int LetterLabel(unsigned char c) {
  if (c >= 0xE0) return c - 0xE0;
  if (c >= 0xC0) return c - 0xC0;
  if (c == 0xA8 || c == 0xB8) return kYoLabel;
  return -1;
}

}  // namespace

int WordFormClasses(const unsigned char* word, int length) {
  uint32_t edge = 1;
  for (int i = 0; i < length; ++i) {
    const int label = LetterLabel(word[i]);
    if (label < 0 || edge == 0) return 0;
    for (;;) {
      const uint32_t e = g_wordFormEdges[edge];
      const int l = static_cast<int>(e & kLabelMask);
      if (l == label) {
        edge = e >> kTargetShift;
        break;
      }
      if (l > label || (e & kLastEdge)) return 0;
      ++edge;
    }
  }
  if (edge == 0) return 0;
  int classes = 0;
  for (;; ++edge) {
    const uint32_t e = g_wordFormEdges[edge];
    const int l = static_cast<int>(e & kLabelMask);
    if (l >= kClassLabel) classes |= 1 << (l - kClassLabel);
    if (e & kLastEdge) break;
  }
  return classes;
}

uint32_t WordFormCount() { return g_wordFormCount; }
