// Writes the lane tables of the accurate search as C++ source: the two arrays OwnSearchLanes() and
// PublishedSearchLanes() return, as exact hexadecimal floats.
//
// Usage: make_search_lanes OUTPUT.cpp
#include <cstdio>
#include <vector>

#include "engine/pages/filters.h"
#include "engine/pages/published_tables.h"
#include "engine/accurate/search_lanes.h"

namespace {

bool WriteArray(std::FILE* out, const char* name, const std::vector<float>& values) {
  std::fprintf(out, "alignas(64) const float %s[%zu] = {\n", name, values.size());
  for (size_t i = 0; i < values.size(); ++i)
    std::fprintf(out, "%a%s", static_cast<double>(values[i]), (i + 1) % 8 == 0 ? "f,\n" : "f, ");
  return std::fprintf(out, "};\n") > 0;
}

// The published-table filters in the order of their ids (the engine's test of the compiled-in lanes
// holds this list to the filters' own).
constexpr const char* kPublishedCodes[kPublishedCount] = {"ds", "dr", "dc", "sd", "sr", "sc", "rd", "rs", "rc", "cd",
                                                          "cs", "cr", "xc", "cx", "xd", "xs", "xr", "dx", "sx", "rx"};

CodePage PageOfLetter(char letter) {
  const char* letters = "dsrcx";  // DOS 866, ISO 8859-5, KOI8-R, Windows-1251, Mac Cyrillic
  for (int i = 0; i < 5; ++i)
    if (letters[i] == letter) return kCyrillicPages[i];
  return CodePage::Win1251;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::vector<const unsigned char*> own, published;
  for (int id = 0; id < kTableCount; ++id) own.push_back(g_codePageTables[id]);
  for (const char* code : kPublishedCodes) published.push_back(PublishedTable(PageOfLetter(code[0]), PageOfLetter(code[1])));
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by tools/make_search_lanes.cpp from the byte tables and the letter-pair model.\n");
  std::fprintf(out, "#include \"engine/accurate/search_lanes.h\"\n\nnamespace {\n");
  bool ok = WriteArray(out, "kOwn", ComputeSearchLanes(own)) && WriteArray(out, "kPublished", ComputeSearchLanes(published));
  std::fprintf(out, "}  // namespace\n\nconst float* OwnSearchLanes() { return kOwn; }\n"
                    "const float* PublishedSearchLanes() { return kPublished; }\n");
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
