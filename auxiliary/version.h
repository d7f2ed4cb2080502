// The program's version: its display form and the number the update server's answer is compared with.
#pragma once

inline constexpr const char* kVersionText = "Version 1.5";
inline constexpr const char* kVersionNumber = "1500";
