// The point command (mode 15): every click adds a point shape, free or snapped; the back-step
// removes this run's points, newest first.
#pragma once

#include "document/CommandEngine.h"

void AddPointClick(TCommandEngine& doc, const TClick& click);
void AddPointBack(TCommandEngine& doc);
