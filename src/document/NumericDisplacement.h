// The typed displacement of the copy family (copy, move, stretch, cut-copy): the distance entry
// hands a typed (dx, dy) to the running command, which places or moves at once and returns to
// step 0. The editing commands install the handler; without one the entry only remembers the
// displacement.
#pragma once

class TCommandEngine;

using TNumericDisplacement = void (*)(TCommandEngine& engine, float dx, float dy);
// Installs the handler (nullptr removes it) and gives the previous one.
TNumericDisplacement SetNumericDisplacement(TNumericDisplacement handler);
// Runs the installed handler; false when there is none.
bool ApplyNumericDisplacement(TCommandEngine& engine, float dx, float dy);
