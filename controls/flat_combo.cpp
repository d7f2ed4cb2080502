#include "controls/flat_combo.h"

CFlatCombo::CFlatCombo(QWidget* parent) : QComboBox(parent) { setEditable(false); }

int CFlatCombo::ItemData(int index) const {
  if (index < 0 || index >= count()) return -2;
  bool ok = false;
  const int value = itemData(index).toInt(&ok);
  return ok ? value : -2;
}

int CFlatCombo::FindPrefix(const QString& prefix) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
  return -1;
}
