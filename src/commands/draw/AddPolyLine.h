// The polyline command (mode 17): chains of independent lines, each click adding one segment from
// the chain's current end. Quit ends a chain; the back-step takes segments back one by one, on
// into the chains ended earlier in the same run (PointCount counts every segment of the run).
#pragma once

#include "document/CommandEngine.h"

void AddPolyLineClick(TCommandEngine& doc, const TClick& click);
void AddPolyLineBack(TCommandEngine& doc);
// Quit at step 1: the chain ends; a back-step right after opens it again at its last segment.
void AddPolyLineFinish(TCommandEngine& doc);
