// The application object: runs the main window for the whole life of the program.
#pragma once

#include <QApplication>

class CRecodeApp : public QApplication {
  Q_OBJECT

 public:
  CRecodeApp(int& argc, char** argv);
  // Runs the main window modally; the program ends when it closes, whatever its result.
  int InitInstance();
};
