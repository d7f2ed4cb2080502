// How the variant list shows a row: the chain's filter names in a narrow dimmed column of their own
// at the left, then the recoded sample from its start, cut with "…" where the row ends (the tip shows
// it whole). Rows without a line marker (the placeholder) show as they are.
#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QListWidget;

struct VariantRowParts {
  bool isVariant = false;
  QString sample;  // the recoded sample, trailing blanks removed
  QString chain;   // the chain's filter names ("Koi->Win  Win->Koi"), or what follows the marker
};

// Splits a list item's text at its line marker.
VariantRowParts SplitVariantRow(const QString& itemText);

// The item data that says how many letters a row's way gave back where a page had lost a byte (set
// when the run ends); the chain column shows it after the way.
constexpr int kLostLettersRole = Qt::UserRole + 2;  // the list keeps its lines at Qt::UserRole + 1

class CVariantRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Padding around the chain column, in pixels.
  static constexpr int kColumnGap = 8;

  explicit CVariantRowDelegate(QListWidget* list);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // What the chain column shows for a row, and how wide the column is now.
  QString ChainText(int row) const;
  int ChainColumnWidth() const;
  // The colour of the chain column: the text colour half way to the background.
  static QColor DimmedColour(const QPalette& palette, bool selected);

 private:
  QListWidget* m_list;
  mutable int m_nColumnWidth = -1;  // -1: to be measured again
};
