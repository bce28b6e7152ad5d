// The direction lock of every command that draws from a base point, of their rubber bands and of
// the measuring commands: angle steps from a base, the X lock's 15-degree steps, the fixed length,
// and the projection of a snapped end onto the locked direction. One rule, read from the tool
// state in one place, so that a band shows the direction its command then takes.
#pragma once

struct TToolState;
class TScaleCanvas;

// How a raw point r fixes the end of a line from p: none, or locked to Base + k * Step (with
// StepsFromBase false, as the X lock does, to k * Step: the base only shifts the rounding).
struct TDirectionLock {
    bool Locked = false;
    float Base = 0;
    float Step = 90;
    bool StepsFromBase = true;
    bool Projection = false; // the end is the foot of r on the locked direction
    bool FixedLength = false;
    float Length = 0; // world millimetres, while FixedLength
};

// The fixed length of the tool state in world millimetres (the real length over the current
// group's scale).
float FixedWorldLength(const TToolState& tools, const TScaleCanvas& sc);
// A paper length of the tool state (real-size millimetres) in drawing units at the current scale.
float WorldOfPaper(float paper, const TScaleCanvas& sc);
// The lock of the line commands and their bands: the X lock (15 degrees) wins over the angle
// lock, the base counts only while the angle action is checked.
TDirectionLock LineDirectionLock(const TToolState& tools, float length, bool projection);
// The lock of the polyline and the measuring commands: the angle button alone locks, and a free
// point is projected as well as a snapped one.
TDirectionLock AngleDirectionLock(const TToolState& tools, float length);

// The corner step of the rounded-corner polylines: the corner angle (while the angle action is
// checked, else 0) rounded to whole degrees modulo 90, 90 when that is 0.
float CornerStep(const TToolState& tools);
// Their lock: while the angle button is down, directions at multiples of the corner step, the
// point projected onto the locked direction.
TDirectionLock CornerDirectionLock(const TToolState& tools);
// The double line's lock: 90-degree steps from the base while the angle button is down, the
// point projected; the fixed length while the length button is down.
TDirectionLock DoubleLineDirectionLock(const TToolState& tools, float length);

// The end of the line from (x1, y1) toward (rx, ry) under the lock.
void LockedEnd(const TDirectionLock& lock, float x1, float y1, float rx, float ry, float& x2,
               float& y2);
// The direction a band draws toward a cursor at `angle` degrees under a lock that is Locked, in
// single precision as the bands turn their turtle.
float LockedAngle(const TDirectionLock& lock, float angle);
