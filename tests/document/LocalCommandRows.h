// Command rows for the document tests, which stand below the command list: the modes of the copy,
// line, polyline and circle commands with prompts and bands shaped like theirs, so that the prompt
// line and the rubber bands have command modes to follow. TLocalCommandRows installs them for as
// long as it lives and puts the rows and handlers back afterwards.
#pragma once

#include "document/Command.h"
#include "support/ModeHandlersGuard.h"

// The mirror line at step 3 while the mirror button is down, the base point otherwise.
inline constexpr TPromptRow kLocalPlacementPrompts[] = {
    {TPromptButtons::Mirror, {Shows(6), ShowsWithBand(7), Shows(8), Shows(9), ShowsWithBand(11)}},
    {TPromptButtons::Any, {Shows(6), ShowsWithBand(7), Shows(8), Shows(10), ShowsWithBand(11)}},
};

// The size placed by the second point while the length button is down.
inline constexpr TPromptRow kLocalSizedPrompts[] = {
    {TPromptButtons::Length, {Shows(27), ShowsWithBand(26)}},
    {TPromptButtons::Any, {Shows(27), ShowsWithBand(28)}},
};

inline constexpr auto& kLocalLinePrompts =
    PromptSteps<Shows(27), ShowsWithBand(28), ShowsWithBand(28)>;

inline const TCommandRow kLocalCommandRows[] = {
    {.Mode = cmProcessCopy, .Prompts = kLocalPlacementPrompts, .Band = TBandKind::Copy},
    {.Mode = cmAddLine, .Prompts = kLocalLinePrompts, .Band = TBandKind::Line},
    {.Mode = cmAddPolyLine, .Prompts = kLocalLinePrompts, .Band = TBandKind::Line},
    {.Mode = cmAddCircle, .Prompts = kLocalSizedPrompts, .Band = TBandKind::Circle},
};

class TLocalCommandRows {
  public:
    TLocalCommandRows() { ModeHandlers().SetRows(kLocalCommandRows); }

  private:
    TModeHandlersGuard saved_;
};
