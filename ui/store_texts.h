// The stores' messages as the windows show them: in the language of the catalogues in force (the
// stores themselves speak English).
#pragma once

#include <QString>

QString StoreText(const char* english);
