// TASenData: one line-deformation pattern of a pattern file (".dat": CP932 comma text, numbered
// patterns after separator rows), and the operations that lay it into a drawing: along one line
// from a base point, between two lines, fitted onto one line, and the reference and raw lines the
// line-deformation command shows while it waits. Headless: it works on the canvas it is given and
// asks the user only for the text of a "20000" row, through the platform's questions. Every
// operation changes the rows in place, so an object serves one operation, the pattern picker's
// preview (DrawPreview) included.
#pragma once

#include "engine/ScaleCanvas.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The most data rows a pattern holds; later rows are ignored.
inline constexpr int kSenDataRows = 60;
// Colours that mark a row: a text, and a line drawn only in the preview.
inline constexpr int kSenTextColor = 10000;
inline constexpr int kSenPreviewColor = 30000;
// The code of a text row whose text is asked for at every application.
inline constexpr int kSenAskedText = 20000;

// One row of a pattern, in pattern coordinates.
struct TSenData {
    enum : TByte { KindLine = 0, KindArc = 1, KindText = 2, KindPreviewLine = 3 };
    TByte Kind = KindLine;
    std::string Code1, Code2; // how each point is tied to the indicated lines
    // Line: the two ends. Arc: centre (X1, Y1), start angle X2 and end angle Y2 in degrees.
    // Text: base point (X1, Y1) and direction point (X2, Y2).
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int Color = 0;    // kSenTextColor marks a text, kSenPreviewColor a preview-only line
    int LineType = 0; // texts: anchor digit x 100 + text kind, + 1000 for vertical writing
    int Layer = 0;
    std::string Text; // a text row's text; "e" marks an arc
    float Value = 0;  // an arc's radius
};

// The codes of a code field: the first three characters of the trimmed field as a whole number
// (anything else counts as 0); the point code is that modulo 100; the five-character code reads
// five characters the same way.
int FullCode(std::string_view field);
int PointCode(std::string_view field);
int FiveCharCode(std::string_view field);

// Which rule fills in a row's missing colour, line type and layer.
enum class TSenFill : unsigned char {
    Preview,      // "1xx" rows: colour 15, line type 1, layer 0
    Guide,        // guide lines and the fitted application: "1xx" rows take the line's
    PatternLines, // the raw lines: no "1xx" rule
    Apply,        // the one- and two-line applications: "1xx" (and "2xx") rows take a line's
};

// A text row as the canvas adds it: its box's bottom-left corner and the kind's sizes.
struct TSenTextShape {
    std::string Body;
    int Anchor = 2, Kind = 1, Color = 0, Vertical = 0;
    float Width = 0, Height = 0, Spacing = 0, Angle = 0, X = 0, Y = 0;
};

// How reading the file went.
enum class TSenLoad : unsigned char { Loaded, NoFileName, Unreadable };

class TASenData {
  public:
    // Stores the three and loads the pattern at once.
    TASenData(TScaleCanvas& canvas, std::string fileName, int patternNo);

    std::string FileName;
    int PatternNo = 0;
    TScaleCanvas* Canvas = nullptr; // not owned
    int RowCount = 0;
    float PreviewScale = 1.0f;
    int LineCount = 0; // 0 fitted onto one line, 1 along one line from a base point, 2 between two
    std::string PatternName;
    std::array<TSenData, kSenDataRows> Rows;
    TSenLoad LoadResult = TSenLoad::Loaded;

    // An empty name shows "ファイル名が不正、" / "または指定されていません" and loads nothing; a
    // file that cannot be read loads nothing and is told by LoadResult (the caller shows the
    // message). True when the pattern was found.
    bool LoadFile(const std::string& fileName);
    // The index of the first line after the number-th separator row, or 0 when there is none.
    static int FindPatternStart(const std::vector<std::string>& list, int number);
    // One line split into a row (kind not set).
    TSenData ParseRow(const std::vector<std::string>& list, int index) const;
    // False (no rows) when the pattern has no separator row.
    bool ReadPattern(const std::vector<std::string>& list, int number);

    // Fills in a row's colour, line type and layer by the rule; line1 and line2 are the indicated
    // lines where the rule takes their attributes.
    void FillAttributes(TSenData& row, TSenFill rule, const TALine* line1,
                        const TALine* line2 = nullptr) const;
    // The text of a text row at (x, y) and the angle, sizes multiplied by scale; false when it
    // measures no width.
    bool TextShapeOf(const TSenData& row, float x, float y, float angle, float scale,
                     TSenTextShape& out) const;

    // The pattern drawn into the canvas at PreviewScale as real shapes (the pattern picker's
    // preview); false when the pattern has no rows. A text of no width ends the drawing.
    bool DrawPreview();

    // The applications. Results: 0 nothing laid (empty pattern, parallel lines), 1 a text of no
    // width (nothing added), else 10 when a first point was tied to a line's start plus 20 when a
    // second point was tied to a line's end. The lines are the drawing's own records; their ends
    // may be exchanged. What they add to the drawing is selected.
    int ApplyToLine(TALine& line, float pickX, float pickY, float baseX, float baseY, float sx,
                    float sy);
    int ApplyBetweenLines(TALine& line1, TALine& line2, float pick1X, float pick1Y, float pick2X,
                          float pick2Y, float sx, float sy);
    // The reference lines into the line work buffer (10 and/or 20 as they were met); the angle of
    // the line ordered by x, degrees.
    int AddGuideLines(TALine line, float& angle);
    // The pattern fitted onto the line from its end nearer (x, y); 10 when a reference row was
    // met, else 0. A reference row runs to the line's far end whatever the drawing scale.
    int AddFittedToLine(TALine line, float x, float y);
    // The line rows unchanged into the line work buffer; 0 for an empty pattern, else 1.
    int AddPatternLines();

  private:
    // Adds a text row to the text work buffer; false when it measures no width.
    bool AddTextRow(TSenData& row, float angle);
    // A "20000" row's text asked of the user; Cancel gives an empty text.
    static void AskText(TSenData& row);
};
