// The scheme editor's tests share this: the main window's scheme combo filled from the store, the
// editor opened on it, and the user's choices in its lists.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "../output/gui_test_support.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "ui/text.h"

class SchemeDlgFixture : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
    // The main window's scheme combo: "Auto", then the store.
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    other_ = new QLineEdit(window_.get());
    combo_ = new QComboBox(window_.get());
    layout->addWidget(other_);
    layout->addWidget(combo_);
    Refill();
    window_->show();
    other_->setFocus();
  }
  void Refill() {
    combo_->clear();
    combo_->addItem(QStringLiteral("Auto"), -1);
    std::string name, variant;
    bool more = true;
    for (int i = 0; more && EnumScheme(i, name, variant, more); ++i) combo_->addItem(FromCp1251(name), i);
  }
  void Select(const QString& name) {
    const int index = combo_->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    combo_->setCurrentIndex(index);
  }
  std::unique_ptr<CSchemeEditDlg> Open(bool edit) {
    auto dlg = std::make_unique<CSchemeEditDlg>(nullptr, &prompts());
    dlg->m_bEditMode = edit ? 1 : 0;
    dlg->m_pSchemeList = combo_;
    dlg->show();
    return dlg;
  }
  // Opens the editor in edit mode on the listed scheme `name`.
  std::unique_ptr<CSchemeEditDlg> OpenOn(const char* name) {
    const int index = combo_->findText(QString::fromUtf8(name));
    EXPECT_GE(index, 0) << name << " is not listed";
    combo_->setCurrentIndex(index);
    return Open(true);
  }
  // Chooses `name` in filter list `position` as the user does (an accepted selection).
  static void Choose(CSchemeEditDlg& d, int position, const char* name) {
    QComboBox* list = d.FilterList(position);
    const int index = list->findText(QString::fromUtf8(name));
    ASSERT_GE(index, 0) << name;
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static QString Chosen(CSchemeEditDlg& d, int position) { return d.FilterList(position)->currentText(); }
  static QLineEdit* Name(CSchemeEditDlg& d) { return Child<QLineEdit>(d, CSchemeEditDlg::kIdName); }
  static QPushButton* Ok(CSchemeEditDlg& d) { return Child<QPushButton>(d, kIdOk); }
  static std::string Variant(const std::string& name) {
    std::string variant;
    return FindSchemeByName(name, variant) ? variant : std::string("<none>");
  }

  std::unique_ptr<QWidget> window_;
  QLineEdit* other_ = nullptr;
  QComboBox* combo_ = nullptr;
};
