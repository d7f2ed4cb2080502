// A control keeps its resource id as its objectName, so a test (or anyone reading the widget tree)
// finds it by the same number the dialog's template gives it.
#pragma once

#include <QString>

// The two push buttons every dialog numbers alike.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The objectName of the control with this id.
inline QString ControlName(int id) { return QString::number(id); }
