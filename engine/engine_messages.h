// How the engine tells the user something (the window installs a message box; default: standard error).
#pragma once

#include <string>

using EngineMessageHook = void (*)(const std::string& cp1251Text);
void SetEngineMessageHook(EngineMessageHook hook);
// Shows an OK message (Windows-1251 text) through the installed hook.
void ShowEngineMessage(const std::string& cp1251Text);
// "Error in memory allocate" / "Ошибка при выделении памяти" in the interface language.
void ShowAllocationFailure();
