/*
 * Serves test clients over loopback from one background thread. Run() accepts a connection, reads
 * the request head, records it under the mutex, lets the handler answer and closes the socket
 * before taking the next, so a waiting handler holds up later clients. The destructor ends this
 * through a stop flag and a wake pipe, which both Run() and WaitForStop() poll.
 */
#include "local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

constexpr int kServerLifeMs = 60000;  // the server ends by itself after this, whatever happens

int ListenOnLoopback(int* port, bool listening) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname() below reads back which one.
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
  if (listening && listen(fd, 16) != 0) throw std::runtime_error("listen");
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
  m_listen = ListenOnLoopback(&m_port, true);
  if (pipe(m_wake) != 0) throw std::runtime_error("pipe");
  // Started last, since Run() uses the listening socket and the pipe at once.
  m_thread = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
  m_stop = true;
  const char byte = 1;
  // Nobody reads this byte, so the pipe stays readable and wakes a waiting handler as well as the
  // accept loop.
  [[maybe_unused]] const ssize_t n = write(m_wake[1], &byte, 1);
  // Joined before the descriptors are closed, because the thread may still be polling them.
  m_thread.join();
  close(m_listen);
  close(m_wake[0]);
  close(m_wake[1]);
}

std::vector<std::string> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

bool LocalHttpServer::Send(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the test process.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool LocalHttpServer::WaitForStop(int limitMs) {
  pollfd p{m_wake[0], POLLIN, 0};
  return poll(&p, 1, limitMs) > 0;
}

// Each line in extra must bring its own "\r\n", as the blank line ending the head follows
// directly.
std::string LocalHttpServer::Head(int status, std::size_t length, const std::string& extra) {
  return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Not Found") +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n" + extra + "\r\n";
}

void LocalHttpServer::Answer(int fd, const std::string& body, std::size_t piece, int status) {
  if (!Send(fd, Head(status, body.size()))) return;
  // Zero means the whole body at once. With 10 bytes and a piece of 4, the loop sends 4, 4 and 2.
  if (piece == 0) piece = body.size() ? body.size() : 1;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    if (!Send(fd, body.substr(at, piece))) return;
    // Separate pieces reach the client as separate deliveries.
    poll(nullptr, 0, 2);
  }
}

int LocalHttpServer::RefusingPort() {
  int port = 0;
  const int fd = ListenOnLoopback(&port, false);
  close(fd);  // bound but never listening: connections are refused
  return port;
}

void LocalHttpServer::Run() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerLifeMs);
  while (!m_stop && std::chrono::steady_clock::now() < end) {
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    // The one-second limit lets an idle loop recheck the deadline.
    if (poll(fds, 2, 1000) <= 0) continue;
    if (fds[1].revents) break;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Read the request head (a GET has no body).
    std::string request;
    char buffer[2048];
    // The whole text is searched each time, so a blank line split between two reads is still
    // found. On timeout or disconnect the partial, perhaps empty, request is still recorded and
    // handled.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      // Recorded before the handler runs, so a client holding its answer finds its request in
      // Requests().
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(request);
    }
    m_handler(*this, fd, request);
    close(fd);
  }
}
