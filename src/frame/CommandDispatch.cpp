// The dispatch table of the command actions and the steps every dispatch runs around a row.
#include "frame/CommandDispatch.h"

#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"
#include "frame/StepRouting.h"

#include <cmath>

namespace {

// --- Names of the controls the rows touch -----------------------------------------------------

constexpr TControlName kLength = Control::ToolSetLengthAction;
// The length, angle and scale controls are shared by commands that mean different things by them:
// the length control reads 半径 for a circle, 幅,高 for a rectangle and 面取り for a chamfer. Rows may
// recaption them freely because ResetToolUI brings the plain captions back at the next start.
constexpr TControlName kAngle = Control::ToolSetAngleAction;
constexpr TControlName kScale = Control::ToolSetScaleAction;
constexpr TControlName kRotate = Control::ToolSetRotateAction;
constexpr TControlName kX = Control::ToolSetXButtonAction;
constexpr TControlName kY = Control::ToolSetYButtonAction;
constexpr TControlName kDistance = Control::ToolSetXYAction;
constexpr TControlName kBasePos = Control::ToolSetBasePosAction;
constexpr TControlName kHanten = Control::ProcessHantenAction;
constexpr TControlName kRenzoku = Control::ProcessRenzokuAction;
constexpr TControlName kRotate90 = Control::SetRotate90Button;
// The arrow style has no action of its own here; its control is Label1, whose caption ResetToolUI
// sets to the text of style 0.
constexpr TControlName kArrowStyle = Control::Label1;
constexpr TControlName kQuit = Control::ProcessQuitAction;
constexpr TControlName kReArea = Control::ReAreaButton;
constexpr TControlName kEnter = Control::ENTButton;
constexpr TControlName kUndo = Control::UndoAction;
constexpr TControlName kCommandLabel = Control::NowCommandText;
// Kept as plain UTF-8 text because set-up steps carry a char pointer; ApplyStep turns it into a
// QString.
constexpr const char* kFlatness = "扁平率";
constexpr const char* kFlatnessHint = "扁平率|【道具】扁平率Y/Xを決める。";

// A length below this counts as not set, so a float that is only nearly 0 still makes the frame
// ask for a value.
constexpr float kPresetEpsilon = 0.000001f;
constexpr float kPaperMargin = 3; // millimetres around the paper of the zoom window's whole view

// --- Set-up steps -----------------------------------------------------------------------------

using S = TSetUpStep;
// Carried out through EnableAction, so a control that is itself the action of a command without a
// click handler stays disabled. The other steps set their control state directly.
S En(TControlName control) {
    return {S::Enable, control.Name()};
}
S Dis(TControlName control) {
    return {S::Disable, control.Name()};
}
S Show(TControlName control) {
    return {S::Show, control.Name()};
}
S Down(TControlName button) {
    return {S::Down, button.Name()};
}
S Caption(TControlName control, const char* text) {
    return {S::Caption, control.Name(), text};
}
S Hint(TControlName control, const char* text) {
    return {S::Hint, control.Name(), text};
}
// The step holds a pointer to a member, not to a toggle, so the static table can be built without
// touching the tool state; ApplyStep looks the toggle up when the row runs. Press and Release
// change only Down, whereas Check and Uncheck go through SetChecked and change Down as well.
S Press(TToolToggle TToolState::*toggle) {
    return {S::Press, nullptr, nullptr, toggle};
}
S Release(TToolToggle TToolState::*toggle) {
    return {S::Release, nullptr, nullptr, toggle};
}
S Check(TToolToggle TToolState::*toggle) {
    return {S::Check, nullptr, nullptr, toggle};
}
S Uncheck(TToolToggle TToolState::*toggle) {
    return {S::Uncheck, nullptr, nullptr, toggle};
}
// One step for the four controls of a command that works on a range: ApplyStep shows the Enter and
// the range-again buttons and enables the range tool button and its menu. ResetToolUI takes all
// four back.
S Range() {
    return {S::RangeGroup};
}
S NoTransforms() {
    return {S::NoTransforms};
}
// The function runs at its place in the step list, so a row puts it after the steps whose result
// it refines, such as a plain caption it replaces with one that holds values.
S Call(TSetUpFunction f) {
    return {S::Call, nullptr, nullptr, nullptr, f};
}

// An action's check; the button that carries the action follows it, as a linked button does,
// while pressing the button alone leaves the check as it is.
void SetChecked(TToolToggle& toggle, bool checked) {
    // Both fields are written even when the check does not change, so a button that was only
    // pressed comes back in line with its action.
    toggle.Checked = checked;
    toggle.Down = checked;
}

// --- Set-up functions of single rows ------------------------------------------------------------

void ShowScales(TFrameContext& f, TCommandEngine&) {
    const TToolState& t = ToolState();
    f.Controls.SetCaption(kScale, ValueCaption(QStringLiteral("倍率"), {ScaleValueText(t.ScaleX),
                                                                        ScaleValueText(t.ScaleY)}));
}

// Neither ResetToolUI nor the command start of a row touches this flag, so the horizontal row has
// to clear it itself; otherwise text started after the vertical command would stay vertical.
void SetHorizontalText(TFrameContext&, TCommandEngine&) {
    ToolState().VerticalText = false;
}
void SetVerticalText(TFrameContext&, TCommandEngine&) {
    ToolState().VerticalText = true;
}

// A text command keeps a start angle other than 0 as its fixed angle.
void ShowTextAngle(TFrameContext& f, TCommandEngine&) {
    TToolState& t = ToolState();
    // At 0 nothing is shown, and the plain caption and the released button that ResetToolUI left
    // stand.
    if (t.StartAngle == 0) return;
    f.Controls.SetCaption(kAngle, ValueCaption(QStringLiteral("角度"), {ValueText(t.StartAngle)}));
    SetChecked(t.SetAngleButton, true);
}

void SetRotation90(TFrameContext&, TCommandEngine&) {
    // Goes with the caption 回転（90） in the polygon row, which is a fixed text; change the two
    // together.
    ToolState().RotateAngle = 90;
}

void ShowPolygonSides(TFrameContext& f, TCommandEngine&) {
    f.Controls.SetCaption(
        kAngle, ValueCaption(QStringLiteral("辺数"), {QString::number(ToolState().PolygonSides)}));
}

// The offset command takes the drawing's offset distance, or asks for one when the frame has
// none.
void PresetOffset(TFrameContext& f, TCommandEngine& doc) {
    TToolState& t = ToolState();
    // The tool state's distance only decides whether to ask. Nothing is captioned or checked on
    // this path, since there is no value to show yet.
    if (std::fabs(t.OffsetDistance) < kPresetEpsilon) {
        f.Services.OpenLengthEntry();
        return;
    }
    // The drawing's value replaces the frame's: with 5 in the tool state and 10 in the drawing's
    // settings, the command starts with 10 and its caption shows 10.
    t.OffsetDistance = doc.SC.DocumentSettings().OffsetDistance;
    SetChecked(t.SetLengthButton, true);
    f.Controls.SetCaption(kLength,
                          ValueCaption(QStringLiteral("ｵﾌｾｯﾄ"), {ValueText(t.OffsetDistance)}));
}

// The chamfer commands take the window's last legs, at the current scale, or ask for them.
void PresetChamfer(TFrameContext& f, TCommandEngine& doc) {
    TToolState& t = ToolState();
    // Only the first leg is tested; a 0 there means the window has no legs to offer, and the row's
    // plain 面取り caption stays while the entry is opened.
    if (doc.ChamferA == 0) {
        f.Services.OpenLengthEntry();
        return;
    }
    // The window keeps the legs free of the scale and the tool state gets them multiplied: a leg
    // of 2 at a current scale of 50 becomes 100. The window's own values are left alone, so a
    // later start at another scale works from the same 2.
    t.ChamferA = doc.ChamferA * doc.SC.Layers().CurrentScale;
    t.ChamferB = doc.ChamferB * doc.SC.Layers().CurrentScale;
    SetChecked(t.SetLengthButton, true);
    f.Controls.SetCaption(kLength, ValueCaption(QStringLiteral("面取り"),
                                                {ValueText(t.ChamferA), ValueText(t.ChamferB)}));
}

void SetCornerAngle45(TFrameContext&, TCommandEngine&) {
    // Goes with the fixed caption 角度（45） in the chamfered polyline rows; change the two together.
    ToolState().CornerAngle = 45;
}

void ShowDoubleLineWidths(TFrameContext& f, TCommandEngine&) {
    const TToolState& t = ToolState();
    f.Controls.SetCaption(
        kDistance, ValueCaption(QStringLiteral("ｵﾌｾｯﾄ"),
                                {ValueText(t.DoubleLineWidth1), ValueText(t.DoubleLineWidth2)}));
}

void AskDoubleLineWidths(TFrameContext& f, TCommandEngine&) {
    // Runs after ShowDoubleLineWidths in its row, so the caption already shows the present widths
    // when the entry opens. Only the first width decides.
    if (ToolState().DoubleLineWidth1 < kPresetEpsilon) f.Services.OpenDistanceEntry();
}

// A file choice shows as a picture when there is one and it can be read, else as a colour.
void ApplyBrushFiles(TFrameContext& f, const std::string& chosen, TBrushChoice picture,
                     TBrushChoice colour) {
    // A file in chosen takes precedence over the current file, which is looked at only when chosen
    // is empty. The caller passes the pair of choices that fits its brush, so this function does
    // not need to know which brush it serves.
    const TBrushFiles files = f.Services.BrushFiles();
    if (!chosen.empty()) {
        f.Services.ApplyBrushChoice(picture);
    } else if (!files.CurrentFile.empty()) {
        if (f.Services.PictureSizeKnown(files.CurrentFile)) f.Services.ApplyBrushChoice(picture);
    } else {
        f.Services.ApplyBrushChoice(colour);
    }
}

void ApplyPatternBrush(TFrameContext& f, TCommandEngine&) {
    ApplyBrushFiles(f, f.Services.BrushFiles().PatternFile, TBrushChoice::Pattern,
                    TBrushChoice::Color);
}

void ApplyPartBrush(TFrameContext& f, TCommandEngine&) {
    // The same steps as for the pattern brush but with the part file, and with PartColor as the
    // fallback, so that the two brushes keep separate choices.
    ApplyBrushFiles(f, f.Services.BrushFiles().PartFile, TBrushChoice::Part,
                    TBrushChoice::PartColor);
}

void ApplyColourBrush(TFrameContext& f, TCommandEngine&) {
    f.Services.ApplyBrushChoice(TBrushChoice::Color);
}

void PresetPictureScales(TFrameContext& f, TCommandEngine&) {
    TToolState& t = ToolState();
    // Set at each start of the command, so scales entered during an earlier run are not carried
    // over. These are the picture scales; ScaleX and ScaleY, which ShowScales displays, stay as
    // they are.
    t.PictureScaleX = t.PictureScaleY = 0.4f;
    f.Controls.SetCaption(kScale,
                          ValueCaption(QStringLiteral("倍率"),
                                       {ValueText(t.PictureScaleX), ValueText(t.PictureScaleY)}));
}

void SetMetafileCopy(TFrameContext&, TCommandEngine&) {
    // Its row is a tool row, and RunTool applies the set-up before it starts the command, so the
    // kind is already in place when the command begins.
    ToolState().CopyPictureKind = 1;
}

// --- The table ----------------------------------------------------------------------------------

using K = TDispatchKind;
using T = TToolState;

// The mode of a row whose action is a command's own: the command list's row that names the
// action gives it.
constexpr int kOwnRow = -1;

int ModeOfAction(std::span<const TCommandRow> commands, const char* action) {
    // Rows of the command list without an action are skipped, since a string_view must not be made
    // from a null pointer. If an action is listed twice, the first row's mode counts.
    for (const TCommandRow& row : commands)
        if (row.Action && std::string_view(row.Action) == action) return row.Mode;
    return kOwnRow; // no command names it: the command table test reports the row
}

bool HasRowFor(const std::vector<TDispatchRow>& rows, const char* action) {
    // Compares the main action only; a name that a row carries just as its second action does not
    // count as having a row.
    for (const TDispatchRow& row : rows)
        if (std::string_view(row.Action) == action) return true;
    return false;
}

// The rows of the interrupting tools, of the second actions and of the commands whose start
// prepares the tool bars or differs from the plain start; every other command's action gets the
// plain start from its row (DispatchRowsOf).
std::vector<TDispatchRow> SetUpRows() {
    // Shared by circles and arcs, which differ in one control: the arc rows pass true and get the
    // 90-degree rotation button too. The scale control stands for the flatness here, so both its
    // caption and its hint are replaced.
    const auto circleSetUp = [](bool rotate90) {
        std::vector<S> steps = {En(kLength),
                                En(kAngle),
                                En(kScale),
                                Caption(kScale, kFlatness),
                                Hint(kScale, kFlatnessHint),
                                En(kRotate)};
        if (rotate90) steps.push_back(En(kRotate90));
        steps.push_back(Caption(kLength, "半径"));
        return steps;
    };
    // Copy, move and cut-copy place their shapes alike; cut-copy has no command-bar button of its
    // own, so copy's stays up for it.
    const std::vector<S> placementSetUp = {En(kX), En(kY), En(kHanten), Range(), NoTransforms()};
    // Clears the angle lock in case a line command is started with it on. The step of 90 degrees
    // is not set here but by the last field of the line rows, because it must be in place before
    // the command starts.
    const auto lineSetUp = [] {
        return std::vector<S>{En(kX),
                              En(kAngle),
                              En(kLength),
                              En(kArrowStyle),
                              Release(&T::SetAngleButton),
                              Uncheck(&T::SetAngleButton),
                              Caption(kAngle, "角度")};
    };
    // ShowTextAngle follows the enabling step and, for a start angle such as 30, puts the value in
    // the caption and checks the lock.
    const std::vector<S> textSetUp = {En(kAngle), Call(ShowTextAngle), En(kBasePos)};
    // The plain 面取り caption comes before PresetChamfer, which overwrites it with the legs when the
    // window has some and leaves it when it has to ask. Quit is shown but disabled, so the button
    // is visible from the start without being usable yet.
    const std::vector<S> rPolylineSetUp = {En(kAngle),
                                           Call(SetCornerAngle45),
                                           Press(&T::SetAngleButton),
                                           Check(&T::SetAngleButton),
                                           Caption(kAngle, "角度（45）"),
                                           En(kLength),
                                           Caption(kLength, "面取り"),
                                           Call(PresetChamfer),
                                           Show(kQuit),
                                           Dis(kQuit)};
    // Takes the first list by value and appends to that copy. It lets the two text rows set their
    // direction before the shared steps without changing textSetUp.
    const auto concat = [](std::vector<S> a, const std::vector<S>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // clang-format off
    std::vector<TDispatchRow> rows = {
        {"ShowZoomAction", nullptr, cmShowZoom, K::ZoomWindow, "", {}},
        {"ProcessAreaAddAction", nullptr, cmProcessAreaAdd, K::AreaTool, "", {}},
        {"ProcessAreaSubAction", nullptr, cmProcessAreaSub, K::AreaTool, "", {}},
        {"GetColorAction", nullptr, cmGetColor, K::Tool, "", {}},
        {"GetAngleAction", nullptr, cmGetAngle, K::Tool, "", {}},
        {"GetLengthAction", nullptr, cmGetLength, K::Tool, "", {}},
        {"GetAngleAction2", nullptr, cmGetAngle2, K::Tool, "", {}},
        {"GetAngleAction3", nullptr, cmGetAngle3, K::Tool, "", {}},
        {"GetLengthAction2", nullptr, cmGetLength2, K::Tool, "", {}},
        {"GetAreaAction", nullptr, kOwnRow, K::Start, "UDB", {En(kAngle), En(kLength), Show(kQuit), Dis(kQuit)}},
        {"GetSumLengthAction", nullptr, kOwnRow, K::Start, "UDB", {En(kAngle), En(kLength), Show(kQuit), Dis(kQuit)}},
        {"ToolSetGridX0Y0Action", nullptr, cmToolSetGridX0Y0, K::Tool, "", {}},
        {"AddLineAction", nullptr, kOwnRow, K::Start, "UDB", lineSetUp(), false, 90},
        {"AddCLineAction", nullptr, kOwnRow, K::Start, "UD", lineSetUp(), false, 90},
        {"AddVHLineAction", nullptr, cmAddLine, K::VHLine, "UDB", {}},
        {"AddShapeAction", nullptr, kOwnRow, K::Start, "UDB",
         {Dis(Control::GetColorAction), En(kRotate), En(kRotate90), En(kRenzoku),
          Check(&T::RenzokuButton), Press(&T::RenzokuButton), En(kScale), Check(&T::SetScaleButton),
          Press(&T::SetScaleButton), Call(ShowScales)}},
        {"AddImageAction", nullptr, kOwnRow, K::Start, "UDB", {Dis(Control::GetColorAction)}},
        {"ProcessSetNameAction", nullptr, kOwnRow, K::Start, "UDB", {Range()}},
        {"GetSumTextAction", nullptr, kOwnRow, K::Start, "UDB", {Show(kEnter), NoTransforms(), En(kBasePos)}},
        {"ProcessCopyAction", nullptr, kOwnRow, K::Start, "UDB", placementSetUp},
        {"ProcessCutCopyAction", nullptr, kOwnRow, K::Start, "UDB", placementSetUp},
        {"ProcessMoveAction", nullptr, kOwnRow, K::Start, "UDB", placementSetUp},
        {"ProcessParameAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kX), En(kY), Show(kEnter), NoTransforms(), En(Control::AreaToolButton),
          En(Control::AreaSelectMenu)}},
        {"AddTextAction", nullptr, kOwnRow, K::Start, "UDB",
         concat({Call(SetHorizontalText)}, textSetUp)},
        {"AddTextTateAction", nullptr, cmAddText, K::Start, "UDB", concat({Call(SetVerticalText)}, textSetUp)},
        {"ProcessTextEditAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kAngle), En(kBasePos), En(kX), En(kY)}},
        {"AddRectangleAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kAngle), En(kLength), Caption(kLength, "幅,高"), En(kBasePos)}},
        {"AddTakakuAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kLength), En(kScale), Caption(kScale, kFlatness),
          Hint(kScale, kFlatnessHint), En(kRotate), Check(&T::SetRotateButton),
          Caption(kRotate, "回転（90）"), Call(SetRotation90), Caption(kLength, "半径"), En(kAngle),
          Hint(kAngle, "辺数|【道具】辺数を決める。"), Call(ShowPolygonSides)}},
        {"AddCircleAction", nullptr, kOwnRow, K::Start, "UDB", circleSetUp(false)},
        {"AddOffsetLineAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kLength), Caption(kLength, "ｵﾌｾｯﾄ"), Call(PresetOffset)}},
        {"ProcessElasticAction", nullptr, kOwnRow, K::Start, "UD", {}},
        {"ProcessMentoriAction", nullptr, kOwnRow, K::Start, "DB",
         {En(kLength), Caption(kLength, "面取り"), Call(PresetChamfer)}},
        {"AddMenPolyLineAction", nullptr, kOwnRow, K::Start, "UDB", rPolylineSetUp},
        {"AddMenPolyLineAction2", nullptr, kOwnRow, K::Start, "UDB", rPolylineSetUp},
        {"AddPolyLineAction", nullptr, kOwnRow, K::PolyLine, "UDB", {}},
        {"AddPointAction", nullptr, kOwnRow, K::Start, "UDB", {}, true},
        {"AddArcAction", nullptr, kOwnRow, K::Start, "UDB", circleSetUp(true)},
        {"ProcessChangeAction", nullptr, kOwnRow, K::Start, "UDB", {Range()}},
        {"ProcessKillAction", nullptr, kOwnRow, K::Start, "UDB", {Range()}},
        {"ProcessP2LAction", nullptr, kOwnRow, K::Start, "UDB", {Range()}},
        {"FileSaveZukeiAction", nullptr, kOwnRow, K::Start, "UDB", {En(kScale), En(kRotate), Show(kEnter)}},
        {"EditCopy1", nullptr, kOwnRow, K::Tool, "UDB", {Call(SetMetafileCopy)}},
        {"EditCopyTextAction", nullptr, kOwnRow, K::Start, "UDB", {Show(kEnter), Show(kReArea)}},
        {"EditPaste1", nullptr, kOwnRow, K::Start, "UDB",
         {Down(Control::ComPaste2Button), Show(kReArea), En(kScale), En(kRotate), En(kRotate90)}},
        {"FilePrintAction", "FileAllPrintAction", kOwnRow, K::Print, "UDB", {}},
        {"ProcessPropertyChangeAction", nullptr, kOwnRow, K::Start, "UD", {}},
        {"AddDoubleLineAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kAngle), En(kLength), En(Control::ToolSetOffsetAction), En(kDistance),
          Call(ShowDoubleLineWidths), Press(&T::SetDisButton), Call(AskDoubleLineWidths), Show(kQuit),
          Dis(kQuit)}},
        {"ProcessSenHenkeiAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kScale), Check(&T::SetScaleButton), Press(&T::SetScaleButton), Call(ShowScales)}},
        {"AddSunpouAction", nullptr, kOwnRow, K::Start, "UDB", {En(kAngle), Show(kQuit)}},
        {"ProcessHachiAction", nullptr, kOwnRow, K::Start, "UDB", {Show(kQuit), Show(kReArea)}},
        {"ProcessHachi2Action", nullptr, kOwnRow, K::Start, "UDB", {NoTransforms()}},
        {"ProcessCopy2Action", nullptr, kOwnRow, K::Start, "U", {Down(Control::ComCopy2Button), Range()}},
        // Started by its name only: no menu item or button has it.
        {"AddJwInportAction", nullptr, kOwnRow, K::Start, "UDB", {En(kScale), En(kRotate)}},
        {"AddPolygonAction", nullptr, kOwnRow, K::Start, "UDB", {En(kAngle), En(kLength), Show(kQuit), Dis(kQuit)}},
        {"AddPolygonCircleAction", nullptr, kOwnRow, K::Start, "UBD", circleSetUp(true)},
        {"AddPolygonArcAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kAngle), En(kLength), Caption(kLength, "幅,高"), En(kBasePos)}},
        {"AddPolygonBoxAction", nullptr, kOwnRow, K::Start, "UDB",
         {En(kAngle), En(kLength), Caption(kLength, "幅,高"), En(kBasePos)}},
        {"ProcessBrushBMPPaintAction", nullptr, kOwnRow, K::Start, "UDB",
         {Call(ApplyPatternBrush), En(kScale), Check(&T::SetScaleButton),
          Press(&T::SetScaleButton), Call(PresetPictureScales)}},
        {"ProcessBrushBMPPaintAction2", nullptr, kOwnRow, K::Start, "UDB",
         {Call(ApplyPartBrush), Caption(kScale, "倍率")}},
        {"ProcessBrushPaintAction", nullptr, kOwnRow, K::Start, "UDB",
         {Call(ApplyColourBrush)}},
        {"ProcessBrushPaintAction2", nullptr, cmProcessBrushPaint, K::Start, "UD",
         {Call(ApplyColourBrush)}},
        {"ProcessPolyEditAction", nullptr, kOwnRow, K::Start, "UDB", {En(kX)}},
        {"ProcessPolyCutAction", nullptr, kOwnRow, K::Start, "UDB", {En(kX)}},
        {"AddPolygonAction2", nullptr, kOwnRow, K::Start, "UDB", {Show(kQuit), Dis(kQuit)}},
    };
    // clang-format on
    return rows;
}

const std::vector<TDispatchRow>& Rows() {
    // Built on the first call and kept until the program ends, so the pointers from
    // FindDispatchRow and the span from DispatchRows stay valid. It is never changed afterwards; a
    // command has to be in the command list before that first call.
    static const std::vector<TDispatchRow> rows = DispatchRowsOf(CommandList());
    return rows;
}

// The command-bar buttons of a second action of a command; the button of each command's own
// action is in its row of the command list.
const TCommandBarButton kSecondActionButtons[] = {
    {"ComVHLButton", "AddVHLineAction"},
    {"ComPPButton2", "ProcessBrushPaintAction2"},
};

// Every command-bar button with its action: the command list's, then the second actions'.
std::vector<TCommandBarButton> BuildCommandBarButtons() {
    std::vector<TCommandBarButton> buttons;
    // A command without a button or without an action gives no entry, so both pointers of every
    // entry can be compared and used without a null test.
    for (const TCommandRow& row : CommandList())
        if (row.Button && row.Action) buttons.push_back({row.Button, row.Action});
    buttons.insert(buttons.end(), std::begin(kSecondActionButtons), std::end(kSecondActionButtons));
    return buttons;
}

const std::vector<TCommandBarButton>& CommandBarButtonList() {
    static const std::vector<TCommandBarButton> buttons = BuildCommandBarButtons();
    return buttons;
}

// The command-bar button that carries an action, or nullptr.
const char* ButtonOfAction(std::string_view action) {
    // Linear search over the command-bar list. An action without a button gives nullptr, and
    // ApplySetUp then presses nothing.
    for (const TCommandBarButton& b : CommandBarButtonList())
        if (action == b.Action) return b.Button;
    return nullptr;
}

// Tool buttons with the command-bar prefix that carry an action instead of a click of their own;
// the reset puts them up with the others.
const TControlName kOtherCommandButtons[] = {Control::ComPrnButton, Control::ComCopy2Button,
                                             Control::ComPaste2Button};

// --- Running a row
// --------------------------------------------------------------------------------

void RunCleanUp(TScaleCanvas& sc, const char* letters) {
    // The letters run in the order written: "UDB" takes off the highlight, deselects and then
    // clears the buffers, while "UBD" clears the buffers before it deselects. A letter left out
    // leaves that part alone, so with "U" the selection and the buffers survive into the new
    // command.
    for (const char* c = letters; *c; ++c) {
        switch (*c) {
        case 'U':
            sc.UnhighlightSelectedWithEnds();
            break;
        case 'D':
            sc.DeselectAll();
            break;
        case 'B':
            sc.ClearBuffers();
            break;
        }
    }
}

void ApplyStep(TFrameContext& f, TCommandEngine& doc, const TSetUpStep& s) {
    TToolState& t = ToolState();
    // Which fields of a step are filled depends on its operation; a toggle step, for instance, has
    // a null control. Each case may therefore read only the fields its builder function sets.
    switch (s.Op) {
    case S::Enable:
        EnableAction(f, TControlName(s.Control), true);
        break;
    case S::Disable:
        // Set directly, since the test in EnableAction only matters for enabling.
        f.Controls.SetEnabled(TControlName(s.Control), false);
        break;
    case S::Show:
        f.Controls.SetVisible(TControlName(s.Control), true);
        break;
    case S::Press:
        (t.*s.Toggle).Down = true;
        break;
    case S::Release:
        (t.*s.Toggle).Down = false;
        break;
    case S::Check:
        SetChecked(t.*s.Toggle, true);
        break;
    case S::Uncheck:
        SetChecked(t.*s.Toggle, false);
        break;
    case S::Caption:
        f.Controls.SetCaption(TControlName(s.Control), QString::fromUtf8(s.Text));
        break;
    case S::Hint:
        f.Controls.SetHint(TControlName(s.Control), QString::fromUtf8(s.Text));
        break;
    case S::Down:
        f.Controls.SetDown(TControlName(s.Control), true);
        break;
    case S::RangeGroup:
        f.Controls.SetVisible(kEnter, true);
        f.Controls.SetVisible(kReArea, true);
        f.Controls.SetEnabled(Control::AreaToolButton, true);
        f.Controls.SetEnabled(Control::AreaSelectMenu, true);
        break;
    case S::NoTransforms:
        // The one operation that acts on the document's engine instead of on the frame's controls
        // or the tool state.
        doc.EnableTransformActions(false);
        break;
    case S::Call:
        s.Function(f, doc);
        break;
    }
}

// The command-bar button of the row's action goes down first, then the row's own steps.
void ApplySetUp(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    // Looked up by the row's main action, so a second action with its own row, such as
    // AddVHLineAction, can have a button apart from its command's.
    if (const char* button = ButtonOfAction(row.Action))
        f.Controls.SetDown(TControlName(button), true);
    // Order matters within a row: later steps may overwrite what earlier ones set, as Press or a
    // value caption does.
    for (const TSetUpStep& step : row.SetUp)
        ApplyStep(f, doc, step);
}

void RunStart(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    // The previous command's selection and buffers go first, so the new command starts on what the
    // row's letters leave.
    RunCleanUp(doc.SC, row.CleanUp);
    // A negative value means that the row leaves the angle step alone. The line rows give 90 here,
    // which undoes a step of 15 left by the horizontal and vertical line.
    if (row.AngleStepBefore >= 0) ToolState().AngleStep = row.AngleStepBefore;
    // A row with this flag keeps whatever the command's start does to the controls. For the other
    // rows the reset follows the start and wipes such changes.
    if (row.ResetBeforeStart) ResetToolUI(f);
    // A message on the status panel was the previous command's.
    doc.ShowStatus({});
    doc.StartCommand(row.Mode);
    if (!row.ResetBeforeStart) ResetToolUI(f);
    // Has to come after either reset, which would otherwise put the command's button up again and
    // disable the controls the row has just enabled.
    ApplySetUp(f, doc, row);
}

void RunTool(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    RunCleanUp(doc.SC, row.CleanUp);
    // The running command is put aside before StartCommand replaces it, so that it can be resumed
    // later. There is no ResetToolUI here, unlike in RunStart: the interrupted command's tool bars
    // have to be there still when it comes back.
    doc.SuspendCommand();
    ApplySetUp(f, doc, row);
    doc.StartCommand(row.Mode);
    // Esc leaves such a tool whether or not the interrupted command had a step to take back: the
    // suspension keeps that command's own back-step, and its return brings it back.
    if (EscEndsTool(row.Mode)) doc.SetEscEnabled(true);
}

bool IsAreaTool(int mode) {
    return mode == cmProcessAreaAdd || mode == cmProcessAreaSub;
}

// The range tools share the save slot with the command they serve: while one of them runs,
// pressing either again only brings its band back.
bool RunAreaTool(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    if (IsAreaTool(doc.CommandMode)) {
        // CommandActionExecute has just drawn the band once, which made it disappear; this second
        // drawing restores it. Returning false leaves NowCommandMode as it was.
        doc.Host.DrawRubberBand();
        return false;
    }
    RunTool(f, doc, row);
    return true;
}

// A second press of the zoom window before its first corner shows the paper with a margin and
// returns to the interrupted command; after the first corner it does nothing.
bool RunZoomWindow(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    if (doc.CommandMode != cmShowZoom) {
        RunTool(f, doc, row);
        return true;
    }
    // Step 1 means that the first corner is set.
    if (doc.CommandStep == 1) return false;
    const TFloatRect& paper = doc.SC.DocumentSettings().PaperFrame;
    // With a paper from (0, 0) to (420, 297) the view runs from (-3, -3) to (423, 300).
    doc.SC.View().SetViewWindow(paper.X1 - kPaperMargin, paper.Y1 - kPaperMargin,
                                paper.X2 + kPaperMargin, paper.Y2 + kPaperMargin);
    doc.Host.RedrawAll();
    // The order counts from here: the interrupted command must be back before its band points are
    // worked out, and the band is drawn after the redraw, because it is drawn by inversion and
    // needs the finished picture under it.
    doc.ResumeCommand();
    doc.UpdateBandPoints();
    doc.Host.DrawRubberBand();
    doc.ShowStepPrompt();
    // True makes the caller read CommandMode again, which by now is the resumed command's mode.
    return true;
}

// The common end of RunVHLine and RunPolyLine. Both call it after ResetToolUI, which would disable
// the angle and length controls and release the lock again.
void ShowLineLock(TFrameContext& f, const QString& caption) {
    TToolState& t = ToolState();
    EnableAction(f, kAngle, true);
    EnableAction(f, kLength, true);
    t.BaseAngle = t.StartAngle = t.EndAngle = 0;
    SetChecked(t.SetAngleButton, true);
    f.Controls.SetCaption(kAngle, caption);
}

// Repeated presses switch the running line command between steps of 15 and 90 degrees; only
// the press that gives 15 restarts it.
void RunVHLine(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    TToolState& t = ToolState();
    RunCleanUp(doc.SC, row.CleanUp);
    // Starting from another command, the presses give 15, 90, 15 and so on. From a plain line,
    // whose row has set 90, the first press gives 15 as well.
    if (doc.CommandMode == cmAddLine && t.AngleStep != 90) {
        t.AngleStep = 90;
        // The command goes on with its points, so only the band that CommandActionExecute took
        // away is drawn again, now with the step of 90.
        doc.Host.DrawRubberBand();
    } else {
        t.AngleStep = 15;
        doc.StartCommand(cmAddLine);
    }
    // This kind does not go through ApplySetUp, so the button and the controls are set by hand
    // after the reset.
    ResetToolUI(f);
    f.Controls.SetDown(Control::ComVHLButton, true);
    EnableAction(f, kX, true);
    EnableAction(f, kArrowStyle, true);
    ShowLineLock(f, ValueCaption(QStringLiteral("角度"), {QString::number(t.AngleStep)}));
}

// Each press restarts the polyline, switching its angle step between 90 and 15.
void RunPolyLine(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row) {
    TToolState& t = ToolState();
    RunCleanUp(doc.SC, row.CleanUp);
    // Coming from another command the step is 90 whatever it was before; pressing again gives 15,
    // then 90. It is set before the start, so the restarted command begins with it.
    t.AngleStep = doc.CommandMode == cmAddPolyLine && t.AngleStep != 15 ? 15 : 90;
    doc.StartCommand(cmAddPolyLine);
    ResetToolUI(f);
    ShowLineLock(f, ValueCaption(QStringLiteral("角度"), {"0", "0"}));
    // Visible but disabled, like the Show and Dis pair in the rows of the other commands.
    f.Controls.SetVisible(kQuit, true);
    f.Controls.SetEnabled(kQuit, false);
}

// The command that ran before a print whose documents were not chosen goes on as it was: nothing
// of it has been cleared yet, so its label and band come back.
void KeepCommandAfterNoChoice(TFrameContext& f, TCommandEngine& doc) {
    // CommandActionExecute saved this caption before it put the new action's text on the label.
    f.Controls.SetCaption(kCommandLabel, ToolState().NowCommandCaption);
    doc.Host.DrawRubberBand();
}

// False when no document was chosen to print: the running command stays, and so does
// NowCommandMode.
bool RunPrint(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row,
              std::string_view action) {
    TToolState& t = ToolState();
    // Cleared first, so that a single print never sees the count of an earlier print of several
    // documents.
    t.PrintDocumentCount = 0;
    // The print row is the only one of this kind and must name a second action, as comparing with
    // a null pointer here would be undefined.
    if (action == row.OtherAction) {
        // Asked before any clean-up, so that choosing nothing can leave the running command with
        // its selection and buffers.
        t.PrintDocumentCount = f.Services.ChoosePrintDocuments();
        t.PrintAllDocuments = true;
        if (t.PrintDocumentCount < 1) {
            t.PrintSetupDone = false;
            KeepCommandAfterNoChoice(f, doc);
            return false;
        }
    } else {
        t.PrintAllDocuments = false;
    }
    RunCleanUp(doc.SC, row.CleanUp);
    f.Controls.SetDown(Control::ComPrnButton, true);
    doc.StartCommand(cmFilePrint);
    f.Services.PrintSetup();
    // Started again according to the outcome of the set-up: printing when it was completed, idle
    // when it was not. In the idle case the function still returns true, so NowCommandMode follows
    // to the mode the engine is then in.
    doc.StartCommand(ToolState().PrintSetupDone ? cmFilePrint : cmIdle);
    // Also puts the print button up, since it is among the other command buttons; it is down only
    // while the set-up runs.
    ResetToolUI(f);
    return true;
}

// Runs the row; false for the endings that leave NowCommandMode as it was.
bool RunRow(TFrameContext& f, TCommandEngine& doc, const TDispatchRow& row,
            std::string_view action) {
    switch (row.Kind) {
    case K::Start:
        RunStart(f, doc, row);
        return true;
    case K::Tool:
        RunTool(f, doc, row);
        return true;
    case K::AreaTool:
        return RunAreaTool(f, doc, row);
    case K::ZoomWindow:
        return RunZoomWindow(f, doc, row);
    case K::VHLine:
        RunVHLine(f, doc, row);
        return true;
    case K::PolyLine:
        RunPolyLine(f, doc, row);
        return true;
    case K::Print:
        return RunPrint(f, doc, row, action);
    }
    return true;
}

bool NameMatches(const TDispatchRow& row, std::string_view action) {
    // Most rows have no second action, and the null test has to come before the comparison.
    return action == row.Action || (row.OtherAction && action == row.OtherAction);
}

} // namespace

std::vector<TDispatchRow> DispatchRowsOf(std::span<const TCommandRow> commands) {
    // The rows with a set-up come first. Those marked kOwnRow then take their mode from the
    // command that names their action, while a fixed mode, as cmAddLine for AddVHLineAction, is
    // kept.
    std::vector<TDispatchRow> rows = SetUpRows();
    for (TDispatchRow& row : rows)
        if (row.Mode == kOwnRow) row.Mode = ModeOfAction(commands, row.Action);
    // Every command whose action has no row yet gets the plain start: the full "UDB" clean-up and
    // no steps. A new command without special controls therefore needs only its row in the command
    // list.
    for (const TCommandRow& command : commands)
        if (command.Action && !HasRowFor(rows, command.Action))
            rows.push_back({command.Action, nullptr, command.Mode, K::Start, "UDB", {}});
    return rows;
}

std::span<const TDispatchRow> DispatchRows() {
    return Rows();
}

const TDispatchRow* FindDispatchRow(std::string_view action) {
    // The first match counts, by either of a row's two actions. The pointer leads into the static
    // table and must not be freed.
    for (const TDispatchRow& row : Rows())
        if (NameMatches(row, action)) return &row;
    return nullptr;
}

bool IsCommandAvailable(std::string_view action) {
    const TDispatchRow* row = FindDispatchRow(action);
    // The handlers are asked on each call, so a click handler registered later is taken into
    // account. An action without a row is not available.
    return row && ModeHandlers().HasClick(row->Mode);
}

void EnableAction(TFrameContext& frame, TControlName action, bool enabled) {
    // Only a request to enable can be turned down, and only for a name that has a dispatch row. A
    // plain tool control such as the angle has none and is set as asked.
    if (enabled && FindDispatchRow(action) && !IsCommandAvailable(action)) enabled = false;
    frame.Controls.SetEnabled(action, enabled);
}

void CommandActionExecute(TFrameContext& frame, std::string_view action) {
    // The undo entry is reset even when no document is open; everything after the document test
    // needs one.
    frame.Controls.SetEnabled(kUndo, false);
    frame.Controls.SetCaption(kUndo, QStringLiteral("元に戻る(&U)"));
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc) return;
    doc->SC.Modified = true;
    TToolState& tools = ToolState();
    // Saved before the next line overwrites the label, because a print without a chosen document
    // puts it back.
    tools.NowCommandCaption = frame.Controls[kCommandLabel].Caption;
    frame.Controls.SetCaption(kCommandLabel, LabelText(frame.Controls[action].Caption));
    // Every ending that keeps the running command has to draw the band once more, as RunAreaTool,
    // RunVHLine and KeepCommandAfterNoChoice do; otherwise it would stay invisible.
    doc->Host.DrawRubberBand(); // drawn in NOT-XOR: a visible band disappears
    doc->SC.DrawMarkers(0);
    doc->SC.ClearMarkers();
    doc->SC.PickUpFlg = false;
    // For a name without a row nothing is started, and the mode below is just read again from the
    // engine.
    if (const TDispatchRow* row = FindDispatchRow(action))
        if (!RunRow(frame, *doc, *row, action)) return;
    // Taken from the engine and not from the row, because they can differ: a print may end idle,
    // and a second press of the zoom window returns to the interrupted command.
    tools.NowCommandMode = doc->CommandMode;
}

void ResetToolUI(TFrameContext& frame) {
    // While a batch is open nothing at all is reset, but the row's own steps in ApplySetUp still
    // run after this call.
    if (frame.OpenBatchCount != 0) return;
    TFrameControls& c = frame.Controls;
    TToolState& t = ToolState();
    c.SetEnabled(kUndo, false);
    for (TControlName hidden : {kQuit, kReArea, kEnter})
        c.SetVisible(hidden, false);
    for (TControlName off : {kDistance, kScale, kRotate, kRotate90, kAngle, kLength, kX, kY,
                             kHanten, kRenzoku, kBasePos, kArrowStyle})
        c.SetEnabled(off, false);
    c.SetHint(kAngle, QStringLiteral("角度|【道具】角度を決める。"));
    c.SetHint(kLength, QStringLiteral("長さ|【道具】長さを決める。"));
    // Clears the check together with the pressed look, so no lock or fixed value of the previous
    // command shows on the new one.
    for (TToolToggle* toggle :
         {&t.SetDisButton, &t.SetScaleButton, &t.SetRotateButton, &t.SetAngleButton,
          &t.SetLengthButton, &t.XButton, &t.YButton, &t.SetHantenButton, &t.RenzokuButton})
        SetChecked(*toggle, false);
    c.SetChecked(kBasePos, false);
    // The measuring and point tools are on by default, and a row that cannot use one disables it
    // afterwards, as the shape row does with the colour tool. Going through EnableAction keeps
    // those without a click handler disabled.
    for (TControlName on :
         {Control::GetColorAction, Control::GetAngleAction, Control::GetAngleAction2,
          Control::GetLengthAction, Control::GetLengthAction2, Control::GetPointAction1,
          Control::GetPointAction2, Control::GetPointAction3, Control::GetPointAction4,
          Control::GetPointAction5})
        EnableAction(frame, on, true);
    for (TToolToggle* toggle :
         {&t.SetLengthButton, &t.SetAngleButton, &t.SetDisButton, &t.SetScaleButton,
          &t.SetRotateButton, &t.XButton, &t.YButton, &t.SetHantenButton})
        toggle->Down = false;
    c.SetCaption(kLength, QStringLiteral("長さ"));
    c.SetCaption(kAngle, QStringLiteral("角度"));
    c.SetCaption(kDistance, QStringLiteral("距離"));
    c.SetCaption(kScale, QStringLiteral("倍率"));
    c.SetHint(kScale, QStringLiteral("倍率|【道具】倍率を決める。"));
    c.SetCaption(kRotate, QStringLiteral("回転"));
    // Off unless the command works on a range: the Range step enables the button and the menu
    // again after this reset.
    for (TControlName off : {Control::ProcessAreaAddAction, Control::ProcessAreaSubAction,
                             Control::AreaToolButton, Control::AreaSelectMenu})
        c.SetEnabled(off, false);
    for (const TCommandBarButton& b : CommandBarButtonList())
        c.SetDown(TControlName(b.Button), false);
    for (TControlName button : kOtherCommandButtons)
        c.SetDown(button, false);
    // Catches by its prefix a button that neither of the two lists above names. Any control whose
    // name begins with Com is put up by this, so that prefix should be kept for command buttons.
    c.ForEach([](const std::string& name, TControlState& state) {
        if (name.starts_with("Com")) state.Down = false;
    });
    // The style and the caption that shows it are set together so that they agree.
    t.SetArrowStyle(0);
    c.SetCaption(Control::Label1, ArrowStyleText(0));
}

std::span<const TCommandBarButton> CommandBarButtons() {
    return CommandBarButtonList();
}

void CommandBarButtonClick(TFrameContext& frame, std::string_view button) {
    // A button that is not in the list does nothing. The others take the same path as their
    // action, so a button and a menu item start a command in the same way.
    for (const TCommandBarButton& b : CommandBarButtonList())
        if (button == b.Button) {
            CommandActionExecute(frame, b.Action);
            return;
        }
}
