#include "mainwnd/variant_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/faithful/detection.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"
#include "ui/text.h"

namespace {

constexpr int kLineRole = Qt::UserRole + 1;  // kLostLettersRole (variant_row_delegate.h) is the next

// What a row shows: its Windows-1251 bytes as characters, and in the sample of a text source's line
// each kept-aside character ("ß" or "😀" read through Windows-1251, "£" that "uw" found) at its
// place, where the bytes hold only a stand-in, as the engine recodes the text.
QString DisplayTextOf(const std::string& line, const TextWays* ways) {
  QString shown = FromCp1251(line);
  const size_t marker = line.find(kLineMarker);
  if (marker == std::string::npos || marker == 0 || !ways) return shown;
  if (line.find(static_cast<char>(kAsideByte)) >= marker) return shown;
  // The sample as the engine shows it, then the rest of the line (the sample's trailing blanks
  // first) as it was: one character a byte.
  const std::string_view head(line.data(), marker);
  const size_t kept = head.find_last_not_of(std::string_view(" \0", 2)) + 1;  // 0 when all blank
  QString out = QString::fromStdString(LineSampleText(*ways, line, 0, 0));
  out += shown.mid(static_cast<qsizetype>(kept));
  return out;
}

}  // namespace

QListWidgetItem* CVariantList::MakeItem(const std::string& line) const {
  auto* item = new QListWidgetItem(DisplayTextOf(line, m_pWays));
  item->setData(kLineRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
  return item;
}

CVariantList::CVariantList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The line marker pushes the variant string out of sight: show lines as they are, cut at the edge.
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
  setUniformItemSizes(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  // Clearing the list resets its model, which starts a new count; deleting lines one by one leaves
  // the count as it is.
  connect(model(), &QAbstractItemModel::modelReset, this, [this] { m_nDuplicates = 0; });
}

void CVariantList::AddLine(const std::string& line) { addItem(MakeItem(line)); }

void CVariantList::InsertLine(int index, const std::string& line) {
  const size_t marker = line.find(kLineMarker);
  // A line with no marker, or with nothing before it, has no sample to compare and is inserted
  // without the duplicate test.
  if (marker != std::string::npos && marker > 0) {
    const std::string_view sample(line.data(), marker);
    for (int i = 0; i < count(); ++i) {
      const std::string other = Line(i);
      // Both the sample and the marker right after it must match. With the sample "abc" the marker
      // is at 3; a listed "abcd" plus marker begins alike but has "d" at 3, so it is no duplicate.
      if (other.size() > marker && std::string_view(other).substr(0, marker) == sample &&
          other.compare(marker, std::strlen(kLineMarker), kLineMarker) == 0) {
        ++m_nDuplicates;
        return;
      }
    }
  }
  // An index outside the list appends: with 4 lines, both -1 and 9 become 4.
  if (index < 0 || index > count()) index = count();
  insertItem(index, MakeItem(line));
}

bool CVariantList::DeleteLine(int index) {
  if (index < 0 || index >= count()) return false;
  // takeItem hands ownership to the caller, so the item has to be deleted here.
  delete takeItem(index);
  return true;
}

std::string CVariantList::Line(int index) const {
  const QListWidgetItem* it = item(index);
  // An index outside the list yields no item, and the caller gets an empty string.
  if (!it) return {};
  const QByteArray bytes = it->data(kLineRole).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

int CVariantList::SelectedIndex() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

int CVariantList::ItemAt(const QPoint& point) const {
  QListWidgetItem* it = itemAt(point);
  if (!it) return -1;
  return visualItemRect(it).contains(point) ? row(it) : -1;
}

void CVariantList::mousePressEvent(QMouseEvent* event) {
  // The right button selects nothing by itself: the owner selects on the report of its release.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void CVariantList::mouseReleaseEvent(QMouseEvent* event) {
  // The report goes out before the base class handles the release.
  if (event->button() == Qt::RightButton) emit RightButtonReport(kRightButtonNotice, event->position().toPoint());
  QListWidget::mouseReleaseEvent(event);
}

void CVariantList::keyPressEvent(QKeyEvent* event) {
  // A list box copies nothing by itself: Ctrl+C is the window's "Put whole document to the clipboard".
  if (event->matches(QKeySequence::Copy)) {
    event->ignore();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CVariantList::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  else event->ignore();
}

void CVariantList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  else event->ignore();
}

void CVariantList::dropEvent(QDropEvent* event) {
  QStringList paths;
  // A URL that is not a local file becomes an empty string, so the receiver gets one entry per
  // dropped URL, in order, and must expect empty ones.
  for (const QUrl& url : event->mimeData()->urls())
    paths << (url.isLocalFile() ? url.toLocalFile() : QString());
  event->acceptProposedAction();
  emit FilesDropped(paths);
}
