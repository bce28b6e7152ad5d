// The command list.
#include "commands/CommandList.h"

#include "commands/draw/AddArc.h"
#include "commands/draw/AddArrow.h"
#include "commands/draw/AddCircle.h"
#include "commands/draw/AddDoubleLine.h"
#include "commands/draw/AddLine.h"
#include "commands/draw/AddMenPolyLine.h"
#include "commands/draw/AddOutLineText.h"
#include "commands/draw/AddPoint.h"
#include "commands/draw/AddPolyLine.h"
#include "commands/draw/AddPolygon.h"
#include "commands/draw/AddPolygonShapes.h"
#include "commands/draw/AddRectangle.h"
#include "commands/draw/AddShape.h"
#include "commands/draw/AddSunpou.h"
#include "commands/draw/AddText.h"
#include "commands/draw/GeneratePolygon.h"
#include "commands/draw/LineDeform.h"
#include "commands/draw/MacroMode.h"
#include "commands/draw/PointHatch.h"
#include "commands/draw/ProcessBrushPaint.h"
#include "commands/draw/ProcessHouraku.h"
#include "commands/draw/ProcessPolyEdit.h"
#include "commands/draw/RangeHatch.h"
#include "commands/edit/AddOffsetLine.h"
#include "commands/edit/EditCopy.h"
#include "commands/edit/EditCopyText.h"
#include "commands/edit/EditPaste.h"
#include "commands/edit/FileSaveZukei.h"
#include "commands/edit/MeasureCommands.h"
#include "commands/edit/ProcessChange.h"
#include "commands/edit/ProcessCopy.h"
#include "commands/edit/ProcessCopy2.h"
#include "commands/edit/ProcessCutCopy.h"
#include "commands/edit/ProcessDelArea.h"
#include "commands/edit/ProcessDelete.h"
#include "commands/edit/ProcessElastic.h"
#include "commands/edit/ProcessKill.h"
#include "commands/edit/ProcessMentori.h"
#include "commands/edit/ProcessParame.h"
#include "commands/edit/ProcessProperty.h"
#include "commands/edit/ProcessPropertyChange.h"
#include "commands/edit/ProcessSetName.h"
#include "commands/edit/ProcessVTrim.h"
#include "print/FilePrint.h"

