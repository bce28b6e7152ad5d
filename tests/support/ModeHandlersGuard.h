// Keeps the click handlers of the modes as they were: a test that registers or clears handlers
// holds one, and the table is restored when it goes out of scope, also when an assertion ended
// the test early.
#pragma once

#include "document/CommandEngine.h"

class TModeHandlersGuard {
  public:
    TModeHandlersGuard() : saved_(ModeHandlers()) {}
    ~TModeHandlersGuard() { ModeHandlers() = saved_; }
    TModeHandlersGuard(const TModeHandlersGuard&) = delete;
    TModeHandlersGuard& operator=(const TModeHandlersGuard&) = delete;

  private:
    TModeHandlers saved_;
};
