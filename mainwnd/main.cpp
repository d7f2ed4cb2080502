#include "mainwnd/recode_app.h"

int main(int argc, char** argv) {
  CRecodeApp app(argc, argv);
  return app.InitInstance();
}
