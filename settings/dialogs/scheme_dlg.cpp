#include "settings/dialogs/scheme_dlg.h"

#include <QComboBox>
#include <QLineEdit>

#include "controls/flat_combo.h"
#include "controls/caption_painter.h"
#include "controls/icon_button.h"
#include "engine/pages/filters.h"
#include "settings/dialogs/length_limit.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "ui/control_ids.h"
#include "ui/icons.h"
#include "ui/interface_language.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"
#include "ui/text.h"
#include "ui/store_texts.h"

namespace {

// For a chain another scheme has already: that scheme's name on a line of its own, so that the user
// knows where it is.
std::string HolderOfChain(int result, const std::string& variant) {
  std::string holder;
  if ((result == 2 || result == 3) && FindSchemeByVariant(variant, holder)) return ":\n\"" + holder + "\"";
  return {};
}

}  // namespace

namespace {

struct Place {
  int id, x, y, cx, cy;
};
// The labels of filters 1..4 and of the name, and the lists of filters 1..4.
constexpr Place kLabels[] = {{CSchemeEditDlg::kIdFilter1Label, 1, 4, 64, 12},
                             {CSchemeEditDlg::kIdFilter2Label, 167, 5, 56, 12},
                             {CSchemeEditDlg::kIdFilter3Label, 1, 27, 64, 12},
                             {CSchemeEditDlg::kIdFilter4Label, 167, 27, 56, 12},
                             {CSchemeEditDlg::kIdNameLabel, 1, 49, 64, 12}};
constexpr Place kListPlaces[] = {{CSchemeEditDlg::kIdFilter1, 65, 3, 97, 68},
                                 {CSchemeEditDlg::kIdFilter2, 223, 3, 97, 68},
                                 {CSchemeEditDlg::kIdFilter3, 65, 25, 97, 68},
                                 {CSchemeEditDlg::kIdFilter4, 223, 25, 97, 68}};

// Every filter a user may pick is offered, after "No", in the engine's display order: the 25 of
// old first, then the published tables, "uw" and "wu". A stored code the lists hold is shown.
bool IsListCode(const std::string& part) {
  // The engine may know a code that the lists do not offer. Such a code must be turned down here,
  // since findData would return -1 for it and leave the list with no selection.
  const int id = FilterIdOfCode(part);
  if (id == kNoFilter) return false;
  for (int listed : UserFilterIds())
    if (listed == id) return true;
  return false;
}

// The variant string split as the editor reads it: at most five parts, each ended by a blank that is
// not the first character; the rest gives its first two characters.
std::vector<std::string> SplitVariant(const std::string& variant) {
  // "kw wl" gives "kw" and "wl"; "abc def" gives "abc" and "de", as only the last part is cut to
  // two characters. An empty string gives one empty part, so the result is never empty.
  std::vector<std::string> parts;
  std::string rest = variant;
  while (parts.size() < 5) {
    const size_t blank = rest.find(' ');
    // A blank in first place does not end a part: the rest of "kw  wl" after "kw" is " wl", which
    // gives " w" and ends the split. The fifth part also takes the other branch, so the loop stops
    // there at the latest.
    if (parts.size() < 4 && blank != std::string::npos && blank > 0) {
      parts.push_back(rest.substr(0, blank));
      rest = rest.substr(blank + 1);
    } else {
      parts.push_back(rest.substr(0, 2));
      break;
    }
  }
  return parts;
}

}  // namespace

CSchemeEditDlg::CSchemeEditDlg(QWidget* parent, Prompts* prompts)
    : QDialog(parent), m_pPrompts(prompts ? prompts : &CurrentPrompts()) {
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(324, 71));
  setWindowTitle(QStringLiteral("Dialog"));

  for (int i = 0; i < 5; ++i) {
    auto* label = new QLineEdit(this);
    label->setObjectName(ControlName(kLabels[i].id));
    label->setReadOnly(true);
    label->setFrame(false);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFocusPolicy(Qt::NoFocus);
    label->setStyleSheet(QStringLiteral("background: transparent"));
    PlaceAt(label, du, kLabels[i].x, kLabels[i].y, kLabels[i].cx, kLabels[i].cy);
    m_pLabels[i] = label;
  }
  for (int i = 0; i < kLists; ++i) {
    auto* list = new CFlatCombo(this);
    list->setObjectName(ControlName(kListPlaces[i].id));
    // The template's height is the dropped list's; the closed box is one line high.
    PlaceAt(list, du, kListPlaces[i].x, kListPlaces[i].y, kListPlaces[i].cx, 12);
    list->setMaxVisibleItems(26);
    connect(list, &QComboBox::activated, this, &CSchemeEditDlg::OnStateChanged);
    m_pLists[i] = list;
  }
  m_pNameEdit = new QLineEdit(this);
  m_pNameEdit->setObjectName(ControlName(kIdName));
  PlaceAt(m_pNameEdit, du, 65, 47, 97, 12);

  auto* ok = new CIconButton(QStringLiteral("OK"), this);
  ok->setObjectName(ControlName(kIdOk));
  ok->SetIcons(kIconSaveHot, kIconSave);
  ok->setDefault(true);
  PlaceAt(ok, du, 179, 48, 70, 20);
  m_pOk = ok;
  auto* cancel = new CIconButton(QString::fromUtf8("Отмена"), this);
  cancel->setObjectName(ControlName(kIdCancel));
  cancel->SetIcons(kIconCloseHot, kIconClose);
  cancel->setAutoDefault(false);
  PlaceAt(cancel, du, 250, 48, 70, 20);
  m_pCancel = cancel;
  connect(m_pOk, &QPushButton::clicked, this, &CSchemeEditDlg::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  CCaptionPainter::Install(this, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::FramesFor(NativeFramesWanted()));
}

