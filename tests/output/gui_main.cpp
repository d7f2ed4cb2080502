// Window tests run offscreen with a real QApplication and our bundled icons.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/icons.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetBundledIconsOnly(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
