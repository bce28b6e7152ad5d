// An action of the frame whose command is not built yet, for the tests of what the frame does
// with such an action (it stays disabled). Found in the tables, so that it stays true as the
// commands are built one by one.
#pragma once

#include "commands/CommandList.h"
#include "frame/CommandDispatch.h"

#include <algorithm>

// The first starting action whose mode has no command object in the command list; null when
// every command is built.
inline const char* UnbuiltCommandAction() {
    const auto rows = CommandList();
    for (const TDispatchRow& d : DispatchRows()) {
        if (d.Kind != TDispatchKind::Start || d.Mode <= 0) continue;
        const bool built = std::any_of(rows.begin(), rows.end(), [&](const TCommandRow& r) {
            return r.Mode == d.Mode && r.Make;
        });
        if (!built) return d.Action;
    }
    return nullptr;
}
