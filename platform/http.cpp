/*
 * Fetches a URL with libcurl, which is loaded at run time so that the program also starts without
 * it. The first request for the client fills g_api once for the process, and everything else calls
 * through that table. An HttpGet owns one transfer: Open sets it up and runs it until the final
 * headers are in, then Read runs it further as the caller asks for body bytes. Both do so through
 * State::Drive, while libcurl calls OnHeader and OnBody to store what arrives in State. The
 * transfer advances only inside those calls; there is no background thread.
 */
#include "platform/http.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// The few pieces of libcurl's stable binary interface used here.
using CurlHandle = void;
using CurlMultiHandle = void;
struct CurlList;
using CurlCode = int;
using CurlMultiCode = int;
using CurlOption = int;
using CurlInfo = int;

constexpr CurlCode kCurlOk = 0;
constexpr CurlCode kCurlTimedOut = 28;
constexpr CurlMultiCode kMultiOk = 0;
constexpr long kGlobalDefault = 3;  // SSL | WIN32
constexpr int kMsgDone = 1;
// libcurl is not told the buffer's size and relies on it having at least this many bytes.
constexpr std::size_t kErrorSize = 256;

// libcurl codes the argument's type into the option number: below 10000 a long, from 10000 a data
// pointer, from 20000 a function pointer. The variadic easy_setopt cannot check this, so each call
// must pass exactly that type.
constexpr CurlOption kOptWriteData = 10001;
constexpr CurlOption kOptUrl = 10002;
constexpr CurlOption kOptErrorBuffer = 10010;
constexpr CurlOption kOptWriteFunction = 20011;
constexpr CurlOption kOptUserAgent = 10018;
constexpr CurlOption kOptHttpHeader = 10023;
constexpr CurlOption kOptHeaderData = 10029;
constexpr CurlOption kOptNoProgress = 43;
constexpr CurlOption kOptFollowLocation = 52;
constexpr CurlOption kOptMaxRedirs = 68;
constexpr CurlOption kOptHeaderFunction = 20079;
constexpr CurlOption kOptHttpGet = 80;
constexpr CurlOption kOptNoSignal = 99;
constexpr CurlOption kOptConnectTimeoutMs = 156;
constexpr CurlInfo kInfoResponseCode = 0x200000 + 2;

// Mirrors libcurl's own message struct, so the order and types of the fields must stay as they
// are. data.result holds a value only when msg is kMsgDone.
struct CurlMessage {
  int msg;
  CurlHandle* easy;
  union {
    void* whatever;
    CurlCode result;
  } data;
};

struct CurlVersionInfo {  // leading fields of curl_version_info_data, present since its first age
  int age;
  const char* version;
  unsigned int versionNum;
  const char* host;
  int features;
  const char* sslVersion;
  long sslVersionNum;
  const char* libzVersion;
  const char* const* protocols;
};

using WriteCallback = std::size_t (*)(char*, std::size_t, std::size_t, void*);

// The signatures must match the library's, because Lookup casts the symbols without a check.
// multi_wait holds either curl_multi_poll or curl_multi_wait, which take the same arguments.
struct CurlApi {
  CurlCode (*global_init)(long) = nullptr;
  CurlHandle* (*easy_init)() = nullptr;
  CurlCode (*easy_setopt)(CurlHandle*, CurlOption, ...) = nullptr;
  CurlCode (*easy_getinfo)(CurlHandle*, CurlInfo, ...) = nullptr;
  void (*easy_cleanup)(CurlHandle*) = nullptr;
  const char* (*easy_strerror)(CurlCode) = nullptr;
  CurlMultiHandle* (*multi_init)() = nullptr;
  CurlMultiCode (*multi_add_handle)(CurlMultiHandle*, CurlHandle*) = nullptr;
  CurlMultiCode (*multi_remove_handle)(CurlMultiHandle*, CurlHandle*) = nullptr;
  CurlMultiCode (*multi_perform)(CurlMultiHandle*, int*) = nullptr;
  CurlMultiCode (*multi_wait)(CurlMultiHandle*, void*, unsigned, int, int*) = nullptr;
  CurlMessage* (*multi_info_read)(CurlMultiHandle*, int*) = nullptr;
  CurlMultiCode (*multi_cleanup)(CurlMultiHandle*) = nullptr;
  CurlList* (*slist_append)(CurlList*, const char*) = nullptr;
  void (*slist_free_all)(CurlList*) = nullptr;
  CurlVersionInfo* (*version_info)(int) = nullptr;
};

// Written only inside the call_once below and read-only afterwards, so threads that have passed
// through it need no lock.
CurlApi g_api;
bool g_loaded = false;
std::string g_loadError;
std::once_flag g_loadOnce;

