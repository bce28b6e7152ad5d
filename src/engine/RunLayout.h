// The walk of one run of plain text, shared by the text renderers of every target: each
// character's place along the run's angle, its advance and its size, with "^u" and "^d" drawing
// the next single-byte character at half size, raised or on the baseline.
#pragma once

#include "engine/Transforms.h"
#include "platform/Cp932.h"

#include <cmath>
#include <numbers>
#include <string_view>

// Calls draw(character, x, y, advance, height) for each character of run from the base point
// (x, y) on, width being a double-byte character's advance and spacing the gap after each one.
// upwardY: world y grows upwards (the view's DirY), so the angle turns counter-clockwise.
template <class Draw>
void WalkRun(std::string_view run, double x, double y, double width, double height, double spacing,
             double angle, bool upwardY, Draw&& draw) {
    const double theta = angle * std::numbers::pi / 180.0;
    const TCosSin turn = CosSinOf(theta);
    const double stepX = turn.Cos, stepY = upwardY ? turn.Sin : -turn.Sin;
    double dx = 0, cy = y;
    int marker = 0; // 1 after "^", 2 after "^u", 3 after "^d"
    for (size_t i = 0; i < run.size();) {
        const bool lead = IsLeadByte(static_cast<unsigned char>(run[i]));
        const size_t length = lead && i + 1 < run.size() ? 2 : 1;
        const std::string_view character = run.substr(i, length);
        i += length;
        double advance = width, factor = 1, raise = 0;
        if (lead) {
            marker = 0;
        } else {
            const char c = character[0];
            // A "^" after a marker starts a new marker rather than being drawn, as the box's
            // measure takes it: what is drawn never reaches beyond the box.
            if (c == '^' && marker != 1) {
                marker = 1;
                continue;
            }
            if ((c == 'u' || c == 'd') && marker == 1) {
                marker = c == 'u' ? 2 : 3;
                continue;
            }
            advance = width / 2.0;
            if (marker == 2) {
                factor = 0.5;
                raise = height / 2.0;
            } else {
                if (marker == 3) factor = 0.5;
                marker = 0;
            }
        }
        float px = static_cast<float>(x + dx), py = static_cast<float>(cy + raise);
        if (marker == 2) {
            RotatePoint(px, py, static_cast<float>(x + dx), static_cast<float>(cy), float(angle));
            marker = 0;
        }
        draw(character, px, py, advance, height * factor);
        dx += stepX * (advance + spacing);
        cy += stepY * (advance + spacing);
    }
}
