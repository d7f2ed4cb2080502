// How the engine tells the user something (the window installs a message box; default: standard error).
// The engine speaks English; a program's hook shows the text in its own language (its catalogue holds
// the engine's texts).
#pragma once

#include <string>

using EngineMessageHook = void (*)(const std::string& cp1251Text);
void SetEngineMessageHook(EngineMessageHook hook);
// Shows an OK message (Windows-1251 text) through the installed hook.
void ShowEngineMessage(const std::string& cp1251Text);
// "Error in memory allocate".
void ShowAllocationFailure();
