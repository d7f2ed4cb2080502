/*
 * Carries text between the program and the system clipboard, converting Windows-1251 or UTF-8
 * bytes to and from Qt's Unicode strings. Both public writers end in Write, which puts the text
 * and the process marker into one object, so they appear and vanish together. HoldsOwnWrite
 * compares that marker with the current process id.
 */
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <unistd.h>

#include "ui/text.h"

namespace {

// Decimal digits of the process id, so a second running copy of the program writes a different
// marker.
QByteArray OwnMarker() { return QByteArray::number(static_cast<qlonglong>(getpid())); }

}  // namespace

Clipboard& Clipboard::Instance() {
  // Lives as long as the application; a later application object gets a new one.
  static QPointer<Clipboard> instance;
  // The application object is the parent and deletes the instance; the QPointer then reads null
  // and the next call builds a new one.
  if (!instance) instance = new Clipboard();
  return *instance;
}

Clipboard::Clipboard() : QObject(QGuiApplication::instance()) {
  connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard) emit Changed();
  });
}

bool Clipboard::HasText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  return data && data->hasText();
}

std::optional<std::string> Clipboard::ReadText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (!data || !data->hasText()) return std::nullopt;
  QString text = data->text();
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  return ToCp1251(text);
}

std::optional<std::string> Clipboard::ReadUtf8() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (!data || !data->hasText()) return std::nullopt;
  const QByteArray utf8 = data->text().toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

bool Clipboard::WriteUtf8(const std::string& utf8, int* writeMarker) {
  return Write(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), writeMarker);
}

bool Clipboard::WriteText(const std::string& text, int* writeMarker) { return Write(FromCp1251(text), writeMarker); }

bool Clipboard::Write(const QString& text, int* writeMarker) {
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(QString::fromLatin1(kOwnMarkerType), OwnMarker());
  if (writeMarker) *writeMarker = 2;
  // The clipboard takes ownership of `data`; it must not be deleted or used after this.
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
  if (writeMarker) *writeMarker = 1;
  // setMimeData reports no result, so reading the marker back is the success test.
  return HoldsOwnWrite();
}

bool Clipboard::HoldsOwnWrite() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  return data && data->data(QString::fromLatin1(kOwnMarkerType)) == OwnMarker();
}
