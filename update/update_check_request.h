// One HTTP GET of the update check over Qt's network module, without blocking the caller: the answer
// arrives through Finished() while the event loop goes on.
#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QNetworkAccessManager;


struct HttpOptions {
  std::string userAgent;
  std::vector<std::string> headers;  // extra header lines ("Name: value"), without line ends
  bool noCache = true;               // ask for a fresh copy, not a cached one
  // Time allowed until the request has gone out on an open connection.
  long connectTimeoutMs = 10000;
  // Time allowed for the whole answer, from the start.
  long totalTimeoutMs = 30000;
  // Largest body accepted; more stops the transfer and counts as a failed read.
  std::size_t maxBodyBytes = 64 * 1024;
};

// The proxy for `url` as the variables http_proxy, https_proxy, all_proxy and no_proxy (or their
// upper-case forms) ask for; NoProxy when none is set or the host is listed in no_proxy.
QNetworkProxy ProxyFromEnvironment(const QUrl& url);

class HttpGetRequest : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    Running,
    Done,          // the whole body arrived
    NoConnection,  // not resolved, refused, no headers in time, or a status of 400 and above
    ReadFailed,    // the answer began and broke off: lost, out of time, or beyond the limit
  };

  explicit HttpGetRequest(QObject* parent = nullptr);
  ~HttpGetRequest() override;

  // Sends the GET; false (and Finished() at once, queued) when the address cannot be used.
  void Start(const std::string& url, const HttpOptions& options);
  void Abort();

  Outcome Result() const { return m_outcome; }
  bool IsRunning() const { return m_outcome == Outcome::Running && m_reply; }
  // The body as far as it came (never more than the limit).
  const QByteArray& Body() const { return m_body; }
  int Status() const { return m_status; }
  bool TimedOut() const { return m_bTimedOut; }
  bool OverLimit() const { return m_bOverLimit; }
  const QString& Error() const { return m_error; }

 signals:
  void Finished();

 private:
  void OnReadyRead();
  void OnFinished();
  void OnTimeout(bool connecting);
  void Finish(Outcome outcome, const QString& error);

  std::unique_ptr<QNetworkAccessManager> m_manager;
  QPointer<QNetworkReply> m_reply;
  QTimer m_connectTimer;
  QTimer m_totalTimer;
  QByteArray m_body;
  std::size_t m_limit = 0;
  Outcome m_outcome = Outcome::Running;
  int m_status = 0;
  bool m_bHeaders = false;  // the final answer's headers have come
  bool m_bTimedOut = false;
  bool m_bOverLimit = false;
  QString m_error;
};
