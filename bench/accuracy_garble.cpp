#include "bench/accuracy_garble.h"

#include <iconv.h>

namespace {

constexpr char kPages[] = {'w', 'k', 'a', 'i', 'm'};

const char* IconvName(char page) {
  switch (page) {
    case 'w': return "CP1251";
    case 'k': return "KOI8-R";
    case 'a': return "CP866";
    case 'i': return "ISO-8859-5";
    default: return "MAC-CYRILLIC";
  }
}

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = out.data();
  size_t room = out.size();
  const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - room);
  return ok;
}

}  // namespace

bool Garble(const std::string& cp1251, const std::vector<Reading>& path, std::string& out) {
  std::string unicode, bytes;
  if (!Convert("UTF-8", "CP1251", cp1251, unicode)) return false;
  for (const Reading& r : path) {
    if (!Convert(IconvName(r.stored), "UTF-8", unicode, bytes)) return false;
    if (!Convert("UTF-8", IconvName(r.read), bytes, unicode)) return false;
  }
  return Convert("CP1251", "UTF-8", unicode, out);
}

std::vector<Reading> RandomPath(int steps, std::mt19937& rng) {
  std::vector<Reading> path;
  std::uniform_int_distribution<int> page(0, 4);
  while (static_cast<int>(path.size()) < steps) {
    Reading r{kPages[page(rng)], kPages[page(rng)]};
    if (static_cast<int>(path.size()) == steps - 1) r.read = 'w';
    if (r.stored == r.read) continue;
    if (!path.empty() && path.back().stored == r.read && path.back().read == r.stored) continue;
    path.push_back(r);
  }
  return path;
}

std::string PathText(const std::vector<Reading>& path) {
  std::string s;
  for (const Reading& r : path) {
    if (!s.empty()) s += ' ';
    s += r.stored;
    s += "->";
    s += r.read;
  }
  return s;
}

bool PathThroughIso(const std::vector<Reading>& path) {
  for (const Reading& r : path)
    if (r.stored == 'i' || r.read == 'i') return true;
  return false;
}
