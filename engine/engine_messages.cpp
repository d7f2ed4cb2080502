#include "engine/engine_messages.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<EngineMessageHook> g_messageHook{nullptr};

// The programs show it in their language (it is a text of their catalogues).
constexpr const char* kAllocationFailure = "Error in memory allocate";

}  // namespace

void SetEngineMessageHook(EngineMessageHook hook) { g_messageHook.store(hook); }

void ShowEngineMessage(const std::string& cp1251Text) {
  // One load serves both test and call, so a hook removed meanwhile is not called as null.
  if (EngineMessageHook hook = g_messageHook.load()) {
    hook(cp1251Text);
  } else {
    std::fprintf(stderr, "%s\n", cp1251Text.c_str());
  }
}

void ShowAllocationFailure() { ShowEngineMessage(kAllocationFailure); }
