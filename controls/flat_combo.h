// The drop-down lists of the program's windows: drawn flat, the drop button raised while the mouse is
// over the box and sunken while it is pressed. One hot flag serves every box of the process, so that of
// two boxes the mouse passes quickly at most one shows raised.
#pragma once

#include <QBasicTimer>
#include <QComboBox>

class CFlatCombo : public QComboBox {
  Q_OBJECT

 public:
  enum class Look { Flat, Raised, Pressed };

  explicit CFlatCombo(QWidget* parent = nullptr);
  ~CFlatCombo() override;

  // Item data of an entry as the windows use it (-1 for "Auto"); -2 for no entry.
  int ItemData(int index) const;
  int SelectedData() const { return ItemData(currentIndex()); }
  // The first entry from the top whose text begins with `prefix`, ignoring case; -1 when none.
  int FindPrefix(const QString& prefix) const;

  Look CurrentLook() const { return m_look; }
  // The flag shared by all boxes: one of them is lit.
  static bool HotFlag();
  // Width of the drop button.
  static constexpr int kButtonWidth = 16;

  // The list drops down under the box (over it when there is no room below), as wide as the box at
  // least, and never in the style's own place over the current item, which may be anywhere.
  void showPopup() override;
  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Tick();
  // A raised box holds the shared hot flag: it lets it go when it flattens for good (hidden, gone),
  // or no other box of the process would ever rise again.
  void ReleaseHot();
  void Show(Look look);
  bool CursorInside() const;

  bool m_bLButtonDown = false;
  bool m_bInside = false;
  Look m_look = Look::Flat;
  QBasicTimer m_timer;
};
