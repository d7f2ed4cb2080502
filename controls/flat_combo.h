// The drop-down lists of the program's windows. Plain Qt painting for now.
#pragma once

#include <QComboBox>

class CFlatCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit CFlatCombo(QWidget* parent = nullptr);

  // Item data of an entry as the windows use it (-1 for "Auto"); -2 for no entry.
  int ItemData(int index) const;
  int SelectedData() const { return ItemData(currentIndex()); }
  // The first entry from the top whose text begins with `prefix`, ignoring case; -1 when none.
  int FindPrefix(const QString& prefix) const;
};
