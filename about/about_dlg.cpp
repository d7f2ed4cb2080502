/*
 * Builds a fixed-size dialog in the constructor: frames and icons first, then the two links, the
 * version field and the close button, all placed in units derived from the dialog font. The link
 * addresses come from the settings, and both links report through the same prompts object.
 * SetLabels then replaces the texts given at creation with translated ones and refits them, so it
 * needs the controls to exist already.
 */
#include "about/about_dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/link_label.h"
#include "update/update_check.h"
#include "about/version.h"
#include "controls/caption_painter.h"
#include "controls/icon_button.h"
#include "ui/interface_language.h"
#include "settings/settings_store.h"
#include "ui/interface_language.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/icons.h"
#include "ui/prompts.h"
#include "ui/text.h"

namespace {

// The parent owns the label. An id without an icon falls back to the program's icon, and the side
// is limited by the rectangle as well as by 32 pixels, so a small font never gets a cut-off
// picture.
QLabel* IconLabel(QWidget* parent, int id, const DialogUnits& du, int x, int y) {
  auto* label = new QLabel(parent);
  QIcon icon = ProgramIcon(id);
  if (icon.isNull()) icon = ProgramIcon(kIconProgram);
  const QRect r = du.Rect(x, y, 20, 20);
  const int side = std::min({32, r.width(), r.height()});
  label->setPixmap(icon.pixmap(side, side));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(r);
  return label;
}

QString SettingText(const char* key, const char* def) {
  return FromCp1251(ReadStringSetting(kSectionParameters, key, def));
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent, Prompts* prompts) : QDialog(parent) {
  // The font must be set before the units are computed from it; otherwise sizes and positions
  // would follow another font.
  setFont(DialogFont());
  setWindowTitle(QStringLiteral("О программе"));
  const DialogUnits du(font());
  setFixedSize(du.Size(186, 95));

  auto* noticeFrame = new QGroupBox(this);
  PlaceAt(noticeFrame, du, 2, 0, 181, 25);
  auto* nameFrame = new QGroupBox(this);
  PlaceAt(nameFrame, du, 2, 27, 181, 44);
  // Created after the frames, since Qt stacks later siblings on top and the frames would otherwise
  // cover the icons.
  IconLabel(this, kIconNotice, du, 2, 4);
  IconLabel(this, kIconProgram, du, 3, 41);

  m_makerLink = new CLinkLabel(QStringLiteral("Copyright (c) Tarnwick Labs\nAll rights reserved."), this);
  m_makerLink->setObjectName(ControlName(kIdMakerLink));
  m_makerLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  PlaceAt(m_makerLink, du, 25, 6, 149, 16);

  auto* name = new QLabel(QStringLiteral("SKARVEN II"), this);
  name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  PlaceAt(name, du, 25, 42, 136, 8);

  m_version = new QLineEdit(this);
  m_version->setObjectName(ControlName(kIdVersion));
  m_version->setReadOnly(true);
  m_version->setAlignment(Qt::AlignHCenter);
  // Out of the Tab order, yet a click still lets the user select the text and copy it.
  m_version->setFocusPolicy(Qt::ClickFocus);
  PlaceAt(m_version, du, 25, 53, 136, 12);

  m_homeLink = new CLinkLabel(QStringLiteral("SKARVEN official home page"), this);
  m_homeLink->setObjectName(ControlName(kIdHomeLink));
  m_homeLink->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PlaceAt(m_homeLink, du, 7, 77, 110, 14);

  m_close = new CIconButton(this);
  m_close->setObjectName(ControlName(kIdOk));
  m_close->setDefault(true);
  m_close->SetIcons(kIconCloseHot, kIconClose, 32, 32);
  PlaceAt(m_close, du, 121, 74, 62, 19);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

  Prompts* shown = prompts ? prompts : &CurrentPrompts();
  const QCursor hand(Qt::PointingHandCursor);
  m_homeLink->SetAddress(SettingText(kHomePageKey, kDefaultHomePage));
  m_homeLink->SetColors(m_homeLink->LinkColor(), QColor(255, 0, 0));
  m_homeLink->SetUnderlined(true);
  m_homeLink->SetLinkCursor(hand);
  m_homeLink->SetPrompts(shown);
  m_makerLink->SetAddress(SettingText(kMakerPageKey, kDefaultMakerPage));
  m_makerLink->SetColors(QColor(20, 20, 50), QColor(40, 40, 100));
  m_makerLink->SetUnderlined(true);
  m_makerLink->SetLinkCursor(hand);
  m_makerLink->SetPrompts(shown);

  m_nLanguage = ReadInterfaceLanguage();
  // Virtual, but a call from the constructor runs this class's version, not an override.
  SetLabels();
  CCaptionPainter::Install(this, CaptionKind::Small, CCaptionPainter::NoButtons, CCaptionPainter::FramesFor(NativeFramesWanted()));
  m_close->setFocus();
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DrawCaption() { CCaptionPainter::Draw(this); }

void CAboutDlg::SetLabels() {
  setWindowTitle(tr("About program"));
  m_close->setText(tr("Close"));
  m_makerLink->setText(tr("Copyright (c) Tarnwick Labs\nAll rights reserved."));
  m_homeLink->setText(tr("SKARVEN official home page"));
  // "Version 1.5": the number as the build gives it, the word in the box's language.
  const QString version = QString::fromLatin1(kVersionText);
  // For "Version 1.5" the blank is at 7, so mid(8) gives "1.5"; without a blank indexOf gives -1
  // and mid(0) keeps the whole text.
  m_version->setText(tr("Version %1").arg(version.mid(version.indexOf(QLatin1Char(' ')) + 1)));
  // Must come after every setText above, as it works on the texts then in place.
  FitDialogTexts(this);
}
