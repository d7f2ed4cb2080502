/*
 * Draws the rows of the variant list in two parts, a dimmed chain column and the sample beside it.
 * SplitVariantRow cuts an item's text into those parts, and the painting and the column
 * measurement both go through it, so what is measured matches what is drawn. The column width is
 * shared by the rows and kept in m_nColumnWidth until the list's model reports a change; the next
 * ChainColumnWidth call then measures again.
 */
#include "mainwnd/variant_row_delegate.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <cstring>

#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "engine/recode/ways_in.h"
#include "ui/run_texts.h"
#include "ui/text.h"

namespace {

// The column never takes more than this share of the row, so the sample keeps most of it.
constexpr double kMostColumnShare = 0.35;

// Averages each channel with integer division, so 255 and 100 give 177. Alpha is not carried over:
// the result is opaque.
QColor Mixed(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The chain column's text: the chain and way, then the letters given back where a byte was lost.
QString WithLostLetters(const QString& chain, const QVariant& lost) {
  const QString note = lost.toString();
  // A row without kLostLettersRole data yields an empty note here and keeps its chain text
  // unchanged.
  if (note.isEmpty()) return chain;
  return chain.isEmpty() ? note : chain + QStringLiteral("; ") + note;
}

}  // namespace

VariantRowParts SplitVariantRow(const QString& itemText) {
  VariantRowParts parts;
  const QString marker = QString::fromLatin1(kLineMarker);
  const qsizetype at = itemText.indexOf(marker);
  // A marker at position 0 has no sample before it, so such text counts as a plain row, just like
  // text without a marker.
  if (at <= 0) {
    parts.sample = itemText;
    return parts;
  }
  parts.isVariant = true;
  QString sample = itemText.left(at);
  while (!sample.isEmpty() && sample.back() == QLatin1Char(' ')) sample.chop(1);
  parts.sample = sample;
  QString rest = itemText.mid(at + marker.size());
  // A text read in through another page names it after the chain ("Read as KOI8-R").
  QString way;
  const qsizetype tag = rest.indexOf(QString::fromLatin1(kWayTag));
  // The tag is cut off only when ParseWayName accepts what follows it; otherwise it stays part of
  // the chain text. The cut has to come before ParseVariant, which is meant to see the filter
  // chain alone.
  if (tag >= 0) {
    WayIn named;
    if (ParseWayName(rest.mid(tag + static_cast<qsizetype>(std::strlen(kWayTag))).trimmed().toStdString(), named)) {
      way = WayLabel(named);
      rest.truncate(tag);
    }
  }
  std::string variant = ToCp1251(rest);
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int lengthChanging = 0;
  // A variant string the filters do not know is shown as it stands.
  if (ParseVariant(chain, variant, &lengthChanging, false) > 0) parts.chain = FromCp1251(variant).trimmed();
  else parts.chain = rest.trimmed();
  if (!way.isEmpty()) parts.chain = parts.chain.isEmpty() ? way : parts.chain + QStringLiteral("  (") + way + QLatin1Char(')');
  return parts;
}

// The delegate is a child of the list and watches its model. Added, removed or changed rows can
// alter the widest chain, so these signals set the width back to -1.
CVariantRowDelegate::CVariantRowDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {
  QAbstractItemModel* model = list->model();
  const auto again = [this] { m_nColumnWidth = -1; };
  connect(model, &QAbstractItemModel::rowsInserted, this, again);
  connect(model, &QAbstractItemModel::rowsRemoved, this, again);
  connect(model, &QAbstractItemModel::modelReset, this, again);
  connect(model, &QAbstractItemModel::dataChanged, this, again);
}

QString CVariantRowDelegate::ChainText(int row) const {
  const QListWidgetItem* item = m_list->item(row);
  return item ? WithLostLetters(SplitVariantRow(item->text()).chain, item->data(kLostLettersRole)) : QString();
}

// Measures the variant rows once and keeps the raw maximum. The limit is applied on each call
// instead, because the viewport can be resized without a model change: in a 400 pixel viewport a
// widest chain of 200 is cut to 140, while one of 90 stays 90.
int CVariantRowDelegate::ChainColumnWidth() const {
  if (m_nColumnWidth < 0) {
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (int row = 0; row < m_list->count(); ++row) {
      const VariantRowParts parts = SplitVariantRow(m_list->item(row)->text());
      if (parts.isVariant) widest = std::max(widest, metrics.horizontalAdvance(ChainText(row)));
    }
    m_nColumnWidth = widest;
  }
  const int most = static_cast<int>(m_list->viewport()->width() * kMostColumnShare);
  return std::min(m_nColumnWidth, most);
}

QColor CVariantRowDelegate::DimmedColour(const QPalette& palette, bool selected) {
  return selected ? Mixed(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight))
                  : Mixed(palette.color(QPalette::Text), palette.color(QPalette::Base));
}

void CVariantRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  VariantRowParts parts = SplitVariantRow(opt.text);
  parts.chain = WithLostLetters(parts.chain, index.data(kLostLettersRole));
  // Plain rows go to the base class with the untouched option, which it initialises itself.
  if (!parts.isVariant) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The row's background, selection and focus as the style draws them, without its text.
  opt.text.clear();
  QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

  const bool selected = opt.state & QStyle::State_Selected;
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
  const int column = ChainColumnWidth();
  const QRect chainRect(text.left(), text.top(), column, text.height());
  // The gap exists only beside a real column. With the text starting at x = 4 and a column of 140,
  // the sample starts at 4 + 140 + 8 = 152.
  const QRect sampleRect = text.adjusted(column + (column > 0 ? kColumnGap : 0), 0, 0, 0);
  painter->save();
  painter->setFont(opt.font);
  const QFontMetrics metrics(opt.font);
  painter->setPen(DimmedColour(opt.palette, selected));
  painter->drawText(chainRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(parts.chain, Qt::ElideRight, chainRect.width()));
  painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(sampleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(parts.sample, Qt::ElideRight, sampleRect.width()));
  painter->restore();
}