template <typename F>
bool Lookup(void* library, const char* name, F& target, std::string& why) {
  void* symbol = dlsym(library, name);
  if (!symbol) {
    why = std::string("function ") + name + " not found";
    return false;
  }
  target = reinterpret_cast<F>(symbol);
  return true;
}

// Works on a local table and copies it to g_api only after every lookup and the global
// initialisation have succeeded, so g_loaded never goes with a half-filled table.
void Load(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    g_loadError = error ? error : "cannot load the HTTP client";
    return;
  }
  CurlApi api;
  std::string why;
  // curl_multi_poll wakes on its own timeout even without sockets; older libraries have only wait.
  const bool found =
      Lookup(library, "curl_global_init", api.global_init, why) &&
      Lookup(library, "curl_easy_init", api.easy_init, why) &&
      Lookup(library, "curl_easy_setopt", api.easy_setopt, why) &&
      Lookup(library, "curl_easy_getinfo", api.easy_getinfo, why) &&
      Lookup(library, "curl_easy_cleanup", api.easy_cleanup, why) &&
      Lookup(library, "curl_easy_strerror", api.easy_strerror, why) &&
      Lookup(library, "curl_multi_init", api.multi_init, why) &&
      Lookup(library, "curl_multi_add_handle", api.multi_add_handle, why) &&
      Lookup(library, "curl_multi_remove_handle", api.multi_remove_handle, why) &&
      Lookup(library, "curl_multi_perform", api.multi_perform, why) &&
      (Lookup(library, "curl_multi_poll", api.multi_wait, why) ||
       Lookup(library, "curl_multi_wait", api.multi_wait, why)) &&
      Lookup(library, "curl_multi_info_read", api.multi_info_read, why) &&
      Lookup(library, "curl_multi_cleanup", api.multi_cleanup, why) &&
      Lookup(library, "curl_slist_append", api.slist_append, why) &&
      Lookup(library, "curl_slist_free_all", api.slist_free_all, why) &&
      Lookup(library, "curl_version_info", api.version_info, why);
  // When curl_multi_poll is absent but curl_multi_wait is found, `why` still holds the first one's
  // message; it counts only if the whole chain failed.
  if (!found) {
    g_loadError = why;
    dlclose(library);
    return;
  }
  if (api.global_init(kGlobalDefault) != kCurlOk) {
    g_loadError = "the HTTP client could not initialise";
    dlclose(library);
    return;
  }
  g_api = api;
  g_loaded = true;  // the library stays loaded for the life of the process
}

using Clock = std::chrono::steady_clock;

}  // namespace

// Only the first call in the process loads anything. Later calls, even with another file name,
// return that first outcome, so a different library must be asked for before any other use of the
// client.
bool LoadHttpClientFrom(const char* libraryFile, std::string* why) {
  std::call_once(g_loadOnce, [libraryFile] { Load(libraryFile); });
  if (!g_loaded && why) *why = g_loadError;
  return g_loaded;
}

bool LoadHttpClient(std::string* why) { return LoadHttpClientFrom("libcurl.so.4", why); }

bool HttpClientAvailable() { return LoadHttpClient(); }

bool HttpClientSupports(const std::string& scheme) {
  if (!HttpClientAvailable()) return false;
  // Argument 0 asks for the oldest form of the struct, which already has the protocol list. The
  // list ends with a null pointer, and the comparison is case-sensitive.
  const CurlVersionInfo* info = g_api.version_info(0);
  if (!info || !info->protocols) return false;
  for (const char* const* p = info->protocols; *p; ++p) {
    if (scheme == *p) return true;
  }
  return false;
}

// libcurl holds raw pointers to this object and to errorBuffer, so it must stay at one address
// during the transfer; HttpGet keeps it on the heap.
struct HttpGet::State {
  CurlMultiHandle* multi = nullptr;
  CurlHandle* easy = nullptr;
  CurlList* headers = nullptr;
  bool added = false;
  char errorBuffer[kErrorSize] = {};

  // Answer state.
  std::string pending;       // body bytes received and not yet read
  std::size_t received = 0;  // body bytes received in all
  std::size_t limit = 0;
  bool overLimit = false;
  bool headersDone = false;  // the final answer's headers are complete
  bool locationSeen = false;
  long lineStatus = 0;
  bool done = false;
  CurlCode result = kCurlOk;
  bool timedOut = false;
  // Waiting time left for the whole transfer, shared by Open and all Read calls.
  Clock::duration budget{};
  long status = 0;
  std::string error;

