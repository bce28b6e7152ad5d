// The frame's tool state: the values, locks and toggles every command reads while it runs. One
// plain struct, owned by the frame and reached through ToolState(); the frame's buttons and
// actions show it and write it, commands read it and never a widget. Where the system reads a
// tool button's pressed state and its action's checked state apart, both are kept.
#pragma once

#include "shapes/SnapKind.h"

#include <QString>
#include <array>
#include <initializer_list>

// A tool button and the action it carries: Down is the button's pressed state, Checked the
// action's. Commands read one or the other, as each command says.
struct TToolToggle {
    bool Down = false;
    bool Checked = false;
};

// The range filter: the radio items Area0..Area10 of the range menu.
inline constexpr int kRangeFilterCount = 11;

struct TToolState {
    // --- Values (lengths are real-size millimetres, angles degrees) --------------------------
    int ArrowStyle = 0;                // 0 none, 1 at the start, 2 at the end, 3 both
    int SnapKind = skIntersection;     // one-shot kind of the next search point
    int CopyPictureKind = 0;           // 1: the picture copy makes an enhanced metafile
    int BasePos = 2;                   // anchor 0..8 of new texts, rectangles and boxes
    float FixedLength = 100;           // while SetLengthButton is down
    float FixedWidth = 100;            // radius; width of rectangles and boxes
    float FixedHeight = 100;           // height of rectangles and boxes
    float BaseAngle = 0;               // base of angle-constrained input; angle of new texts
    float CornerAngle = 45;            // angle step of the R-polylines
    float StartAngle = 0;              // of circles, arcs and circle polygons
    float EndAngle = 90;               // of circles, arcs and circle polygons
    float ScaleX = 1;                  // x scale of copies and placements; flatness of circles
    float ScaleY = 1;                  // y scale of copies and placements
    float RotateAngle = 0;             // rotation while SetRotateButton is down
    float DistanceX = 100;             // fixed displacement while SetDisButton is down
    float DistanceY = 100;             //
    float DivisionAngle = 45;          // step of the circle-division search points
    float ChamferA = 3;                // first chamfer leg; corner size of the R-polylines
    float ChamferB = 3;                // second chamfer leg
    float DoubleLineWidth1 = 75;       // offsets of the double line
    float DoubleLineWidth2 = 75;       //
    float AngleStep = 90;              // step while SetAngleButton is down
    float OffsetDistance = 100;        // distance of the offset command
    float PictureScaleX = 0;           // tile scales of pattern pictures painted into polygons
    float PictureScaleY = 0;           //
    bool KeepImageRatio = true;        // placed pictures keep their aspect ratio
    bool VerticalText = false;         // new texts are written vertically
    int PolygonSides = 3;              // sides of regular polygons
    std::array<float, 256> PenWidth{}; // printed pen width per colour index (0.15 each)
    float DotLength = 1.5f;            // of printed line types
    float DashLength = 5.0f;           //
    bool PrintSetupDone = false;
    bool PrintAllDocuments = false;
    int PrintDocumentCount = 0;
    QString NowCommandCaption; // the command label's text before the latest command action
    int NowCommandMode = 0;    // the mode of the latest dispatch; an activated window starts it

    // --- Buttons with their actions -----------------------------------------------------------
    TToolToggle SetLengthButton; // ToolSetLengthAction: the fixed length or size is used
    TToolToggle SetAngleButton;  // ToolSetAngleAction: angle constraint
    TToolToggle SetDisButton;    // ToolSetXYAction: fixed displacement
    TToolToggle SetScaleButton;  // ToolSetScaleAction: scales applied
    TToolToggle SetRotateButton; // ToolSetRotateAction: rotation applied
    TToolToggle XButton;         // ToolSetXButtonAction: x lock (15-degree steps for lines)
    TToolToggle YButton;         // ToolSetYButtonAction: y lock
    TToolToggle SetHantenButton; // ProcessHantenAction: mirror instead of a base point
    TToolToggle RenzokuButton;   // ProcessRenzokuAction: continuous copy and placement

    // Actions without a button of their own that commands read by their check.
    bool RoundChamfer = false;  // ToolSetMenAction ("Ｒ面取り")
    bool TextBold = false;      // ProcessTextBoldAction (MojiBoldButton)
    bool TextItalic = false;    // ProcessTextItalicAction (MojiItalicButton)
    bool TextUnderline = false; // ProcessTextUnderAction (ToolButton33)
    bool TextStrikeOut = false; // ProcessTextStrikeAction: nothing on the frame switches it on

    // The snap buttons SearchButton1..SearchButton5 (index 0 unused) and the grid action.
    std::array<bool, 6> SearchButtonDown{false, true, false, false, false, false};
    bool GridChecked = false; // GetPointAction4

    // The check marks of Area0..Area10; Area0 is checked at the start.
    std::array<bool, kRangeFilterCount> RangeFilterItems{true};
    bool AreaToolButtonDown = false;

    TToolState();

    // SnapKind := kind and the snap buttons to match (one down at a time, none for the grid).
    void SetSnapKind(int kind);
    int GetSnapKind() const { return SnapKind; }
    // BasePos := value, 0 when it lies outside 0..8.
    void SetBasePos(int value);
    // ArrowStyle := value, 0 when it lies outside 0..3.
    void SetArrowStyle(int value);
    // Checks one range filter item (a radio group) and puts AreaToolButton up.
    void SetRangeFilter(int item);
    // The filter a range selection applies: the first checked item among Area1..Area10, else
    // Area0, also when no item is checked at all.
    int ActiveRangeFilter() const;
};

// The tool state in use: the installed one (the frame's), else one kept for the process.
TToolState& ToolState();
// Installs `tools` (not owned; nullptr goes back to the process's own) and returns the previous.
TToolState* SetToolState(TToolState* tools);

// Installs a tool state for the lifetime of this object (the frame, and tests).
class TToolStateInstaller {
  public:
    explicit TToolStateInstaller(TToolState& tools) : previous_(SetToolState(&tools)) {}
    ~TToolStateInstaller() { SetToolState(previous_); }
    TToolStateInstaller(const TToolStateInstaller&) = delete;
    TToolStateInstaller& operator=(const TToolStateInstaller&) = delete;

  private:
    TToolState* previous_;
};

// --- Texts the frame shows for the tool state ------------------------------------------------

// A tool value in a caption: rounded to 5 significant digits, three decimals ("100.000",
// "0.400"), scientific when the integer part has more than 5 digits.
QString ValueText(double value);
// The same with 6 significant digits, for scales.
QString ScaleValueText(double value);
// name（v1,v2...）: a caption with values, in full-width parentheses.
QString ValueCaption(const QString& name, std::initializer_list<QString> values);
// The glyph of an anchor (the caption of SetMojiBasePosButton): "┌" for 0 ... "┼" for 8.
QString BasePosGlyph(int value);
// The text of Label1 for an arrow style: "線", "＜", "＞", "<－>".
QString ArrowStyleText(int style);
// The caption of a range filter item Area0..Area10.
QString RangeFilterCaption(int item);
// The caption of AreaToolButton for an item: "範囲" and the first 12 bytes of the item's
// caption in its Shift-JIS form, a double-byte character that the cut would split left out.
QString RangeFilterButtonCaption(int item);