namespace {

using L = TLengthKind;
using A = TAngleKind;
using S = TScaleKind;
using D = TDistanceKind;
using Band = TBandKind;

// A step's prompt text, alone or with the step's band.
constexpr TPromptStep P(int text) {
    // The number goes through unchanged and nothing here checks its range. Calls to this helper
    // stand as template arguments in PromptSteps, as in PromptSteps<P(27), B(28), B(28)>, so it
    // must stay constexpr and be given a constant, and TPromptStep must remain a type the language
    // allows as a template parameter. The place in the list is what tells steps apart, not the
    // number: that example has three steps, the last two with the same text 28.
    return Shows(text);
}
// Marks a step as one that shows the band, but does not say which band: that is the row's own Band
// field. The two-point circle has PromptSteps<P(27), B(28)> with Band::DiameterCircle, so its
// first step shows text 27 alone and its second shows text 28 with that band. Some rows use this
// helper and set no Band, such as cmProcessDelete with P(13), B(14); they get whatever default
// TCommandRow gives the field. When changing a row, keep the step marks and the Band field in
// agreement.
constexpr TPromptStep B(int text) {
    // Takes its number from the same set as the helper above, so one text can serve both kinds of
    // step. The text command has PromptSteps<P(26), B(26)>: the prompt number stays 26 from the
    // first step to the second and only the band mark changes. Swapping one helper for the other
    // therefore alters what is drawn with the prompt, not its wording. It must stay constexpr for
    // the same reason, as its results are template arguments too.
    return ShowsWithBand(text);
}

// Copy, move, stretch and cut-copy: the last steps ask for a mirror line while the mirror
// button is down.
constexpr TPromptRow kPlacementPrompts[] = {
    {TPromptButtons::Mirror, {P(6), B(7), P(8), P(9), B(11)}},
    {TPromptButtons::Any, {P(6), B(7), P(8), P(10), B(11)}},
};

// Shapes by a corner or centre and a size: with a fixed length, the second point places it.
constexpr TPromptRow kSizedShapePrompts[] = {
    {TPromptButtons::Length, {P(27), B(26)}},
    {TPromptButtons::Any, {P(27), B(28)}},
};

// The arc by its centre: a fixed radius, and fixed angles too, skip steps.
constexpr TPromptRow kCentreArcPrompts[] = {
    {TPromptButtons::LengthAndAngle, {P(27), B(26)}},
    {TPromptButtons::Length, {P(27), B(26), P(29), P(30)}},
    {TPromptButtons::Any, {P(31), B(32), P(29), P(30)}},
};

// clang-format off
const TCommandRow kCommandRows[] = {
    {.Mode = cmFilePrint, .Make = MakeCommand<TFilePrint>, .Action = "FilePrintAction",
     .Item = {.Caption = "印刷...(&P)", .Menu = "File1", .ToolBar = "ToolBar0",
              .After = "BMP1", .Shortcut = "Ctrl+P", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(2), B(3), P(4), P(5)>, .Band = Band::PrintFrame, .Back = true},
    {.Mode = cmProcessCopy, .Make = MakeCommand<TProcessCopy>, .Action = "ProcessCopyAction",
     .Button = "ComECButton",
     .Item = {.Caption = "複写", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessMoveAction"},
     .Prompts = kPlacementPrompts, .Band = Band::Copy, .Distance = D::Displacement, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmProcessMove, .Make = MakeCommand<TProcessMove>, .Action = "ProcessMoveAction",
     .Button = "ComEMButton",
     .Item = {.Caption = "移動", .Menu = "Edit2", .ToolBar = "CommandToolBar2", .After = "Edit2"},
     .Prompts = kPlacementPrompts, .Band = Band::Copy, .Distance = D::Displacement, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmProcessChange, .Make = MakeCommand<TProcessChange>, .Action = "ProcessChangeAction",
     .Button = "ComEPButton",
     .Item = {.Caption = "変更", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessParameAction"},
     .Prompts = PromptSteps<P(6), B(7), P(8), P(12)>, .Band = Band::Copy, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm, .EnterLastStep = 3, .ReArea = true},
    {.Mode = cmProcessDelete, .Make = MakeCommand<TProcessDelete>, .Action = "ProcessDeleteAction",
     .Button = "ComDButton",
     .Item = {.Caption = "図消去", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessKillAreaAction"},
     .Prompts = PromptSteps<P(13), B(14)>, .Back = true},
    {.Mode = cmProcessDelArea, .Make = MakeCommand<TProcessDelArea>,
     .Action = "ProcessDelAreaAction", .Button = "ComKButton",
     .Item = {.Caption = "部分消去", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessDeleteAction"},
     .Prompts = PromptSteps<P(15), B(16), P(17)>, .Back = true},
    {.Mode = cmProcessElastic, .Make = MakeCommand<TProcessElastic>,
     .Action = "ProcessElasticAction", .Button = "ComEToButton",
     .Item = {.Caption = "線伸縮", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessDelAreaAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(18), B(19)>, .Back = true},
    {.Mode = cmProcessMentori, .Make = MakeCommand<TProcessMentori>,
     .Action = "ProcessMentoriAction", .Button = "ComEMeButton",
     .Item = {.Caption = "面取り", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessVTrimAction"},
     .Prompts = PromptSteps<P(20), B(21)>, .Length = L::Chamfer, .Back = true},
    {.Mode = cmAddOffsetLine, .Make = MakeCommand<TAddOffsetLine>, .Action = "AddOffsetLineAction",
     .Button = "ComOButton",
     .Item = {.Caption = "複線", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddDoubleLineAction"},
     .Prompts = PromptSteps<P(22), B(23)>, .Band = Band::Offset, .Length = L::Offset, .Back = true},
    {.Mode = cmProcessVTrim, .Make = MakeCommand<TProcessVTrim>, .Action = "ProcessVTrimAction",
     .Button = "ComEVButton",
     .Item = {.Caption = "Ｖﾄﾘﾑ", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessElasticAction"},
     .Prompts = PromptSteps<P(24), B(25)>, .Back = true},
    {.Mode = cmAddPoint, .Make = MakeCommand<TAddPoint>, .Action = "AddPointAction",
     .Item = {.Caption = "実点", .Menu = "Draw1", .After = "AddArcAction2"},
     .Prompts = PromptSteps<P(26)>, .Back = true},
    {.Mode = cmAddLine, .Make = MakeCommand<TAddLine>, .Action = "AddLineAction",
     .Button = "ComLButton",
     .Item = {.Caption = "線分／", .Menu = "Draw1", .ToolBar = "CommandToolBar1", .After = "Draw1"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::Line, .Back = true},
    {.Mode = cmAddPolyLine, .Make = MakeCommand<TAddPolyLine>, .Action = "AddPolyLineAction",
     .Item = {.Caption = "連線", .Menu = "Draw1", .After = "AddCLineAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::Line, .Back = true, .QuitStep = 1},
    {.Mode = cmAddCLine, .Make = MakeCommand<TAddCLine>, .Action = "AddCLineAction",
     .Button = "ComCLButton",
     .Item = {.Caption = "線分－・－", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddVHLineAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::CentreLine, .Back = true},
    {.Mode = cmAddRectangle, .Make = MakeCommand<TAddRectangle>, .Action = "AddRectangleAction",
     .Button = "ComBButton",
     .Item = {.Caption = "四角", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddMenPolyLineAction2"},
     .Prompts = kSizedShapePrompts, .Band = Band::Box, .Length = L::WidthHeight, .Back = true},
    {.Mode = cmAddCircle, .Make = MakeCommand<TAddCircle>, .Action = "AddCircleAction",
     .Button = "ComCButton",
     .Item = {.Caption = "中心円", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddOffsetLineAction", .SeparatorBefore = true},
     .Prompts = kSizedShapePrompts, .Band = Band::Circle, .Length = L::Radius, .Angle = A::StartEnd,
     .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddArc, .Make = MakeCommand<TAddArc>, .Action = "AddArcAction",
     .Button = "ComAButton",
     .Item = {.Caption = "中心円弧", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddCircleAction"},
     .Prompts = kCentreArcPrompts, .Band = Band::Circle, .Length = L::Radius, .Angle = A::StartEnd,
     .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddCircle2, .Make = MakeCommand<TAddCircle2>, .Action = "AddCircleAction2",
     .Button = "ComC2Button",
     .Item = {.Caption = "２点円", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddArcAction"},
     .Prompts = PromptSteps<P(27), B(28)>, .Band = Band::DiameterCircle, .Back = true},
    {.Mode = cmAddArc2, .Make = MakeCommand<TAddArc2>, .Action = "AddArcAction2",
     .Button = "ComA2Button",
     .Item = {.Caption = "３点円弧", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddCircleAction2"},
     .Prompts = PromptSteps<P(27), B(28), B(33)>, .Band = Band::ThreePointArc, .Back = true},
    {.Mode = cmAddText, .Make = MakeCommand<TAddText>, .Action = "AddTextAction",
     .Button = "ComTButton",
     .Item = {.Caption = "文字→", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddArrowAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(26), B(26)>, .Back = true},
    {.Mode = cmProcessTextEdit, .Make = MakeCommand<TProcessTextEdit>,
     .Action = "ProcessTextEditAction", .Button = "ComETButton",
     .Item = {.Caption = "文編集", .Menu = "Edit2", .ToolBar = "CommandToolBar1",
              .After = "ProcessHourakuAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(34), B(26)>, .Band = Band::TextFrame, .Back = true},
    {.Mode = cmAddShape, .Make = MakeCommand<TAddShape>, .Action = "AddShapeAction",
     .Button = "ComZButton",
     .Item = {.Caption = "図形", .Menu = "Draw1", .ToolBar = "CommandToolBar2",
              .After = "AddSunpouAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(35), B(26)>, .Band = Band::ScaledPlacement, .Back = true},
    {.Mode = cmAddImage, .Make = MakeCommand<TAddImage>, .Action = "AddImageAction",
     .Button = "ComIButton",
     .Item = {.Caption = "画像", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddShapeAction"},
     .Prompts = PromptSteps<P(35), B(26)>, .Band = Band::Placement, .Back = true},
    {.Mode = cmAddMenPolyLine, .Make = MakeCommand<TAddMenPolyLine>,
     .Action = "AddMenPolyLineAction",
     .Item = {.Caption = "前Ｒ連線", .Menu = "Draw1", .After = "AddPolyLineAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::RoundCorner, .Length = L::Corner,
     .Angle = A::Corner, .Back = true, .QuitStep = 2},
    {.Mode = cmAddMenPolyLine2, .Make = MakeCommand<TAddMenPolyLine2>,
     .Action = "AddMenPolyLineAction2",
     .Item = {.Caption = "後Ｒ連線", .Menu = "Draw1", .After = "AddMenPolyLineAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::RoundCorner, .Length = L::Corner,
     .Angle = A::Corner, .Back = true, .QuitStep = 2},
    {.Mode = cmAddTakaku, .Make = MakeCommand<TAddTakaku>, .Action = "AddTakakuAction",
     .Button = "ComTKButton",
     .Item = {.Caption = "ﾎﾟﾘｺﾞﾝ", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "ProcessSenHenkeiAction", .SeparatorBefore = true},
     .Prompts = kSizedShapePrompts, .Band = Band::RegularPolygon, .Length = L::Radius,
     .Angle = A::Sides, .Scale = S::Flatness, .Back = true},
    {.Mode = cmProcessParame, .Make = MakeCommand<TProcessParame>, .Action = "ProcessParameAction",
     .Button = "ComEPaButton",
     .Item = {.Caption = "変形□", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessCopyAction"},
     .Prompts = kPlacementPrompts, .Band = Band::Parameter, .Distance = D::Displacement,
     .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmProcessProperty, .Make = MakeCommand<TProcessProperty>,
     .Action = "ProcessPropertyAction", .Button = "ComPrpButton",
     .Item = {.Caption = "属性", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessTextEditAction"},
     .Prompts = PromptSteps<P(38)>, .Back = true},
    {.Mode = cmGetSumText, .Make = MakeCommand<TGetSumText>, .Action = "GetSumTextAction",
     .Item = {.Caption = "数値文字集計", .Menu = "Tool1", .After = "GetSumLengthAction"},
     .Prompts = PromptSteps<P(6), B(7), P(45), P(46)>, .Band = Band::TealRectangle, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::CloseRangeAndTransforms},
    {.Mode = cmGetArea, .Make = MakeCommand<TGetArea>, .Action = "GetAreaAction",
     .Item = {.Caption = "面積", .Menu = "Tool1",
              .After = "GetAngleAction3", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(27), P(47), P(48)>, .Back = true, .QuitStep = 1},
    {.Mode = cmGetSumLength, .Make = MakeCommand<TGetSumLength>, .Action = "GetSumLengthAction",
     .Item = {.Caption = "周長", .Menu = "Tool1", .After = "GetAreaAction"},
     .Prompts = PromptSteps<P(27), P(47), P(48)>, .Back = true, .QuitStep = 1},
    {.Mode = cmProcessPropertyChange, .Make = MakeCommand<TProcessPropertyChange>,
     .Action = "ProcessPropertyChangeAction", .Button = "ComPrpChgButton",
     .Item = {.Caption = "色種変更", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessPropertyAction"},
     .Prompts = PromptSteps<P(49)>, .Back = true},
    {.Mode = cmProcessCutCopy, .Make = MakeCommand<TProcessCutCopy>,
     .Action = "ProcessCutCopyAction",
     .Item = {.Caption = "切取複写", .Menu = "Edit2", .After = "ProcessChangeAction"},
     .Prompts = kPlacementPrompts, .Band = Band::Copy, .Distance = D::Displacement, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmFileSaveZukei, .Make = MakeCommand<TFileSaveZukei>, .Action = "FileSaveZukeiAction",
     .Item = {.Caption = "図形保存", .Menu = "File1", .After = "FileSaveAsAction"},
     .Prompts = PromptSteps<P(6), B(7), P(50), P(10)>, .Band = Band::Copy, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmProcessP2L, .Make = MakeCommand<TProcessP2L>, .Action = "ProcessP2LAction",
     .Item = {.Caption = "ﾎﾟﾘｺﾞﾝ分解", .Menu = "Draw1", .After = "ProcessPolyJoinAction"},
     .Prompts = PromptSteps<P(6), B(7), P(8)>, .Band = Band::RectangleToCursor, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::ConfirmAtStep3},
    {.Mode = cmEditCopy, .Make = MakeCommand<TEditCopy>, .Action = "EditCopy1",
     .Item = {.Caption = "画像コピー", .Menu = "Edit1", .After = "UndoAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(6), B(51), P(10)>, .Band = Band::Range, .Back = true},
    {.Mode = cmEditPaste, .Make = MakeCommand<TEditPaste>, .Action = "EditPaste1",
     .Item = {.Caption = "貼付け", .Menu = "Edit1", .After = "EditCopy1"},
     .Prompts = PromptSteps<P(52), B(26)>, .Band = Band::ScaledPlacement, .Back = true},
    {.Mode = cmProcessKillArea, .Make = MakeCommand<TProcessKillArea>,
     .Action = "ProcessKillAreaAction",
     .Item = {.Caption = "切取消去", .Menu = "Edit2", .After = "ProcessKillAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::RectangleToCursor, .Back = true},
    {.Mode = cmProcessKill, .Make = MakeCommand<TProcessKill>, .Action = "ProcessKillAction",
     .Button = "ComNButton",
     .Item = {.Caption = "消去", .Menu = "Edit2", .ToolBar = "CommandToolBar2",
              .After = "ProcessCutCopyAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(6), B(7), P(8)>, .Band = Band::RectangleToCursor, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::ConfirmAtStep3, .ReArea = true},
    {.Mode = cmAddArrow, .Make = MakeCommand<TAddArrow>, .Action = "AddArrowAction",
     .Item = {.Caption = "線端矢", .Menu = "Draw1", .After = "AddPointAction"},
     .Prompts = PromptSteps<P(53)>, .Back = true},
    {.Mode = cmAddDoubleLine, .Make = MakeCommand<TAddDoubleLine>, .Action = "AddDoubleLineAction",
     .Button = "ComDLButton",
     .Item = {.Caption = "２線", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddRectangleAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28), B(28)>, .Band = Band::DoubleLine,
     .Distance = D::DoubleLine, .Back = true, .QuitStep = 2},
    {.Mode = cmProcessHouraku, .Make = MakeCommand<TProcessHouraku>,
     .Action = "ProcessHourakuAction",
     .Item = {.Caption = "接続", .Menu = "Edit2", .After = "ProcessMentoriAction"},
     .Prompts = PromptSteps<P(6), B(51), P(10)>, .Band = Band::RectangleToCursor},
    {.Mode = cmProcessSenHenkei, .Make = MakeCommand<TLineDeform>,
     .Action = "ProcessSenHenkeiAction",
     .Item = {.Caption = "線変形", .Menu = "Draw1", .After = "ProcessHachi2Action"},
     .Prompts = PromptSteps<P(35), P(54), P(55), B(10)>, .Back = true},
    {.Mode = cmProcessHachi, .Make = MakeCommand<TPointHatch>, .Action = "ProcessHachiAction",
     .Item = {.Caption = "点ハッチ", .Menu = "Draw1",
              .After = "AddImageAction", .SeparatorBefore = true},
     .Prompts = PromptSteps<P(56), P(57), P(58), P(59)>, .Back = true, .QuitStep = 2, .ReArea = true},
    {.Mode = cmProcessHachi2, .Make = MakeCommand<TRangeHatch>, .Action = "ProcessHachi2Action",
     .Item = {.Caption = "ハッチ", .Menu = "Draw1", .After = "ProcessHachiAction"},
     .Prompts = PromptSteps<P(56), P(60), B(61), P(59)>, .Band = Band::RectangleToCursor,
     .Back = true},
    {.Mode = cmAddSunpou, .Make = MakeCommand<TAddSunpou>, .Action = "AddSunpouAction",
     .Item = {.Caption = "寸法線", .Menu = "Draw1", .After = "AddHikiMojiAction"},
     .Prompts = PromptSteps<P(62), P(63), P(64), P(65), B(66)>, .Band = Band::Dimension,
     .Back = true, .QuitStep = 4, .StepAfterAngle = 1},
    {.Mode = cmMacro, .Make = MakeCommand<TMacroMode>,
     .Back = true},
    {.Mode = cmProcessCopy2, .Make = MakeCommand<TProcessCopy2>, .Action = "ProcessCopy2Action",
     .Item = {.Caption = "データコピー", .Menu = "Edit1", .After = "EditReplaceAction"},
     .Prompts = PromptSteps<P(6), B(7), P(8), P(10)>, .Band = Band::Copy, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmEditCopyText, .Make = MakeCommand<TEditCopyText>, .Action = "EditCopyTextAction",
     .Item = {.Caption = "文字コピー", .Menu = "Edit1", .After = "EditPaste1"},
     .Prompts = PromptSteps<P(6), B(70), P(45), P(71)>, .Band = Band::Copy, .Back = true,
     .EnterStep = kEveryStep, .Enter = TEnterAction::Confirm},
    {.Mode = cmAddOutLineText, .Make = MakeCommand<TAddOutLineText>,
     .Action = "AddOutLineTextAction", .Button = "ComVTButton",
     .Item = {.Caption = "文字輪郭線", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddTextTateAction"},
     .Prompts = PromptSteps<P(72)>, .Back = true},
    {.Mode = cmProcessSetName, .Make = MakeCommand<TProcessSetName>,
     .Action = "ProcessSetNameAction",
     .Item = {.Caption = "名前", .Menu = "Edit2", .After = "ProcessPropertyChangeAction"},
     .Prompts = PromptSteps<P(6), B(7), P(8), P(73)>, .Band = Band::Copy, .Back = true,
     .EnterStep = 2, .Enter = TEnterAction::Confirm, .EnterLastStep = 3, .ReArea = true},
    {.Mode = cmEditPasteText, .Make = MakeCommand<TEditPasteText>, .Action = "EditPasteTextAction",
     .Item = {.Caption = "文字貼付け", .Menu = "Edit1", .After = "EditCopyTextAction"},
     .Prompts = PromptSteps<P(26), B(26)>},
    {.Mode = cmAddPolygon, .Make = MakeCommand<TAddPolygon>, .Action = "AddPolygonAction",
     .Item = {.Caption = "点ﾎﾟﾘｺﾞﾝ", .Menu = "Draw1", .After = "AddTakakuAction"},
     .Prompts = PromptSteps<P(27), B(28), B(28)>, .Band = Band::PolygonVertex, .Back = true,
     .QuitStep = 1},
    {.Mode = cmAddPolygon2, .Make = MakeCommand<TAddPolygon2>, .Action = "AddPolygonAction2",
     .Item = {.Caption = "線ﾎﾟﾘｺﾞﾝ", .Menu = "Draw1", .After = "AddPolygonAction"},
     .Prompts = PromptSteps<P(74), B(75)>, .Back = true, .QuitStep = 1},
    {.Mode = cmAddPolygonCircle, .Make = MakeCommand<TAddPolygonCircle>,
     .Action = "AddPolygonCircleAction", .Button = "ComPGCButton",
     .Item = {.Caption = "円ﾎﾟﾘｺﾞﾝ", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddPolygonBoxAction"},
     .Prompts = kSizedShapePrompts, .Band = Band::Circle, .Length = L::Radius, .Angle = A::StartEnd,
     .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddPolygonArc, .Make = MakeCommand<TAddPolygonArc>, .Action = "AddPolygonArcAction",
     .Item = {.Caption = "楕円ﾎﾟﾘｺﾞﾝ", .Menu = "Draw1", .After = "AddPolygonCircleAction"},
     .Prompts = kSizedShapePrompts, .Band = Band::Box, .Length = L::WidthHeight, .Back = true},
    {.Mode = cmAddPolygonBox, .Make = MakeCommand<TAddPolygonBox>, .Action = "AddPolygonBoxAction",
     .Button = "ComPGBButton",
     .Item = {.Caption = "矩形ﾎﾟﾘｺﾞﾝ", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "AddPolygonAction2"},
     .Prompts = kSizedShapePrompts, .Band = Band::Box, .Length = L::WidthHeight, .Back = true},
    {.Mode = cmProcessBrushBMPPaint, .Make = MakeCommand<TProcessBrushBMPPaint>,
     .Action = "ProcessBrushBMPPaintAction", .Button = "ComPBMPPButton",
     .Item = {.Caption = "模様貼付", .Menu = "Draw1", .ToolBar = "CommandToolBar2",
              .After = "ProcessBrushPaintAction2"},
     .Prompts = PromptSteps<P(76)>, .Scale = S::Pictures, .Back = true},
    {.Mode = cmProcessBrushBMPPaint2, .Make = MakeCommand<TProcessBrushBMPPaint>,
     .Action = "ProcessBrushBMPPaintAction2", .Button = "ComPBMPPButton2",
     .Item = {.Caption = "部材貼付", .Menu = "Draw1", .ToolBar = "CommandToolBar2",
              .After = "ProcessBrushBMPPaintAction"},
     .Prompts = PromptSteps<P(77)>, .Back = true},
    {.Mode = cmProcessBrushPaint, .Make = MakeCommand<TProcessBrushPaint>,
     .Action = "ProcessBrushPaintAction", .Button = "ComPPButton",
     .Item = {.Caption = "ペイント", .Menu = "Draw1", .ToolBar = "CommandToolBar2",
              .After = "AddPolygonArcAction"},
     .Prompts = PromptSteps<P(78)>, .Back = true},
    {.Mode = cmProcessPolyEdit, .Make = MakeCommand<TProcessPolyEdit>,
     .Action = "ProcessPolyEditAction", .Button = "ComPolyEButton",
     .Item = {.Caption = "ﾎﾟﾘｺﾞﾝ編集", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "ProcessBrushBMPPaintAction2"},
     .Prompts = PromptSteps<P(79), P(80), B(26)>, .Band = Band::PolygonVertex, .Back = true},
    {.Mode = cmProcessPolyJoin, .Make = MakeCommand<TProcessPolyJoin>,
     .Action = "ProcessPolyJoinAction", .Button = "ComPolyJButton",
     .Item = {.Caption = "ﾎﾟﾘｺﾞﾝ結合", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "ProcessPolyCutAction"},
     .Prompts = PromptSteps<P(81), P(82), P(83)>, .Back = true},
    {.Mode = cmProcessPolyCut, .Make = MakeCommand<TProcessPolyCut>,
     .Action = "ProcessPolyCutAction", .Button = "ComPolyCButton",
     .Item = {.Caption = "ﾎﾟﾘｺﾞﾝ分割", .Menu = "Draw1", .ToolBar = "CommandToolBar1",
              .After = "ProcessPolyEditAction"},
     .Prompts = PromptSteps<P(84), P(85), B(86)>, .Band = Band::PolygonVertex, .Back = true},
    {.Mode = cmGeneratePolygon, .Make = MakeCommand<TGeneratePolygon>,
     .Prompts = PromptSteps<P(87), P(88)>, .Back = true},
    {.Mode = cmAddJwInport, .Make = MakeCommand<TAddJwInport>, .Action = "AddJwInportAction",
     .Prompts = PromptSteps<P(35), B(26)>, .Band = Band::Placement, .Back = true},
};
// clang-format on

} // namespace

// Gives read-only access to the rows in the order they are written, which is not the order of the
// menus: the cmProcessCopy row comes before cmProcessMove, yet its item is placed after
// ProcessMoveAction. An After name may also belong to no row here, such as UndoAction or
// AddHikiMojiAction. Readers must accept rows with fields left at their defaults: cmMacro has no
// Action, Item or Prompts, cmGeneratePolygon has no Action or Item, and cmAddJwInport has an
// Action but no Item. Look rows up by Mode, since cmProcessBrushBMPPaint and
// cmProcessBrushBMPPaint2 make the same command class.
std::span<const TCommandRow> CommandList() {
    // The array converts to a span that takes its length from the array type, so a row added to
    // the table is counted without any number to update. No row is copied. The table has static
    // storage, so the span stays valid after the return and the caller owns nothing. The table is
    // const but not constexpr, so its rows are not guaranteed to be filled in while static objects
    // of other source files are still being constructed; call this once main has started.
    return kCommandRows;
}

// Hands the table to the mode handlers by an explicit call instead of letting a static object
// register it at load time, so the moment is the caller's choice. The call has to come after this
// file's static data is initialized, which holds from the start of main, and before anything that
// relies on the handlers having these rows. It takes no arguments and returns nothing, so the
// caller gets no result to test.
void InstallCommandList() {
    // Passes the same array that CommandList returns, so the handlers and whoever walks the list
    // work from one set of rows, and a command is added or changed in one place only. The array
    // lasts as long as the program's static data, so it would outlive this call even if the
    // receiver kept just a view of it. Replacing it with a table local to this function would take
    // that guarantee away.
    ModeHandlers().SetRows(kCommandRows);
}
