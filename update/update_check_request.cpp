#include "update/update_check_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <algorithm>

namespace {

QString Variable(const char* lower, const char* upper) {
  QString value = qEnvironmentVariable(lower);
  if (value.isEmpty() && upper) value = qEnvironmentVariable(upper);
  return value.trimmed();
}

// True when `host` is named by the no_proxy list: "*", the host itself, or a domain it lies in
// ("example.org" and ".example.org" both cover "www.example.org").
bool Bypassed(const QString& host, const QString& list) {
  const QString name = host.toLower();
  for (QString entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    entry = entry.trimmed().toLower();
    if (entry == QLatin1String("*")) return true;
    // A port after the name plays no part here; an IPv6 address keeps its colons.
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && entry.count(QLatin1Char(':')) == 1) entry.truncate(colon);
    if (entry.startsWith(QLatin1Char('.'))) entry.remove(0, 1);
    if (entry.isEmpty()) continue;
    if (name == entry || name.endsWith(QLatin1Char('.') + entry)) return true;
  }
  return false;
}

}  // namespace

QNetworkProxy ProxyFromEnvironment(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // Only the lower-case http_proxy: the upper-case form can be set by a web server's CGI environment.
  QString proxy = scheme == QLatin1String("https") ? Variable("https_proxy", "HTTPS_PROXY")
                                                   : Variable("http_proxy", nullptr);
  if (proxy.isEmpty()) proxy = Variable("all_proxy", "ALL_PROXY");
  if (proxy.isEmpty() || Bypassed(url.host(), Variable("no_proxy", "NO_PROXY")))
    return QNetworkProxy(QNetworkProxy::NoProxy);
  if (!proxy.contains(QLatin1String("://"))) proxy.prepend(QLatin1String("http://"));
  const QUrl address(proxy);
  if (!address.isValid() || address.host().isEmpty()) return QNetworkProxy(QNetworkProxy::NoProxy);
  const QString kind = address.scheme().toLower();
  const QNetworkProxy::ProxyType type =
      kind.startsWith(QLatin1String("socks")) ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
  return QNetworkProxy(type, address.host(), static_cast<quint16>(address.port(1080)), address.userName(),
                       address.password());
}

HttpGetRequest::HttpGetRequest(QObject* parent) : QObject(parent) {
  m_connectTimer.setSingleShot(true);
  m_totalTimer.setSingleShot(true);
  connect(&m_connectTimer, &QTimer::timeout, this, [this] { OnTimeout(true); });
  connect(&m_totalTimer, &QTimer::timeout, this, [this] { OnTimeout(false); });
}

HttpGetRequest::~HttpGetRequest() { Abort(); }

void HttpGetRequest::Start(const std::string& address, const HttpOptions& options) {
  const QUrl url(QString::fromStdString(address));
  m_limit = options.maxBodyBytes;
  if (!url.isValid() || url.host().isEmpty()) {
    m_outcome = Outcome::NoConnection;
    m_error = QStringLiteral("the address cannot be used");
    QMetaObject::invokeMethod(this, &HttpGetRequest::Finished, Qt::QueuedConnection);
    return;
  }
  m_manager = std::make_unique<QNetworkAccessManager>();
  m_manager->setProxy(ProxyFromEnvironment(url));

  QNetworkRequest request(url);
  if (!options.userAgent.empty())
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(options.userAgent));
  for (const std::string& line : options.headers) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.setRawHeader(QByteArray::fromStdString(line.substr(0, colon)), QByteArray::fromStdString(value));
  }
  if (options.noCache) {
    // Also makes the request say "Cache-Control: no-cache" to caches on the way.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  }
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(0);  // our own timers decide

  m_outcome = Outcome::Running;
  m_reply = m_manager->get(request);
  connect(m_reply, &QNetworkReply::readyRead, this, &HttpGetRequest::OnReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &HttpGetRequest::OnFinished);
  connect(m_reply, &QNetworkReply::requestSent, this, [this] { m_connectTimer.stop(); });
  m_connectTimer.start(static_cast<int>(std::max(1L, options.connectTimeoutMs)));
  m_totalTimer.start(static_cast<int>(std::max(1L, options.totalTimeoutMs)));
}

void HttpGetRequest::OnReadyRead() {
  if (!m_reply || m_outcome != Outcome::Running) return;
  m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (m_status >= 400) {
    Finish(Outcome::NoConnection, QStringLiteral("the server answered with status %1").arg(m_status));
    return;
  }
  if (m_status == 0 && m_reply->bytesAvailable() == 0) return;  // nothing has come yet
  m_bHeaders = true;
  m_connectTimer.stop();
  const QByteArray data = m_reply->readAll();
  const std::size_t room = m_limit - std::min<std::size_t>(m_limit, static_cast<std::size_t>(m_body.size()));
  if (static_cast<std::size_t>(data.size()) > room) {
    // Keep what fits, then stop: a body this long is no answer of ours.
    m_body.append(data.left(static_cast<qsizetype>(room)));
    m_bOverLimit = true;
    Finish(Outcome::ReadFailed, QStringLiteral("the answer is longer than %1 bytes").arg(m_limit));
    return;
  }
  m_body.append(data);
}

void HttpGetRequest::OnFinished() {
  if (!m_reply || m_outcome != Outcome::Running) return;
  OnReadyRead();
  if (m_outcome != Outcome::Running) return;
  m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool headers = m_bHeaders || m_status > 0;
  if (m_reply->error() == QNetworkReply::NoError) {
    Finish(m_status >= 400 ? Outcome::NoConnection : Outcome::Done, {});
  } else if (m_status >= 400) {
    Finish(Outcome::NoConnection, QStringLiteral("the server answered with status %1").arg(m_status));
  } else {
    Finish(headers ? Outcome::ReadFailed : Outcome::NoConnection, m_reply->errorString());
  }
}

void HttpGetRequest::OnTimeout(bool connecting) {
  if (m_outcome != Outcome::Running) return;
  m_bTimedOut = true;
  const bool answered = m_bHeaders && !connecting;
  Finish(answered ? Outcome::ReadFailed : Outcome::NoConnection, QStringLiteral("no answer in time"));
}

void HttpGetRequest::Finish(Outcome outcome, const QString& error) {
  m_outcome = outcome;
  m_error = error;
  m_connectTimer.stop();
  m_totalTimer.stop();
  if (QNetworkReply* reply = m_reply.data()) {
    m_reply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
  }
  emit Finished();
}

void HttpGetRequest::Abort() {
  m_connectTimer.stop();
  m_totalTimer.stop();
  if (QNetworkReply* reply = m_reply.data()) {
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    delete reply;
  }
  if (m_outcome == Outcome::Running) m_outcome = Outcome::NoConnection;
}
