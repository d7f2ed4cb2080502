// A text that --auto leaves as it stands, when an encoding is asked for (--to, or the setting "Output
// encoding" 1 or 2): written in that encoding with its characters unchanged where its own encoding is
// known (a UTF-8 text; 8-bit text that reads correctly in Windows-1251), byte for byte otherwise.
#pragma once

#include <string>

#include "cli/detection_run.h"
#include "cli/input_text.h"
#include "cli/output_encoding.h"
#include "cli/recode_job.h"
#include "cli/source_text.h"

// The encoding asked for: --to (`given`), else the setting "Output encoding" (0 asks for none).
bool OutputEncodingAsked(const Encoding* given, Encoding& asked);

// Sets `job` (already marked unchanged) to convert where it should, and returns what the note says of
// the encoding ("" when nothing needs saying). `given` is --to (nullptr: the setting decides).
std::string PlanStandingOutput(const Encoding* given, const SourceText& source, DetectOutcome outcome,
                               const Input& input, RecodeJob& job);
