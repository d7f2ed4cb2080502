#include "ui/store_texts.h"

#include <QCoreApplication>

namespace {

// The stores' own texts (SchemeResultMessage, SchemeStoreMessage, UpgradeMessage), each the source of
// its translation.
[[maybe_unused]] constexpr const char* kTexts[] = {
    QT_TRANSLATE_NOOP("StoreTexts", "Scheme with this name already exists"),
    QT_TRANSLATE_NOOP("StoreTexts", "Scheme with this variant of recoding already exists"),
    QT_TRANSLATE_NOOP("StoreTexts", "Scheme with this name and variant of recoding already exists"),
    QT_TRANSLATE_NOOP("StoreTexts", "Can't save scheme!"),
    QT_TRANSLATE_NOOP("StoreTexts", "Can't delete this scheme!"),
    QT_TRANSLATE_NOOP("StoreTexts", "Error reading config file"),
    QT_TRANSLATE_NOOP("StoreTexts", "Can't read schemes"),
    QT_TRANSLATE_NOOP("StoreTexts",
                      "Previous version of SKARVEN II has been installed on your computer. New format of the "
                      "recoding-schemes is not compatible with old format. New schemes will be created and old "
                      "schemes will be removed (auto-converting is impossible).\n\nTo continue press OK, to exit "
                      "press Cancel."),
};

}  // namespace

QString StoreText(const char* english) { return QCoreApplication::translate("StoreTexts", english); }
