// The variant list: a list box that reports right clicks to its owner and takes dropped files.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <string>

#include "engine/recode/ways_in.h"

class CVariantList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kRightButtonNotice = 516;

  explicit CVariantList(QWidget* parent = nullptr);

  // The ways in of the text source whose lines are listed (nullptr for bytes): a line's sample shows
  // the characters its page lacks from there. Kept by the caller while lines are listed.
  void SetTextWays(const TextWays* ways) { m_pWays = ways; }
  // Lines are Windows-1251 bytes; each item shows them and keeps them exactly.
  void AddLine(const std::string& line);
  // -1 appends. A line whose recoded sample (the text before its line marker) is already listed is
  // not listed again: the first met stays.
  void InsertLine(int index, const std::string& line);
  // Lines left out that way since the list was last emptied.
  int DroppedDuplicates() const { return m_nDuplicates; }
  bool DeleteLine(int index);
  std::string Line(int index) const;
  int SelectedIndex() const;
  // The item under `point` (list client coordinates) when the point lies inside it; -1 otherwise.
  int ItemAt(const QPoint& point) const;

 signals:
  // Sent when the right mouse button is released over the list; `point` in the list's coordinates.
  void RightButtonReport(int notice, const QPoint& point);
  void FilesDropped(const QStringList& paths);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QListWidgetItem* MakeItem(const std::string& line) const;

  int m_nDuplicates = 0;
  const TextWays* m_pWays = nullptr;
};
