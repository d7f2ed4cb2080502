/*
 * Passes a message to the installed hook, or to standard error when there is none; the allocation
 * message goes the same way, in the language set at that moment.
 */
#include "engine/engine_messages.h"

#include <atomic>
#include <cstdio>

#include "engine/detection.h"
#include "engine/win1251_literal.h"

namespace {

std::atomic<EngineMessageHook> g_messageHook{nullptr};

constexpr auto kAllocEnglish = Win1251("Error in memory allocate");
constexpr auto kAllocRussian = Win1251("Ошибка при выделении памяти");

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

void ShowAllocationFailure() {
  ShowEngineMessage(g_bEnglish.load() ? kAllocEnglish.str() : kAllocRussian.str());
}
