// The X11 tests run in a private Xvfb that this program starts before its application object.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "tests/mainwnd/x11_session.h"

XvfbSession* g_xvfb = nullptr;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
  XvfbSession xvfb;
  QString why;
  if (!xvfb.Start(&why)) {
    fprintf(stderr, "cannot start Xvfb: %s\n", qPrintable(why));
    return 1;
  }
  g_xvfb = &xvfb;
  qputenv("DISPLAY", xvfb.Display().toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  xvfb.Stop();
  return result;
}
