// Builds the compiled-in Russian word-form set from hunspell-ru: expands every stem by its suffix
// rules, folds case and ё to е, keeps words made of Russian letters only, and writes the set as a
// minimal acyclic automaton (flat states with a label mask each) into a C++ source file. Each word ends in a class
// letter that says how the dictionary writes it: in small letters, with a capital first (a name), or
// all in capitals (an abbreviation). Words with ё are kept twice: read with е, and as written.
//
// Usage: make_word_forms DIC AFF OUT.cpp [--list OUT.txt]
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::string ToCp1251(const std::string& utf8, bool& ok) {
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  std::string out(utf8.size() + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// One suffix rule: strip `strip` from the end, append `add`, if the stem's end matches `condition`.
struct SuffixRule {
  std::string strip, add;
  std::vector<std::pair<bool, std::string>> condition;  // per position: (negated, member bytes); empty = any
};

std::vector<std::pair<bool, std::string>> ParseCondition(const std::string& text) {
  std::vector<std::pair<bool, std::string>> out;
  if (text == ".") return out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      size_t end = text.find(']', i);
      bool negated = text[i + 1] == '^';
      std::string members = text.substr(i + 1 + negated, end - i - 1 - negated);
      out.push_back({negated, members});
      i = end + 1;
    } else if (text[i] == '.') {
      out.push_back({true, ""});  // any byte
      ++i;
    } else {
      out.push_back({false, std::string(1, text[i])});
      ++i;
    }
  }
  return out;
}

bool EndMatches(const std::string& word, const SuffixRule& rule) {
  const auto& cond = rule.condition;
  if (word.size() < cond.size() || word.size() < rule.strip.size()) return false;
  if (word.compare(word.size() - rule.strip.size(), rule.strip.size(), rule.strip) != 0) return false;
  size_t start = word.size() - cond.size();
  for (size_t k = 0; k < cond.size(); ++k) {
    bool member = cond[k].second.find(word[start + k]) != std::string::npos;
    if (member == cond[k].first) return false;
  }
  return true;
}

constexpr int kYoLabel = 32;   // labels 0..31: а..я; 32: ё in the forms written with it
constexpr int kLetters = 33;   // then the class labels
constexpr int kClassCommon = 0, kClassName = 1, kClassAbbreviation = 2;

// The forms of a word as the set keeps them: lower case with ё read as е, and, when the word has ё,
// also as written; each followed by the class label. Empty when the word has anything but Russian
// letters.
std::vector<std::string> Normalise(const std::string& w1251) {
  std::string folded, exact;
  int upper = 0;
  bool hasYo = false;
  for (size_t i = 0; i < w1251.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(w1251[i]);
    const bool isUpper = (c >= 0xC0 && c <= 0xDF) || c == 0xA8;
    if (isUpper) {
      ++upper;
      c = c == 0xA8 ? 0xB8 : c + 0x20;
    }
    if (c == 0xB8) {
      hasYo = true;
      folded.push_back(static_cast<char>(0xE5 - 0xE0));
      exact.push_back(static_cast<char>(kYoLabel));
      continue;
    }
    if (c < 0xE0) return {};
    folded.push_back(static_cast<char>(c - 0xE0));
    exact.push_back(static_cast<char>(c - 0xE0));
  }
  int cls = kClassCommon;
  if (upper == static_cast<int>(w1251.size()) && upper >= 2) cls = kClassAbbreviation;
  else if (upper > 0) cls = kClassName;
  std::vector<std::string> out{folded + static_cast<char>(kLetters + cls)};
  if (hasYo) out.push_back(exact + static_cast<char>(kLetters + cls));
  return out;
}

// Minimal automaton over sorted words (incremental construction with a register of states).
struct Automaton {
  struct State {
    std::vector<std::pair<unsigned char, int>> edges;  // label, target state
    bool final = false;
  };
  std::vector<State> states{State{}};
  std::map<std::pair<std::vector<std::pair<unsigned char, int>>, bool>, int> registry;

