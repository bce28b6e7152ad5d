// TSnapKind: which finder turns the next right-button click into a search point. The frame
// holds it as an int, sets it for one click and puts it back to skIntersection after every
// snap; the values are the ones the frame's actions store, so they are never renumbered.
#pragma once

enum TSnapKind : int {
    skIntersection = 1,   // the general search point (FindSearchPoint); the default
    skMidPoint = 2,       // a midpoint or centre (FindMidPoint)
    skCircleDivision = 3, // a division point of a circle (FindCircleDivisionPoint)
    skGrid = 4,           // FindSearchPoint, which tries the grid first while Grid is on
    skOnLine = 5,         // the foot on a line (FindPointOnLine and its constrained forms)
};
