/*
 * Starts the desktop program: a request for help or the version is answered on standard output
 * with exit code 0, and otherwise the application object's InitInstance supplies the exit code.
 */
#include <cstdio>
#include <cstring>

#include "about/version.h"
#include "mainwnd/recode_app.h"

int main(int argc, char** argv) {
  // Answered before any window (or display) is needed, as desktop programs do.
  for (int i = 1; i < argc; ++i) {
    // Found at any position, even after a file name; the first match wins.
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::puts("Usage: veltrix [FILE]\n"
                "Skarven II: repairs Russian text garbled by the wrong Cyrillic code page.\n"
                "FILE is loaded at start-up and, with \"Auto recode file\" on, repaired at once.\n"
                "The command line tool is veltrix-cli; see veltrix(1) and veltrix-cli(1).");
      return 0;
    }
    if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-V")) {
      std::puts(kVersionText);
      return 0;
    }
  }
  CRecodeApp app(argc, argv);
  return app.InitInstance();
}
