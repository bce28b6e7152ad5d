// The recalculation of a drawing's formula texts ("計算"): every text whose formula flag is set
// shows the value of its formula. One interpreter serves the whole recalculation; each formula
// is evaluated afresh as one expression that may read the drawing and "macro.val" but change
// nothing and ask nothing.
#pragma once

class TCommandEngine;

// What one recalculation did.
struct TRecalculation {
    int Rewritten = 0; // formula texts given their value (each pass counts)
    int Failed = 0;    // formulas refused or failing: their texts stay, the log names them
};

// Recalculates the formula texts of the window's drawing `passes` times, in list order; a later
// pass sees the values the earlier one wrote. Nothing is redrawn.
TRecalculation Recalculate(TCommandEngine& document, int passes);

// The number of passes: ReCalcCount of section Calc in the settings file (default 1).
int ReCalcCount();
