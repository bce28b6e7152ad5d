// Takes one command ("接続", line joining) out of the installed command list for as long as the
// guard lives, for the tests of what the frame does with an action whose command is not built:
// it stays disabled. Every command of the frame is built, so the tests make one unbuilt.
#pragma once

#include "document/Command.h"
#include "document/CommandEngine.h"
#include "document/Mode.h"

#include <vector>

class TUnbuiltCommand {
  public:
    static constexpr const char* Action = "ProcessHourakuAction";

    TUnbuiltCommand() : saved_(ModeHandlers().Rows()), savedClick_(ModeHandlers().Click(kMode)) {
        for (const TCommandRow& row : saved_)
            if (row.Mode != kMode) rows_.push_back(row);
        ModeHandlers().SetRows(rows_);
        ModeHandlers().SetClick(kMode, nullptr);
    }
    ~TUnbuiltCommand() {
        ModeHandlers().SetRows(saved_);
        ModeHandlers().SetClick(kMode, savedClick_);
    }
    TUnbuiltCommand(const TUnbuiltCommand&) = delete;
    TUnbuiltCommand& operator=(const TUnbuiltCommand&) = delete;

  private:
    static constexpr int kMode = cmProcessHouraku;
    std::span<const TCommandRow> saved_;
    TClickHandler savedClick_;
    std::vector<TCommandRow> rows_;
};
