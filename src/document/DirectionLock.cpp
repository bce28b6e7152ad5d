// The direction lock shared by the drawing commands, their bands and the measuring commands.
#include "document/DirectionLock.h"

#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"

#include <cmath>

namespace {

// Turns the state of the tool buttons into a TDirectionLock, and a lock plus a raw point or angle
// into the result it permits. The lock builders do no geometry; they pick the base, the step and
// the flags. LockedEnd and LockedAngle then round to the nearest step from the lock alone, without
// looking at the buttons. Nothing is kept between calls.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr float kXLockStep = 15;

} // namespace

float WorldOfPaper(float paper, const TScaleCanvas& sc) {
    // A scale of zero or below counts as 1, which keeps the division defined; a paper length of
    // 100 at scale 2 gives 50.
    const float scale = sc.Layers().CurrentScale > 0 ? sc.Layers().CurrentScale : 1.0f;
    return paper / scale;
}

float FixedWorldLength(const TToolState& tools, const TScaleCanvas& sc) {
    return WorldOfPaper(tools.FixedLength, sc);
}

TDirectionLock LineDirectionLock(const TToolState& t, float length, bool projection) {
    TDirectionLock lock;
    lock.Base = t.SetAngleButton.Checked ? t.BaseAngle : 0;
    if (t.XButton.Down) {
        lock.Locked = true;
        lock.Step = kXLockStep;
        // With base 10, a raw angle of 24 gives k = 1 and so 15, where base 0 would give 30.
        lock.StepsFromBase = false;
    } else if (t.SetAngleButton.Down && t.AngleStep > 0) {
        lock.Locked = true;
        lock.Step = t.AngleStep;
    }
    lock.Projection = projection;
    lock.FixedLength = t.SetLengthButton.Down;
    lock.Length = length;
    return lock;
}

TDirectionLock AngleDirectionLock(const TToolState& t, float length) {
    TDirectionLock lock;
    // LockedEnd divides by Step, so a step of zero or below must leave the lock open.
    lock.Locked = t.SetAngleButton.Down && t.AngleStep > 0;
    lock.Base = t.SetAngleButton.Checked ? t.BaseAngle : 0;
    lock.Step = t.AngleStep;
    lock.Projection = true;
    lock.FixedLength = t.SetLengthButton.Down;
    lock.Length = length;
    return lock;
}

float CornerStep(const TToolState& t) {
    const double angle = t.SetAngleButton.Checked ? t.CornerAngle : 0;
    // An angle of 120 leaves 30, while 90 leaves 0 and so becomes 90 below, which keeps the step
    // usable as a divisor.
    const double step = std::floor(std::fmod(angle, 90.0) + 0.5);
    return std::fabs(step) < 1e-6 ? 90.0f : static_cast<float>(step);
}

TDirectionLock CornerDirectionLock(const TToolState& t) {
    TDirectionLock lock;
    lock.Locked = t.SetAngleButton.Down;
    lock.Step = CornerStep(t);
    lock.Base = lock.Step; // the nearest multiple of the step
    lock.Projection = true;
    return lock;
}

TDirectionLock DoubleLineDirectionLock(const TToolState& t, float length) {
    TDirectionLock lock;
    lock.Locked = t.SetAngleButton.Down;
    lock.Base = t.SetAngleButton.Checked ? t.BaseAngle : 0;
    lock.Step = 90;
    lock.Projection = true;
    lock.FixedLength = t.SetLengthButton.Down;
    lock.Length = length;
    return lock;
}

void LockedEnd(const TDirectionLock& lock, float x1, float y1, float rx, float ry, float& x2,
               float& y2) {
    const double a = SegmentAngle(x1, y1, rx, ry);
    if (!lock.Locked) {
        if (lock.FixedLength) {
            x2 = static_cast<float>(x1 + lock.Length * std::cos(a * kDegree));
            y2 = static_cast<float>(y1 + lock.Length * std::sin(a * kDegree));
        } else {
            x2 = rx;
            y2 = ry;
        }
        return;
    }
    // With base 0 and step 30, a raw angle of 50 gives k = 2 and theta 60.
    const double k = std::floor((a - lock.Base) / lock.Step + 0.5);
    const double theta = lock.StepsFromBase ? lock.Base + k * lock.Step : k * lock.Step;
    double d = Distance(x1, y1, rx, ry);
    if (lock.Projection) d *= std::cos((a - theta) * kDegree);
    // Set after the projection, so the fixed length wins over it.
    if (lock.FixedLength) d = lock.Length;
    x2 = static_cast<float>(x1 + d * std::cos(theta * kDegree));
    y2 = static_cast<float>(y1 + d * std::sin(theta * kDegree));
}

float LockedAngle(const TDirectionLock& lock, float angle) {
    // Divides without testing Locked, so the caller must have done so.
    const float k = std::floor((angle - lock.Base) / lock.Step + 0.5f);
    return (lock.StepsFromBase ? lock.Base : 0) + lock.Step * k;
}