  // Returning anything but n makes libcurl abort the transfer, which is how the limit is enforced.
  // With limit 10 and 8 bytes received, a block of 4 adds 2 bytes and returns 0.
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<State*>(self);
    const std::size_t n = size * count;
    // Body bytes arrive after the headers, so this also ends the wait in Open if OnHeader did not
    // recognise the end.
    s->headersDone = true;
    if (s->received + n > s->limit) {
      // Keep what fits, then stop the transfer: a body this long is no answer of ours.
      s->pending.append(data, s->limit - s->received);
      s->received = s->limit;
      s->overLimit = true;
      return 0;
    }
    s->pending.append(data, n);
    s->received += n;
    return n;
  }

  // Called for one header line at a time, and for every answer in a chain of redirections, so each
  // status line starts the record afresh.
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<State*>(self);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
      s->locationSeen = false;
      const std::size_t blank = line.find(' ');
      // The three characters after the first blank are the status: "HTTP/1.1 302 Found" gives 302
      // and "HTTP/2 200" gives 200.
      s->lineStatus = blank == std::string_view::npos ? 0 : std::atol(std::string(line.substr(blank + 1, 3)).c_str());
    } else if (line.size() >= 9 && strncasecmp(line.data(), "location:", 9) == 0) {
      s->locationSeen = true;
    } else if (line == "\r\n" || line == "\n") {
      // Interim answers and followed redirections are not the final headers.
      const bool interim = s->lineStatus >= 100 && s->lineStatus < 200;
      // A 3xx answer without a Location header cannot be followed, so it counts as final.
      const bool redirect = s->lineStatus >= 300 && s->lineStatus < 400 && s->locationSeen;
      if (!interim && !redirect) s->headersDone = true;
    }
    return n;
  }

  // Lets the transfer run until `ready` holds, it ends, or the waiting budget is spent.
  template <typename Ready>
  void Drive(Ready ready) {
    // Data already stored may satisfy `ready`, in which case the network is not touched at all.
    while (!done && !ready()) {
      int running = 0;
      if (g_api.multi_perform(multi, &running) != kMultiOk) {
        Finish(-1);
        return;
      }
      int queued = 0;
      // The result of a finished transfer arrives only through this queue, so it is drained after
      // each multi_perform.
      while (CurlMessage* message = g_api.multi_info_read(multi, &queued)) {
        if (message->msg == kMsgDone && message->easy == easy) Finish(message->data.result);
      }
      // Checked again because multi_perform may have run the callbacks, and waiting now would only
      // delay the caller.
      if (done || ready()) return;
      if (budget <= Clock::duration::zero()) {
        timedOut = true;
        Finish(kCurlTimedOut);
        return;
      }
      // Each wait is at most about 200 ms. The cast drops fractions, so the added 1 keeps a rest
      // of 0.4 ms from becoming a wait of zero and a busy loop.
      const auto slice = std::min<Clock::duration>(budget, std::chrono::milliseconds(200));
      const auto start = Clock::now();
      g_api.multi_wait(multi, nullptr, 0,
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count()) + 1,
                       nullptr);
      // Only time spent waiting is charged; what the caller does between two Read calls costs
      // nothing.
      budget -= Clock::now() - start;
    }
  }

  // Ends the transfer for good, as Drive does nothing once `done` is set. The code -1 is this
  // file's own, for a failing multi handle; libcurl's codes are not negative.
  void Finish(CurlCode code) {
    done = true;
    result = code;
    if (code == kCurlOk) return;
    // Comes first because libcurl reports the stop forced by OnBody as a mere write error, which
    // would hide the real cause.
    if (overLimit) {
      error = "the answer is longer than " + std::to_string(limit) + " bytes";
    } else if (code == kCurlTimedOut || timedOut) {
      // Also set here for a timeout reported by libcurl itself, such as the connection limit.
      timedOut = true;
      error = "no answer in time";
    } else if (code < 0) {
      error = "the transfer failed";
    } else {
      error = errorBuffer[0] ? errorBuffer : g_api.easy_strerror(code);
    }
  }
};

// Never throws for a missing client: the reason goes to Error() and Ready() stays false.
HttpGet::HttpGet() : m_state(std::make_unique<State>()) {
  if (!HttpClientAvailable()) {
    m_state->error = "no HTTP client";
    return;
  }
  m_state->multi = g_api.multi_init();
  m_state->easy = g_api.easy_init();
  if (!m_state->multi || !m_state->easy) {
    m_state->error = "the HTTP client could not start";
    // One of the two handles may exist, and Close frees just that one.
    Close();
  }
}

HttpGet::~HttpGet() { Close(); }

bool HttpGet::Ready() const { return m_state->multi && m_state->easy; }

