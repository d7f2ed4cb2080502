// One HTTP GET read as a stream, through libcurl loaded at run time: the program runs without it and
// only the commands that need it stay disabled.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Loads the client library and looks up every function by name, once per process. Later calls report
// the first outcome. False (with the reason in `why`) when the library or a function is missing.
bool LoadHttpClient(std::string* why = nullptr);
// The same from another file; only the first load of a process takes effect.
bool LoadHttpClientFrom(const char* libraryFile, std::string* why = nullptr);
bool HttpClientAvailable();
// True when the loaded library speaks `scheme` ("http", "https").
bool HttpClientSupports(const std::string& scheme);

struct HttpOptions {
  std::string userAgent;
  std::vector<std::string> headers;  // extra header lines, without line ends
  bool noCache = true;               // ask for a fresh copy, not a cached one
  // Proxies come from http_proxy, https_proxy, all_proxy and no_proxy, as the user set them.
  long connectTimeoutMs = 10000;
  // Network waiting allowed to Open and all Reads together; time between the calls does not count.
  long totalTimeoutMs = 30000;
  // Largest body accepted; more counts as a failed read.
  std::size_t maxBodyBytes = 64 * 1024;
};

class HttpGet {
 public:
  HttpGet();
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  // False when the client library is missing or its handles could not be made.
  bool Ready() const;
  // Sends the GET and waits for the answer's headers. False: not resolved, refused, timed out, or an
  // error status (400 and above), with the reason in Error().
  bool Open(const std::string& url, const HttpOptions& options);
  // Fills `buffer` with `size` bytes of the body, fewer only at its end: 0 at the end, -1 when the
  // connection failed, the time ran out or the body grew beyond the limit.
  long Read(char* buffer, std::size_t size);
  void Close();

  long Status() const;
  const std::string& Error() const;
  bool TimedOut() const;
  bool OverLimit() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
