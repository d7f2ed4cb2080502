// A static text that looks like a web link: address as tooltip, colour change once visited, opens the
// address in the user's web browser on a click.
#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QString>

class Prompts;

class CLinkLabel : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kShowNormal = 5;  // the show command every caller passes

  explicit CLinkLabel(QWidget* parent = nullptr);
  CLinkLabel(const QString& text, QWidget* parent);

  void SetAddress(const QString& address);
  QString Address() const { return m_strAddress; }
  void SetColors(const QColor& link, const QColor& visited);
  QColor LinkColor() const { return m_linkColor; }
  QColor VisitedColor() const { return m_visitedColor; }
  void MarkVisited(bool visited);
  bool IsVisited() const { return m_bVisited; }
  void SetUnderlined(bool underline);
  bool IsUnderlined() const { return m_bUnderline; }
  void SetFitToText(bool fit);
  void SetLinkCursor(const QCursor& cursor);
  // Where the error of a failed open is shown; nullptr: CurrentPrompts().
  void SetPrompts(Prompts* prompts) { m_prompts = prompts; }

  // Opens `address` in the user's browser; a result above 32 means success, others are error codes.
  static int OpenAddress(const QString& address, int showCommand = kShowNormal);
  // "Unable to open hyperlink:", the address, and what went wrong, in the language of the catalogues in
  // force. For a web address that no program could be started for, the reason is that no browser could
  // be started.
  static QString OpenErrorMessage(int code, const QString& address = {});
  // Opens and, on failure, beeps and shows the error through `prompts`. True on success.
  static bool OpenAndReport(QWidget* parent, Prompts& prompts, const QString& address);

 signals:
  void opened(bool ok);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Refit();
  void Click();

  QColor m_linkColor{0, 0, 238};
  QColor m_visitedColor{85, 26, 139};
  bool m_bVisited = false;
  bool m_bUnderline = true;
  bool m_bFitToText = false;
  bool m_bPressed = false;
  QString m_strAddress;
  Prompts* m_prompts = nullptr;
};
