// Look tests run offscreen with a real QApplication, our bundled icons and the Fusion style, so that
// pixels are the same on every desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>

#include "ui/icons.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  SetBundledIconsOnly(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