CSchemeEditDlg::~CSchemeEditDlg() = default;

// InitDialog runs here before the window appears; showEvent covers a caller that uses show()
// instead. The second call finds m_bInitDone set and returns.
int CSchemeEditDlg::exec() {
  InitDialog();
  return QDialog::exec();
}

void CSchemeEditDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

// Positions count from 1, as the filters are numbered on screen; anything outside 1 to 4 gives
// nullptr.
QComboBox* CSchemeEditDlg::FilterList(int position) const {
  return position >= 1 && position <= kLists ? m_pLists[position - 1] : nullptr;
}

void CSchemeEditDlg::InitDialog() {
  if (m_bInitDone) return;
  m_bInitDone = true;
  m_nLanguage = ReadInterfaceLanguage();
  m_pOk->setEnabled(false);

  for (QComboBox* list : m_pLists) {
    list->clear();
    list->addItem(tr("No"), kNoFilter);
    for (int id : UserFilterIds()) list->addItem(QString::fromLatin1(FilterName(id)), id);
    list->setCurrentIndex(0);
  }

  if (!m_bEditMode || !m_pSchemeList) {
    m_strCaption = tr("Create new scheme");
  } else {
    const QString name = m_pSchemeList->currentText();
    m_strCaption = tr("Edit scheme ") + QLatin1Char('"') + name + QLatin1Char('"');
    m_strName = ToCp1251(name);
    m_pNameEdit->setText(name);
    std::string variant;
    if (!FindSchemeByName(m_strName, variant)) {
      m_pPrompts->Message(this, StoreText(SchemeStoreMessage(SchemeMessage::ErrorReadingConfig)));
    } else {
      const std::vector<std::string> parts = SplitVariant(variant);
      for (int i = 0; i < kLists && i < static_cast<int>(parts.size()); ++i) {
        if (parts[i].empty() || !IsListCode(parts[i])) break;
        m_pLists[i]->setCurrentIndex(m_pLists[i]->findData(FilterIdOfCode(parts[i])));
      }
    }
  }
  DrawCaption();
  // Attached after a stored name, which may be longer and stays whole until shortened.
  m_pNameEdit->setValidator(new LengthLimit(m_pNameEdit, kMaxName));
  // Typing and choosing update the state; the first update comes with the first change.
  connect(m_pNameEdit, &QLineEdit::textChanged, this, &CSchemeEditDlg::OnStateChanged);
  SetLabels();
}

void CSchemeEditDlg::DrawCaption() {
  setWindowTitle(m_strCaption);
  CCaptionPainter::Draw(this);
}

void CSchemeEditDlg::SetLabels() {
  m_pLabels[0]->setText(tr("Filter 1 :"));
  m_pLabels[1]->setText(tr("Filter 2 :"));
  m_pLabels[2]->setText(tr("Filter 3 :"));
  m_pLabels[3]->setText(tr("Filter 4 :"));
  m_pLabels[4]->setText(tr("Scheme name :"));
  m_pOk->setText(tr("OK"));  // Cyrillic letters in the Russian form
  m_pCancel->setText(tr("Cancel"));
  FitDialogTexts(this);
}

void CSchemeEditDlg::OnStateChanged() {
  m_strName = ToCp1251(m_pNameEdit->text());
  if (static_cast<int>(m_strName.size()) > kMaxName)
    m_pPrompts->Message(this, MaxCharsMessage(kMaxName), Prompts::Buttons::Ok, Prompts::Icon::Warning);
  m_pOk->setEnabled(static_cast<int>(m_strName.size()) >= kMinName && m_pLists[0]->currentData().toInt() != kNoFilter);
}

std::string CSchemeEditDlg::VariantString() const {
  std::string variant;
  // Lists set to "kw", "No", "wl", "No" give just "kw".
  for (QComboBox* list : m_pLists) {
    const int id = list->currentData().toInt();
    if (id == kNoFilter) break;  // filters after a "No" are ignored
    const char* code = FilterCode(id);
    if (!code) break;
    if (!variant.empty()) variant += ' ';
    variant += code;
  }
  return variant;
}

void CSchemeEditDlg::accept() {
  m_strName = ToCp1251(m_pNameEdit->text());
  if (static_cast<int>(m_strName.size()) > kMaxName) {
    m_pPrompts->Message(this, MaxCharsMessage(kMaxName), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    return;
  }
  const std::string variant = VariantString();
  std::string oldName = m_strName;
  int result;
  if (m_bEditMode && m_pSchemeList) {
    oldName = ToCp1251(m_pSchemeList->currentText());
    result = ModifyScheme(oldName, m_strName, variant);
  } else {
    result = CreateScheme(m_strName, variant);
  }
  if (result != 0) {
    m_pPrompts->Message(this, StoreText(SchemeResultMessage(result)) + FromCp1251(HolderOfChain(result, variant)));
    return;
  }
  // "Last scheme" follows a rename of the scheme it names (exactly that name, letter case included).
  if (ReadStringSetting(kSectionParameters, "Last scheme", "Auto") == oldName)
    WriteStringSetting(kSectionParameters, "Last scheme", m_strName);
  QDialog::accept();
}

// QDialog's accept and reject both end in done, so this one override covers OK, Cancel and Escape.
void CSchemeEditDlg::done(int result) {
  if (m_pSchemeList) m_pSchemeList->setFocus();
  QDialog::done(result);
}
