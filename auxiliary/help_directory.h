// Where the program's help pages are: installed beside the program, or in the source tree when it runs
// from its build folder.
#pragma once

#include <QString>

// The folder holding the help pages ("index.html" and the rest); empty when none is found.
QString HelpDirectory();
