// The line command (mode 16: a line between two clicks) and the centre-line command (mode 18: the
// first click is the middle, the second one end), with their shared back-step, and the direction
// lock they share with the polyline: angle steps from a base, the X lock's 15-degree steps, the
// fixed length, and the projection of a snapped end onto the locked direction.
#pragma once

#include "document/CommandEngine.h"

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

// The end of the line from (x1, y1) toward (rx, ry) under the lock.
void LockedEnd(const TDirectionLock& lock, float x1, float y1, float rx, float ry, float& x2,
               float& y2);
// The fixed length of the tool state in world millimetres (the real length over the current
// group's scale).
float FixedWorldLength(const TScaleCanvas& sc);
// The lock of the line commands from the tool state: the X lock (15 degrees) wins over the angle
// lock, the base counts only while the angle action is checked.
TDirectionLock LineDirectionLock(const TScaleCanvas& sc, bool projection);

void AddLineClick(TCommandEngine& doc, const TClick& click);
void AddCLineClick(TCommandEngine& doc, const TClick& click);
// Back-step of both: after a commit it takes back the lines that commit added and waits for a
// new second point; at the second point it drops the first one.
void AddLineBack(TCommandEngine& doc);