  int Register(int s) {
    auto& st = states[s];
    if (!st.edges.empty()) st.edges.back().second = Register(st.edges.back().second);
    auto key = std::make_pair(st.edges, st.final);
    auto it = registry.find(key);
    if (it != registry.end() && it->second != s) return it->second;
    registry.emplace(key, s);
    return s;
  }
  void Add(const std::string& word, const std::string& previous) {
    size_t common = 0;
    while (common < word.size() && common < previous.size() && word[common] == previous[common]) ++common;
    int s = 0;
    for (size_t i = 0; i < common; ++i) s = states[s].edges.back().second;
    if (!states[s].edges.empty()) states[s].edges.back().second = Register(states[s].edges.back().second);
    for (size_t i = common; i < word.size(); ++i) {
      states.push_back(State{});
      int t = static_cast<int>(states.size()) - 1;
      states[s].edges.push_back({static_cast<unsigned char>(word[i]), t});
      s = t;
    }
    states[s].final = true;
  }
  void Finish() {
    if (!states[0].edges.empty()) states[0].edges.back().second = Register(states[0].edges.back().second);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: make_word_forms DIC AFF OUT.cpp [--list OUT.txt]\n";
    return 2;
  }
  std::string listPath = argc >= 6 && std::string(argv[4]) == "--list" ? argv[5] : "";
  std::map<char, std::vector<SuffixRule>> rules;
  {
    std::ifstream aff(argv[2]);
    if (!aff) { std::cerr << "cannot read " << argv[2] << "\n"; return 1; }
    std::string line;
    while (std::getline(aff, line)) {
      std::istringstream in(line);
      std::string kind, flag, strip, add, cond;
      in >> kind >> flag >> strip >> add;
      if (kind != "SFX" || !(in >> cond)) continue;  // headers have three fields only
      bool ok1, ok2, ok3;
      SuffixRule r;
      r.strip = strip == "0" ? "" : ToCp1251(strip, ok1);
      r.add = add == "0" ? "" : ToCp1251(add, ok2);
      r.condition = ParseCondition(ToCp1251(cond, ok3));
      rules[flag[0]].push_back(r);
    }
  }
  std::vector<std::string> words;
  long stems = 0, expanded = 0;
  {
    std::ifstream dic(argv[1]);
    if (!dic) { std::cerr << "cannot read " << argv[1] << "\n"; return 1; }
    std::string line;
    std::getline(dic, line);  // the stem count
    while (std::getline(dic, line)) {
      if (line.empty()) continue;
      size_t slash = line.find('/');
      std::string stemUtf8 = line.substr(0, slash);
      std::string flags = slash == std::string::npos ? "" : line.substr(slash + 1);
      bool ok;
      std::string stem = ToCp1251(stemUtf8, ok);
      if (!ok) continue;
      ++stems;
      std::vector<std::string> forms{stem};
      for (char f : flags)
        for (const auto& r : rules[f])
          if (EndMatches(stem, r)) forms.push_back(stem.substr(0, stem.size() - r.strip.size()) + r.add);
      expanded += static_cast<long>(forms.size());
      for (auto& w : forms)
        for (auto& n : Normalise(w)) words.push_back(n);
    }
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  // A word the dictionary also writes in small letters needs no other class.
  {
    std::vector<std::string> kept;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string stem = words[i].substr(0, words[i].size() - 1);
      const bool common = !kept.empty() && kept.back() == stem + static_cast<char>(kLetters + kClassCommon);
      if (!common) kept.push_back(words[i]);
    }
    words.swap(kept);
  }
  // Distinct words read with е (a word kept in two classes counts once), and the forms written with ё.
  size_t distinct = 0, withYo = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].find(static_cast<char>(kYoLabel)) != std::string::npos) {
      ++withYo;
      continue;
    }
    if (i == 0 || words[i].compare(0, words[i].size() - 1, words[i - 1], 0, words[i - 1].size() - 1) != 0 ||
        words[i].size() != words[i - 1].size())
      ++distinct;
  }
  if (!listPath.empty()) {
    std::ofstream list(listPath);
    for (const auto& w : words) {
      std::string text;
      for (size_t i = 0; i + 1 < w.size(); ++i)
        text.push_back(static_cast<char>(w[i] == kYoLabel ? 0xB8 : 0xE0 + w[i]));
      list << text << ' ' << static_cast<int>(w.back() - kLetters) << '\n';
    }
  }

  Automaton a;
  std::string previous;
  for (const auto& w : words) { a.Add(w, previous); previous = w; }
  a.Finish();

  // Flatten the states that have edges, breadth first, into 32-bit words. A state is two words of
  // label mask (bit l: an edge labelled l; labels 0..32 letters, 33.. classes) and then, in label
  // order, the offset of each letter edge's target. Class edges end a word and need no target. The
  // lookup finds an edge by counting the mask's lower bits, without a scan of the state's edges; it
  // reads a byte that is no letter as label 63, which no state has.
  std::vector<int64_t> offset(a.states.size(), -1);
  std::vector<int> queue{0};
  offset[0] = 0;
  int64_t next = 0;
  size_t edgeCount = 0;
  for (size_t qi = 0; qi < queue.size(); ++qi) {
    const int s = queue[qi];
    offset[s] = next;
    next += 2;
    for (auto& e : a.states[s].edges) {
      ++edgeCount;
      if (e.first >= kLetters) continue;
      ++next;
      const int t = e.second;
      if (a.states[t].edges.empty()) { std::cerr << "a letter edge that ends no word\n"; return 1; }
      if (offset[t] == -1) { offset[t] = -2; queue.push_back(t); }
    }
  }
  if (next >= (int64_t{1} << 32)) { std::cerr << "automaton too large\n"; return 1; }
  std::vector<uint32_t> words32(static_cast<size_t>(next));
  for (int s : queue) {
    const auto& st = a.states[s];
    uint64_t mask = 0;
    size_t at = static_cast<size_t>(offset[s]) + 2;
    unsigned previousLabel = 0;
    for (size_t k = 0; k < st.edges.size(); ++k) {
      const unsigned label = st.edges[k].first;
      if (label >= 63 || (k > 0 && label <= previousLabel)) { std::cerr << "edges out of order\n"; return 1; }
      previousLabel = label;
      mask |= uint64_t{1} << label;
      if (label < kLetters) words32[at++] = static_cast<uint32_t>(offset[st.edges[k].second]);
    }
    words32[static_cast<size_t>(offset[s])] = static_cast<uint32_t>(mask);
    words32[static_cast<size_t>(offset[s]) + 1] = static_cast<uint32_t>(mask >> 32);
  }

  FILE* out = std::fopen(argv[3], "w");
  if (!out) { std::cerr << "cannot write " << argv[3] << "\n"; return 1; }
  std::fprintf(out,
               "// Generated by tools/make_word_forms from %s and %s: %ld stems, %ld forms after suffix\n"
               "// expansion, %zu distinct words after folding case and \xd1\x91 to \xd0\xb5, %zu forms kept as\n"
               "// written with \xd1\x91, %zu automaton states, %zu edges.\n"
               "// Do not edit; the build makes it again when the dictionary changes.\n"
               "#include <cstdint>\n\n"
               "extern const uint32_t g_wordFormAutomaton[];\nextern const uint32_t g_wordFormCount;\n"
               "extern const uint32_t g_wordFormAutomatonWords;\n\n"
               "const uint32_t g_wordFormCount = %zu;\n"
               "const uint32_t g_wordFormAutomatonWords = %zu;\n"
               "const uint32_t g_wordFormAutomaton[] = {\n",
               argv[1], argv[2], stems, expanded, distinct, withYo, queue.size(), edgeCount, distinct, words32.size());
  for (size_t i = 0; i < words32.size(); ++i)
    std::fprintf(out, "0x%x,%s", words32[i], i % 12 == 11 ? "\n" : "");
  std::fprintf(out, "\n};\n");
  std::fclose(out);
  std::cerr << "word forms: " << stems << " stems, " << distinct << " words, " << queue.size() << " states, "
            << edgeCount << " edges\n";
  return 0;
}
