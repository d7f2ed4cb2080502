// Mapping the pages of large compiled-in tables ahead of their first use, on a thread that has time
// for it, so that the threads of a run do not stop at a page fault each for them.
#pragma once

#include <cstddef>

void PrefetchPages(const void* data, std::size_t bytes);
