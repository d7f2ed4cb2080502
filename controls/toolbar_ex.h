// The main window's toolbar: buttons named by command number, with tips and enabling per command.
// Plain Qt painting for now.
#pragma once

#include <QIcon>
#include <QMap>
#include <QToolBar>

class QAction;

class CToolBarEx : public QToolBar {
  Q_OBJECT

 public:
  explicit CToolBarEx(QWidget* parent = nullptr);

  // Adds a button for `command`; its action and its tool button are named after the number.
  QAction* AddButton(int command, const QIcon& icon, const QString& tip = QStringLiteral(" "));
  void AddSeparator();

  QAction* Action(int command) const { return m_actions.value(command, nullptr); }
  QList<int> Commands() const { return m_order; }
  void SetButtonEnabled(int command, bool enabled);
  bool IsButtonEnabled(int command) const;
  void SetTip(int command, const QString& tip);
  QString Tip(int command) const;
  // Runs a command as a click on its button would: only when it exists and is enabled.
  bool Trigger(int command);

 signals:
  void Command(int command);

 private:
  QMap<int, QAction*> m_actions;
  QList<int> m_order;
};
