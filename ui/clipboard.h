// The system clipboard (X11 CLIPBOARD selection) as the system sees it: Windows-1251 text in and out.
// Our own writes carry a private marker with this process's id, so that the viewer of this process
// can tell them from another program's text even though the change signal arrives later.
#pragma once

#include <QObject>
#include <optional>
#include <string>

class Clipboard : public QObject {
  Q_OBJECT

 public:
  // The MIME type of the marker on our writes; its data is the writing process's id.
  static constexpr const char* kOwnMarkerType = "application/x-veltrix-own-write";

  // The process's one clipboard (needs a QGuiApplication).
  static Clipboard& Instance();

  // True when the clipboard holds text.
  bool HasText() const;
  // The clipboard text as Windows-1251 bytes, cut at its first NUL; nullopt when it holds no text.
  // Characters without a Windows-1251 byte become '?'.
  std::optional<std::string> ReadText() const;
  // Puts Windows-1251 `text` on the clipboard as Unicode with our marker. `writeMarker` (the main
  // window's viewer state) is 2 while the clipboard is written and 1 afterwards.
  bool WriteText(const std::string& text, int* writeMarker = nullptr);
  // The clipboard text as UTF-8, every character of it (zero characters too); nullopt when it holds
  // no text. A text is read through the ways in from here, so no character is lost on the crossing.
  std::optional<std::string> ReadUtf8() const;
  // Puts UTF-8 `text` on the clipboard with our marker, as WriteText does.
  bool WriteUtf8(const std::string& utf8, int* writeMarker = nullptr);
  // True when the clipboard's present content was written by this process.
  bool HoldsOwnWrite() const;

 signals:
  // The clipboard's content changed (ours or another program's).
  void Changed();

 private:
  Clipboard();
  bool Write(const QString& text, int* writeMarker);
};
