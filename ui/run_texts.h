// What a run found, as the windows show it: the engine's verdicts and ways in, in the language of the
// catalogues in force (the engine itself speaks English).
#pragma once

#include <QString>

#include "engine/recode/ways_in.h"

// "Repaired", "The text is correct as it stands", ...
QString VerdictLabel(RunVerdict verdict);
// "Read as Windows-1252"; empty for the source's bytes.
QString WayLabel(WayIn way);
// "lost letters given back: 2, unknown (U+FFFD): 1"; empty when the way lost none.
QString LostLettersLabel(const LostLetters& lost);
