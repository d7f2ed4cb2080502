/*
 * Proposes the names of a filter chain as the name of a new scheme and stores the chain under the
 * name the user settles on. The caller fills the chain members before the dialog first shows,
 * because InitDialog runs once, from exec or showEvent, and copies them into the edit. Each later
 * change of the text goes through OnNameChanged, which decides whether saving is enabled. On
 * saving, accept joins the chain's codes into a variant string and passes it with the name to
 * CreateScheme; a nonzero result is reported and the dialog stays open.
 */
#include "settings/dialogs/scheme_name_dlg.h"

#include <QLineEdit>

#include "controls/caption_painter.h"
#include "controls/icon_button.h"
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
  // Results other than 2 and 3, or a variant for which no scheme is found, give an empty string,
  // so accept can append the return value to its message without a check.
  if ((result == 2 || result == 3) && FindSchemeByVariant(variant, holder)) return ":\n\"" + holder + "\"";
  return {};
}

}  // namespace

CSchemeNameDlg::CSchemeNameDlg(QWidget* parent, Prompts* prompts)
    : QDialog(parent), m_pPrompts(prompts ? prompts : &CurrentPrompts()) {
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(330, 50));
  setWindowTitle(QStringLiteral("Dialog"));

  m_pLabel = new QLineEdit(this);
  m_pLabel->setObjectName(ControlName(kIdLabel));
  m_pLabel->setReadOnly(true);
  m_pLabel->setFrame(false);
  m_pLabel->setAlignment(Qt::AlignCenter);
  m_pLabel->setFocusPolicy(Qt::NoFocus);
  m_pLabel->setStyleSheet(QStringLiteral("background: transparent"));
  PlaceAt(m_pLabel, du, 5, 7, 116, 12);

  m_pNameEdit = new QLineEdit(this);
  m_pNameEdit->setObjectName(ControlName(kIdName));
  PlaceAt(m_pNameEdit, du, 121, 5, 204, 14);

  auto* ok = new CIconButton(QString::fromUtf8("Сохранить"), this);
  ok->setObjectName(ControlName(kIdOk));
  ok->SetIcons(kIconSaveHot, kIconSave);
  ok->setDefault(true);
  PlaceAt(ok, du, 184, 25, 70, 20);
  m_pOk = ok;

  auto* cancel = new CIconButton(QString::fromUtf8("Отмена"), this);
  cancel->setObjectName(ControlName(kIdCancel));
  cancel->SetIcons(kIconCloseHot, kIconClose);
  cancel->setAutoDefault(false);
  PlaceAt(cancel, du, 255, 25, 70, 20);
  m_pCancel = cancel;

  connect(m_pOk, &QPushButton::clicked, this, &CSchemeNameDlg::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  CCaptionPainter::Install(this, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::FramesFor(NativeFramesWanted()));
}

int CSchemeNameDlg::exec() {
  InitDialog();
  return QDialog::exec();
}

void CSchemeNameDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

void CSchemeNameDlg::InitDialog() {
  // Both exec and showEvent come here, the latter for a dialog opened with show(); a second run
  // would overwrite the name being typed with the proposal.
  if (m_bInitDone) return;
  m_bInitDone = true;
  m_nLanguage = ReadInterfaceLanguage();
  DrawCaption();
  m_pOk->setEnabled(false);

  // The proposal: the chain names without the blanks around them.
  const size_t first = m_strChainNames.find_first_not_of(' ');
  // Only the outer blanks go: "A  B  " gives first 0 and last non-blank 3, so 4 characters, "A
  // B". A string that is empty or all blanks is caught beforehand, since substr throws when its
  // start is npos.
  m_strName = first == std::string::npos
                  ? std::string()
                  : m_strChainNames.substr(first, m_strChainNames.find_last_not_of(' ') - first + 1);
  m_pNameEdit->setText(FromCp1251(m_strName));
  // Attached after the proposal, which may be longer and stays whole until shortened.
  m_pNameEdit->setValidator(new LengthLimit(m_pNameEdit, kMaxName));
  connect(m_pNameEdit, &QLineEdit::textChanged, this, &CSchemeNameDlg::OnNameChanged);
  // Called directly because the signal was connected after setText; without it the button would
  // stay disabled for a proposal that is already long enough.
  OnNameChanged();
  SetLabels();
}

void CSchemeNameDlg::DrawCaption() {
  const QString names = FromCp1251(m_strChainNames);
  setWindowTitle(tr("Save %1 as scheme").arg(names));
  CCaptionPainter::Draw(this);
}

void CSchemeNameDlg::SetLabels() {
  m_pOk->setText(tr("Save"));
  m_pCancel->setText(tr("Cancel"));
  m_pLabel->setText(tr("Enter scheme name"));
  FitDialogTexts(this);
}

void CSchemeNameDlg::OnNameChanged() {
  m_strName = ToCp1251(m_pNameEdit->text());
  const int length = static_cast<int>(m_strName.size());
  if (length > kMaxName) m_pPrompts->Message(this, MaxCharsMessage(kMaxName), Prompts::Buttons::Ok, Prompts::Icon::Warning);
  // Only the lower bound disables the button; accept turns back a name that is too long.
  m_pOk->setEnabled(length >= kMinName);
}

// The blank goes in before every code but the first, so none trails; a chain that starts with
// kNoFilter gives an empty string.
std::string CSchemeNameDlg::VariantString() const {
  std::string variant;
  for (int i = 0; i < kChainSlots && m_nChain[i] != kNoFilter; ++i) {
    const char* code = FilterCode(m_nChain[i]);
    if (!code) break;  // an id without a code leaves its slot empty, and the join stops there
    if (!variant.empty()) variant += ' ';
    variant += code;
  }
  return variant;
}

void CSchemeNameDlg::accept() {
  m_strName = ToCp1251(m_pNameEdit->text());
  // Needed in spite of the validator, which lets an overlong proposal stand.
  if (static_cast<int>(m_strName.size()) > kMaxName) {
    m_pPrompts->Message(this, MaxCharsMessage(kMaxName), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    return;
  }
  const int result = CreateScheme(m_strName, VariantString());
  if (result == 0) {
    QDialog::accept();
    return;
  }
  m_pPrompts->Message(this,
                      StoreText(SchemeResultMessage(result)) + FromCp1251(HolderOfChain(result, VariantString())));
}
