// The main window's toolbar: buttons named by command number, with tips and enabling per command.
// Drawn flat: the button under the mouse gets a raised frame, a pressed or checked one a sunken frame,
// a disabled one an embossed image; a gripper at the left.
#pragma once

#include <QBasicTimer>
#include <QIcon>
#include <QMap>
#include <QToolBar>

class QAction;
class QToolButton;

class CToolBarEx : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int kId = 59392;  // the toolbar's own id (its objectName)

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

  // The command of the button under the mouse, 0 when none.
  int HotCommand() const;
  void SetFlatLook(bool flat);
  bool FlatLook() const { return m_bFlat; }
  // Room the gripper takes at the left edge.
  static constexpr int kGripperWidth = 10;

 signals:
  void Command(int command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void actionEvent(QActionEvent* event) override;

 private:
  void SetHot(QToolButton* button);
  void MakeRoomForGripper();
  void PaintButton(QToolButton* button);
  void PaintSeparator(QWidget* separator);
  QToolButton* ButtonAt(const QPoint& pos) const;

  QMap<int, QAction*> m_actions;
  QList<int> m_order;
  bool m_bFlat = true;
  QToolButton* m_hot = nullptr;
  QBasicTimer m_hoverTimer;
};
