// TLineStyleState: the line type the line-type engine draws world lines in, and the pattern's
// lengths and running phase. The canvas hands it out as canvas.LinePattern()
// (canvas.LinePattern().LineStyle, canvas.LinePattern().Offset).
#pragma once

struct TLineStyleState {
    int LineStyle = 1;
    double Length = 0;
    double Dot = 0;
    double Dash = 0;
    double Space = 0;
    double Offset = 0; // the phase the next styled segment starts at
    double Total = 0;
    int KeepDashPhase = 0; // set: Offset runs on from one line to the next

    double GetTotal() const { return Total; }
    void SetLineStyle(int value) { LineStyle = value; }
    void SetLength(double value) { Length = value; }
    void SetDot(double value) { Dot = value; }
    void SetDash(double value) { Dash = value; }
    void SetSpace(double value) { Space = value; }
    void SetOffset(double value) { Offset = value; }
};
