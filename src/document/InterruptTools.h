// The interrupting tools: the zoom window (33), the attribute pick (39), the rulers (40, 42), the
// angle inquiries (41, 43, 44), the grid origin (65) and the range add and subtract (66, 67).
// The frame parks the running command and starts the tool; the tool resumes the command when it
// is done, handing a measured length or angle over through the frame's tool state.
#pragma once

#include "document/CommandEngine.h"

#include <QString>

void ShowZoomClick(TCommandEngine& doc, const TClick& click);
void ShowZoomBack(TCommandEngine& doc);
void GetColorClick(TCommandEngine& doc, const TClick& click);
void GetLengthClick(TCommandEngine& doc, const TClick& click);
void GetLength2Click(TCommandEngine& doc, const TClick& click);
void GetAngleClick(TCommandEngine& doc, const TClick& click);
void GetAngle2Click(TCommandEngine& doc, const TClick& click);
void GetAngle3Click(TCommandEngine& doc, const TClick& click);
void ToolSetGridX0Y0Click(TCommandEngine& doc, const TClick& click);
void ToolSetGridX0Y0Back(TCommandEngine& doc);
void ProcessAreaAddClick(TCommandEngine& doc, const TClick& click);
void ProcessAreaSubClick(TCommandEngine& doc, const TClick& click);

// A measured length (real size) handed to the command that waits: the value the command takes,
// the button down and the caption "label（value）". Nothing for a value not above 0.
void ApplyMeasuredLength(TCommandEngine& doc, double value);
// A measured angle handed over: the rotation while the rotation tool is enabled, else the base,
// start and end angles.
void ApplyMeasuredAngle(TCommandEngine& doc, double degrees);
// The angle at the corner of two lines on the sides of the clicked points m1 (on a) and m2 (on
// b), 0..360; 0 for parallel lines.
double CornerAngle(const TALine& a, float m1x, float m1y, const TALine& b, float m2x, float m2y);

// Registers the click handlers of the tools.
void RegisterInterruptTools();
