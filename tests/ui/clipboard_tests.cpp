/*
 * Checks the conversion between Windows-1251 bytes and QString, then the clipboard wrapper that
 * hands such bytes out and takes them in. The clipboard tests share one application clipboard and
 * one Clipboard instance, so each puts its own contents there before asking anything.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/gui_wait.h"
#include "ui/clipboard.h"
#include "ui/text.h"

namespace {

TEST(Text, Cp1251CrossesBothWays) {
  const std::string bytes = "\xcf\xf0\xe8\xe2\xe5\xf2, world \xb8";  // "Привет, world ё"
  const QString text = FromCp1251(bytes);
  EXPECT_EQ(text, QString::fromUtf8("Привет, world ё"));
  EXPECT_EQ(ToCp1251(text), bytes);
  // One question mark per character, not per UTF-8 byte: two characters give two marks, though
  // they take six bytes.
  EXPECT_EQ(ToCp1251(QString::fromUtf8("日本")), "??");
}

TEST(Clipboard, ForeignTextIsReadAsCp1251UpToItsFirstNul) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8("Жук") + QChar(0) + "tail");
  const auto text = Clipboard::Instance().ReadText();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "\xc6\xf3\xea");
  EXPECT_TRUE(Clipboard::Instance().HasText());
  EXPECT_FALSE(Clipboard::Instance().HoldsOwnWrite());
}

TEST(Clipboard, UnmappableCharactersBecomeQuestionMarks) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a\u30A2b"));
  EXPECT_EQ(Clipboard::Instance().ReadText().value_or("none"), "a?b");
}

TEST(Clipboard, NoTextIsNoSource) {
  // setMimeData takes ownership of the object, so the test must not delete it.
  auto* data = new QMimeData;
  data->setData("image/png", QByteArray("\x89PNG", 4));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_FALSE(Clipboard::Instance().HasText());
  EXPECT_FALSE(Clipboard::Instance().ReadText().has_value());
}

TEST(Clipboard, OwnWriteIsMarkedAndTheMarkerIsTwoWhileWriting) {
  int marker = 1;
  // -1 stands for no change seen yet; the lambda stores the marker only then, so later signals
  // cannot overwrite the first reading.
  int seenDuringWrite = -1;
  QSignalSpy changes(&Clipboard::Instance(), &Clipboard::Changed);
  const auto connection = QObject::connect(&Clipboard::Instance(), &Clipboard::Changed, [&] {
    if (seenDuringWrite < 0) seenDuringWrite = marker;
  });
  EXPECT_TRUE(Clipboard::Instance().WriteText("\xcf\xf0\xe8", &marker));
  // The lambda holds references to this test's locals, so it must not outlive them on the
  // long-lived instance.
  QObject::disconnect(connection);
  EXPECT_EQ(marker, 1);
  EXPECT_TRUE(Clipboard::Instance().HoldsOwnWrite());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("При"));
  VELTRIX_TRY_VERIFY(changes.count() >= 1);
  // The offscreen clipboard reports the change inside the write.
  EXPECT_EQ(seenDuringWrite, 2);

  QGuiApplication::clipboard()->setText("someone else");
  EXPECT_FALSE(Clipboard::Instance().HoldsOwnWrite());
}

TEST(Clipboard, AMarkerOfAnotherProcessIsNotOurs) {
  auto* data = new QMimeData;
  data->setText("copied by another copy of the program");
  // The marker format is present here, so its presence alone must not count as ownership.
  data->setData(Clipboard::kOwnMarkerType, QByteArray("1"));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_FALSE(Clipboard::Instance().HoldsOwnWrite());
}

}  // namespace
