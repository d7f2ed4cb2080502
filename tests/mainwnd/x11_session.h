// A private X server (Xvfb on a display number it picks itself) and the X clipboard as another
// program sees it, through xclip.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class XvfbSession {
 public:
  XvfbSession() = default;
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // Starts Xvfb and waits until it names its display; false when it cannot.
  bool Start(QString* why = nullptr);
  void Stop();
  QString Display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  QString m_display;
};

// Puts UTF-8 text on the CLIPBOARD selection as another program; xclip serves it from then on.
bool XclipPut(const QByteArray& utf8);
// Reads the CLIPBOARD selection as another program would, processing this program's events while
// it waits (the owner may be this very program). Empty on failure or timeout.
QByteArray XclipGet(int timeoutMs = 10000);
