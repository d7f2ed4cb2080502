// The program's version: its display form and the number the update server's answer is compared with.
#pragma once

// Both come from the build (project() in the top CMakeLists.txt).
inline constexpr const char* kVersionText = "Version " VELTRIX_VERSION;
inline constexpr const char* kVersionNumber = VELTRIX_VERSION_NUMBER;
