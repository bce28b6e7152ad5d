// Geometry kernel: point and arc transforms. Moving, scaling, rotating and mirroring points in
// place, the point of an elliptic arc at an angle, mirroring an arc, refitting an ellipse after
// an uneven scaling, and the normalisation of an arc's angles when it is stored.
#pragma once

#include "engine/ShapeRecords.h"

// The cosine and sine of an angle in radians, as std::cos and std::sin give them. The last
// angle asked on a thread is remembered: the texts of a drawing share a few angles, and every
// text's layout asks for its angle several times.
struct TCosSin {
    double Cos, Sin;
};
TCosSin CosSinOf(double radians);

// Angles in degrees, counter-clockwise.
void RotatePoint(float& x, float& y, float cx, float cy, double angle);
void RotatePointD(double& x, double& y, double cx, double cy, double angle);
void MovePoint(float& x, float& y, float dx, float dy);
void ScalePoint(float& x, float& y, float sx, float sy);
void ScalePointAbout(float& x, float& y, float cx, float cy, float sx, float sy);
// The mirror image of (px, py) in the axis line.
void MirrorPoint(const TALine& axis, float& x, float& y, float px, float py);
// The point of the ellipse at its own parameter angle, in the frame turned by the tilt.
void PointOnArc(float& x, float& y, float cx, float cy, float r, float flatness, double angle,
                double tilt);
// The same with the angle and the tilt already in radians (the kernel's outline walks).
void PointOnArcRadians(float& x, float& y, float cx, float cy, float r, float flatness,
                       long double angle, long double tilt);
// Writes X, Y, R, Flatness, SA, EA, TA, SX, SY, EX, EY of out; other fields are left alone.
// arc and out may be the same record.
void MirrorArc(const TAArc& arc, const TALine& axis, TAArc& out);
// The ellipse (semi-axes a2, b2, tilt2, angles start2..end2) carrying the arc scaled by sx, sy.
void ScaleEllipse(float a, float b, float start, float end, float tilt, float sx, float sy,
                  float& a2, float& b2, float& start2, float& end2, float& tilt2);
// The angles of an arc as it is stored: EA raised by 360 until it exceeds SA, then SA, EA and
// TA reduced modulo 360 keeping their sign, and the start and end points computed from them.
// An arc with a non-finite angle is left unchanged and false is returned.
bool NormalizeArc(TAArc& arc);
