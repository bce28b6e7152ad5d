// TFloatPoint and TFloatRect: the single-precision point and rectangle the document settings,
// the print settings and the text boxes keep, in world millimetres.
#pragma once

struct TFloatRect {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct TFloatPoint {
    float X = 0, Y = 0;
};
