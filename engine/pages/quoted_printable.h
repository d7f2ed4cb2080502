// "qw": decodes =XX escapes (upper-case hex digits) and nothing else.
#pragma once

#include <cstddef>

// The window form. May decode in place (out == in). Writes a zero after the output; returns the
// bytes written before it.
int DecodeQuotedPrintable(const unsigned char* in, unsigned char* out, int count, bool blankControls);

// The document form over in[0..n), without the terminating zero and without a length limit; `out`
// may be `in`. Returns the bytes consumed: all when `final`, otherwise all but the last two at most
// (an escape may continue in the next block). `written` receives the output length.
std::size_t DecodeQuotedPrintableBlock(const unsigned char* in, std::size_t n, bool final, unsigned char* out,
                                       std::size_t& written);
