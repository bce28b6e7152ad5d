// The handler slot of the typed displacement.
#include "document/NumericDisplacement.h"

#include <utility>

namespace {
// One slot serves the whole program: installing a handler replaces the one before, which the
// caller gets back and may reinstall later.
TNumericDisplacement handler_ = nullptr;
}

TNumericDisplacement SetNumericDisplacement(TNumericDisplacement handler) {
    return std::exchange(handler_, handler);
}

bool ApplyNumericDisplacement(TCommandEngine& engine, float dx, float dy) {
    if (!handler_) return false;
    handler_(engine, dx, dy);
    return true;
}
