// A small HTTP server on 127.0.0.1 for the tests: an ephemeral port, one thread, one handler that
// writes whatever answer a test needs. It stops when destroyed and never runs longer than its bound.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
 public:
  // Gets the accepted socket and the request head as received; writes the answer (or not).
  using Handler = std::function<void(LocalHttpServer& server, int fd, const std::string& request)>;

  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return m_port; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  std::vector<std::string> Requests() const;

  // For handlers: send all of `data` (false once the peer is gone), or wait until the server stops
  // (at most `limitMs`).
  static bool Send(int fd, const std::string& data);
  bool WaitForStop(int limitMs);
  bool Stopping() const { return m_stop; }

  // An answer with a Content-Length, its body sent in pieces of `piece` bytes.
  static std::string Head(int status, std::size_t length, const std::string& extra = {});
  static void Answer(int fd, const std::string& body, std::size_t piece = 0, int status = 200);

  // A port on which nothing listens.
  static int RefusingPort();

 private:
  void Run();

  Handler m_handler;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};