// Starts at most one transfer per object: `added` blocks a second one, and after Close the handles
// are gone. Returns when the final headers are in, usually before the whole body has come.
bool HttpGet::Open(const std::string& url, const HttpOptions& options) {
  State& s = *m_state;
  if (!Ready() || s.added) return false;
  s.limit = options.maxBodyBytes;
  s.budget = std::chrono::milliseconds(options.totalTimeoutMs);

  std::vector<std::string> lines = options.headers;
  if (options.noCache) {
    lines.emplace_back("Cache-Control: no-cache");
    lines.emplace_back("Pragma: no-cache");
  }
  for (const std::string& line : lines) {
    CurlList* grown = g_api.slist_append(s.headers, line.c_str());
    // A failed append leaves the old list intact, so s.headers still owns it and Close frees it.
    if (!grown) {
      s.error = "out of memory";
      return false;
    }
    s.headers = grown;
  }

  CurlHandle* e = s.easy;
  // libcurl copies strings such as the address, but not the header list, the error buffer or the
  // State pointer; those must outlive the transfer. Once one option fails, the && skips the rest.
  bool ok = g_api.easy_setopt(e, kOptUrl, url.c_str()) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptErrorBuffer, s.errorBuffer) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptHttpGet, 1L) == kCurlOk;
  // Keeps libcurl from using signals, which would affect the whole process and its other threads.
  ok = ok && g_api.easy_setopt(e, kOptNoSignal, 1L) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptNoProgress, 1L) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptFollowLocation, 1L) == kCurlOk;
  // Five redirections are followed; a sixth makes the transfer fail.
  ok = ok && g_api.easy_setopt(e, kOptMaxRedirs, 5L) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptConnectTimeoutMs, options.connectTimeoutMs) == kCurlOk;
  if (!options.userAgent.empty())
    ok = ok && g_api.easy_setopt(e, kOptUserAgent, options.userAgent.c_str()) == kCurlOk;
  if (s.headers) ok = ok && g_api.easy_setopt(e, kOptHttpHeader, s.headers) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptWriteFunction, static_cast<WriteCallback>(&State::OnBody)) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptWriteData, &s) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptHeaderFunction, static_cast<WriteCallback>(&State::OnHeader)) == kCurlOk;
  ok = ok && g_api.easy_setopt(e, kOptHeaderData, &s) == kCurlOk;
  if (!ok) {
    s.error = s.errorBuffer[0] ? s.errorBuffer : "the address cannot be used";
    return false;
  }
  if (g_api.multi_add_handle(s.multi, e) != kMultiOk) {
    s.error = "the HTTP client could not start";
    return false;
  }
  s.added = true;

  s.Drive([&s] { return s.headersDone; });
  g_api.easy_getinfo(e, kInfoResponseCode, &s.status);
  // Judged by the headers, not by `result`: a transfer that broke off in the body still opens, and
  // Read reports the failure after handing out the stored bytes.
  if (!s.headersDone) {
    if (s.error.empty()) s.error = "no answer";
    return false;
  }
  if (s.status >= 400) {
    s.error = "the server answered with status " + std::to_string(s.status);
    return false;
  }
  return true;
}

// Returns the bytes copied, 0 at the regular end and -1 on failure. A body of 10 bytes read with
// size 4 gives 4, 4, 2, 0; if the transfer fails after 6 bytes, the calls give 4, 2, -1. `buffer`
// must have room for `size` bytes.
long HttpGet::Read(char* buffer, std::size_t size) {
  State& s = *m_state;
  if (!s.added) return -1;
  // A single block from libcurl may exceed `size`; the surplus stays in `pending` for the next
  // call.
  s.Drive([&s, size] { return s.pending.size() >= size; });
  if (s.pending.empty() && s.done && s.result != kCurlOk) return -1;
  const std::size_t n = std::min(size, s.pending.size());
  std::memcpy(buffer, s.pending.data(), n);
  s.pending.erase(0, n);
  // A short read other than the body's end hands out what came, then fails on the next call.
  return static_cast<long>(n);
}

// May be called repeatedly, since each pointer is cleared. The null checks also matter when no
// library was loaded, as the functions in g_api are null then.
void HttpGet::Close() {
  State& s = *m_state;
  // The easy handle has to leave the multi handle before either is destroyed, and the header list
  // goes last because the easy handle refers to it.
  if (s.added) g_api.multi_remove_handle(s.multi, s.easy);
  s.added = false;
  if (s.easy) g_api.easy_cleanup(s.easy);
  if (s.multi) g_api.multi_cleanup(s.multi);
  if (s.headers) g_api.slist_free_all(s.headers);
  s.easy = nullptr;
  s.multi = nullptr;
  s.headers = nullptr;
}

// These answers live in State and not in the libcurl handles, so they remain readable after Close.
long HttpGet::Status() const { return m_state->status; }
const std::string& HttpGet::Error() const { return m_state->error; }
bool HttpGet::TimedOut() const { return m_state->timedOut; }
bool HttpGet::OverLimit() const { return m_state->overLimit; }
