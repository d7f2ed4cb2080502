#include "controls/toolbar_ex.h"

#include <QAction>
#include <QToolButton>

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("59392"));
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* CToolBarEx::AddButton(int command, const QIcon& icon, const QString& tip) {
  QAction* action = addAction(icon, tip);
  action->setObjectName(QString::number(command));
  action->setToolTip(tip);
  if (QWidget* button = widgetForAction(action)) button->setObjectName(QString::number(command));
  connect(action, &QAction::triggered, this, [this, command] { emit Command(command); });
  m_actions.insert(command, action);
  m_order << command;
  return action;
}

void CToolBarEx::AddSeparator() { addSeparator(); }

void CToolBarEx::SetButtonEnabled(int command, bool enabled) {
  if (QAction* action = Action(command)) action->setEnabled(enabled);
}

bool CToolBarEx::IsButtonEnabled(int command) const {
  const QAction* action = Action(command);
  return action && action->isEnabled();
}

void CToolBarEx::SetTip(int command, const QString& tip) {
  if (QAction* action = Action(command)) {
    action->setText(tip);
    action->setToolTip(tip);
  }
}

QString CToolBarEx::Tip(int command) const {
  const QAction* action = Action(command);
  return action ? action->toolTip() : QString();
}

bool CToolBarEx::Trigger(int command) {
  QAction* action = Action(command);
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}
