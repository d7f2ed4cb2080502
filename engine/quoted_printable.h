// "qw": decodes =XX escapes (upper-case hex digits) and nothing else.
#pragma once

// May decode in place (out == in). Writes a zero after the output; returns the bytes written before it.
int DecodeQuotedPrintable(const unsigned char* in, unsigned char* out, int count, bool blankControls);
