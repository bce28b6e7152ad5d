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
#include "commands/edit/ProcessCutCopy.h"
#include "commands/edit/ProcessDelArea.h"
#include "commands/edit/ProcessDelete.h"
#include "commands/edit/ProcessElastic.h"
#include "commands/edit/ProcessKill.h"
#include "commands/edit/ProcessMentori.h"
#include "commands/edit/ProcessCopy2.h"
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

// clang-format off
const TCommandRow kCommandRows[] = {
    {.Mode = cmFilePrint, .Make = MakeCommand<TFilePrint>, .Action = "FilePrintAction", .Back = true},
    {.Mode = cmProcessCopy, .Make = MakeCommand<TProcessCopy>, .Action = "ProcessCopyAction", .Button = "ComECButton", .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmProcessMove, .Make = MakeCommand<TProcessMove>, .Action = "ProcessMoveAction", .Button = "ComEMButton", .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmProcessChange, .Make = MakeCommand<TProcessChange>, .Action = "ProcessChangeAction", .Button = "ComEPButton", .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .EnterLastStep = 3, .ReArea = true},
    {.Mode = cmProcessDelete, .Make = MakeCommand<TProcessDelete>, .Action = "ProcessDeleteAction", .Button = "ComDButton", .Back = true},
    {.Mode = cmProcessDelArea, .Make = MakeCommand<TProcessDelArea>, .Action = "ProcessDelAreaAction", .Button = "ComKButton", .Back = true},
    {.Mode = cmProcessElastic, .Make = MakeCommand<TProcessElastic>, .Action = "ProcessElasticAction", .Button = "ComEToButton", .Back = true},
    {.Mode = cmProcessMentori, .Make = MakeCommand<TProcessMentori>, .Action = "ProcessMentoriAction", .Button = "ComEMeButton", .Length = L::Chamfer, .Back = true},
    {.Mode = cmAddOffsetLine, .Make = MakeCommand<TAddOffsetLine>, .Action = "AddOffsetLineAction", .Button = "ComOButton", .Length = L::Offset, .Back = true},
    {.Mode = cmProcessVTrim, .Make = MakeCommand<TProcessVTrim>, .Action = "ProcessVTrimAction", .Button = "ComEVButton", .Back = true},
    {.Mode = cmAddPoint, .Make = MakeCommand<TAddPoint>, .Action = "AddPointAction", .Back = true},
    {.Mode = cmAddLine, .Make = MakeCommand<TAddLine>, .Action = "AddLineAction", .Button = "ComLButton", .Back = true},
    {.Mode = cmAddPolyLine, .Make = MakeCommand<TAddPolyLine>, .Action = "AddPolyLineAction", .Back = true, .QuitStep = 1},
    {.Mode = cmAddCLine, .Make = MakeCommand<TAddCLine>, .Action = "AddCLineAction", .Button = "ComCLButton", .Back = true},
    {.Mode = cmAddRectangle, .Make = MakeCommand<TAddRectangle>, .Action = "AddRectangleAction", .Button = "ComBButton", .Length = L::WidthHeight, .Back = true},
    {.Mode = cmAddCircle, .Make = MakeCommand<TAddCircle>, .Action = "AddCircleAction", .Button = "ComCButton", .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddArc, .Make = MakeCommand<TAddArc>, .Action = "AddArcAction", .Button = "ComAButton", .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddCircle2, .Make = MakeCommand<TAddCircle2>, .Action = "AddCircleAction2", .Button = "ComC2Button", .Back = true},
    {.Mode = cmAddArc2, .Make = MakeCommand<TAddArc2>, .Action = "AddArcAction2", .Button = "ComA2Button", .Back = true},
    {.Mode = cmAddText, .Make = MakeCommand<TAddText>, .Action = "AddTextAction", .Button = "ComTButton", .Back = true},
    {.Mode = cmProcessTextEdit, .Make = MakeCommand<TProcessTextEdit>, .Action = "ProcessTextEditAction", .Button = "ComETButton", .Back = true},
    {.Mode = cmAddShape, .Make = MakeCommand<TAddShape>, .Action = "AddShapeAction", .Button = "ComZButton", .Back = true},
    {.Mode = cmAddImage, .Make = MakeCommand<TAddImage>, .Action = "AddImageAction", .Button = "ComIButton", .Back = true},
    {.Mode = cmAddMenPolyLine, .Make = MakeCommand<TAddMenPolyLine>, .Action = "AddMenPolyLineAction", .Length = L::Corner, .Angle = A::Corner, .Back = true, .QuitStep = 2},
    {.Mode = cmAddMenPolyLine2, .Make = MakeCommand<TAddMenPolyLine2>, .Action = "AddMenPolyLineAction2", .Length = L::Corner, .Angle = A::Corner, .Back = true, .QuitStep = 2},
    {.Mode = cmAddTakaku, .Make = MakeCommand<TAddTakaku>, .Action = "AddTakakuAction", .Button = "ComTKButton", .Length = L::Radius, .Angle = A::Sides, .Scale = S::Flatness, .Back = true},
    {.Mode = cmProcessParame, .Make = MakeCommand<TProcessParame>, .Action = "ProcessParameAction", .Button = "ComEPaButton", .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmProcessProperty, .Make = MakeCommand<TProcessProperty>, .Action = "ProcessPropertyAction", .Button = "ComPrpButton", .Back = true},
    {.Mode = cmGetSumText, .Make = MakeCommand<TGetSumText>, .Action = "GetSumTextAction", .Back = true, .EnterStep = 2, .Enter = TEnterAction::CloseRangeAndTransforms},
    {.Mode = cmGetArea, .Make = MakeCommand<TGetArea>, .Action = "GetAreaAction", .Back = true, .QuitStep = 1},
    {.Mode = cmGetSumLength, .Make = MakeCommand<TGetSumLength>, .Action = "GetSumLengthAction", .Back = true, .QuitStep = 1},
    {.Mode = cmProcessPropertyChange, .Make = MakeCommand<TProcessPropertyChange>, .Action = "ProcessPropertyChangeAction", .Button = "ComPrpChgButton", .Back = true},
    {.Mode = cmProcessCutCopy, .Make = MakeCommand<TProcessCutCopy>, .Action = "ProcessCutCopyAction", .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmFileSaveZukei, .Make = MakeCommand<TFileSaveZukei>, .Action = "FileSaveZukeiAction", .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmProcessP2L, .Make = MakeCommand<TProcessP2L>, .Action = "ProcessP2LAction", .Back = true, .EnterStep = 2, .Enter = TEnterAction::ConfirmAtStep3},
    {.Mode = cmEditCopy, .Make = MakeCommand<TEditCopy>, .Action = "EditCopy1", .Back = true},
    {.Mode = cmEditPaste, .Make = MakeCommand<TEditPaste>, .Action = "EditPaste1", .Back = true},
    {.Mode = cmProcessKillArea, .Make = MakeCommand<TProcessKillArea>, .Action = "ProcessKillAreaAction", .Back = true},
    {.Mode = cmProcessKill, .Make = MakeCommand<TProcessKill>, .Action = "ProcessKillAction", .Button = "ComNButton", .Back = true, .EnterStep = 2, .Enter = TEnterAction::ConfirmAtStep3, .ReArea = true},
    {.Mode = cmAddArrow, .Make = MakeCommand<TAddArrow>, .Action = "AddArrowAction", .Back = true},
    {.Mode = cmAddDoubleLine, .Make = MakeCommand<TAddDoubleLine>, .Action = "AddDoubleLineAction", .Button = "ComDLButton", .Distance = D::DoubleLine, .Back = true, .QuitStep = 2},
    {.Mode = cmProcessHouraku, .Make = MakeCommand<TProcessHouraku>, .Action = "ProcessHourakuAction"},
    {.Mode = cmProcessSenHenkei, .Make = MakeCommand<TLineDeform>, .Action = "ProcessSenHenkeiAction", .Back = true},
    {.Mode = cmProcessHachi, .Make = MakeCommand<TPointHatch>, .Action = "ProcessHachiAction", .Back = true, .QuitStep = 2, .ReArea = true},
    {.Mode = cmProcessHachi2, .Make = MakeCommand<TRangeHatch>, .Action = "ProcessHachi2Action", .Back = true},
    {.Mode = cmAddSunpou, .Make = MakeCommand<TAddSunpou>, .Action = "AddSunpouAction", .Back = true, .QuitStep = 4, .StepAfterAngle = 1},
    {.Mode = cmMacro, .Make = MakeCommand<TMacroMode>, .Back = true},
    {.Mode = cmProcessCopy2, .Make = MakeCommand<TProcessCopy2>, .Action = "ProcessCopy2Action", .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmEditCopyText, .Make = MakeCommand<TEditCopyText>, .Action = "EditCopyTextAction", .Back = true, .EnterStep = kEveryStep, .Enter = TEnterAction::Confirm},
    {.Mode = cmAddOutLineText, .Make = MakeCommand<TAddOutLineText>, .Action = "AddOutLineTextAction", .Button = "ComVTButton", .Back = true},
    {.Mode = cmProcessSetName, .Make = MakeCommand<TProcessSetName>, .Action = "ProcessSetNameAction", .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .EnterLastStep = 3, .ReArea = true},
    {.Mode = cmEditPasteText, .Make = MakeCommand<TEditPasteText>, .Action = "EditPasteTextAction"},
    {.Mode = cmAddPolygon, .Make = MakeCommand<TAddPolygon>, .Action = "AddPolygonAction", .Back = true, .QuitStep = 1},
    {.Mode = cmAddPolygon2, .Make = MakeCommand<TAddPolygon2>, .Action = "AddPolygonAction2", .Back = true, .QuitStep = 1},
    {.Mode = cmAddPolygonCircle, .Make = MakeCommand<TAddPolygonCircle>, .Action = "AddPolygonCircleAction", .Button = "ComPGCButton", .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddPolygonArc, .Make = MakeCommand<TAddPolygonArc>, .Action = "AddPolygonArcAction", .Length = L::WidthHeight, .Back = true},
    {.Mode = cmAddPolygonBox, .Make = MakeCommand<TAddPolygonBox>, .Action = "AddPolygonBoxAction", .Button = "ComPGBButton", .Length = L::WidthHeight, .Back = true},
    {.Mode = cmProcessBrushBMPPaint, .Make = MakeCommand<TProcessBrushBMPPaint>, .Action = "ProcessBrushBMPPaintAction", .Button = "ComPBMPPButton", .Scale = S::Pictures, .Back = true},
    {.Mode = cmProcessBrushBMPPaint2, .Make = MakeCommand<TProcessBrushBMPPaint>, .Action = "ProcessBrushBMPPaintAction2", .Button = "ComPBMPPButton2", .Back = true},
    {.Mode = cmProcessBrushPaint, .Make = MakeCommand<TProcessBrushPaint>, .Action = "ProcessBrushPaintAction", .Button = "ComPPButton", .Back = true},
    {.Mode = cmProcessPolyEdit, .Make = MakeCommand<TProcessPolyEdit>, .Action = "ProcessPolyEditAction", .Button = "ComPolyEButton", .Back = true},
    {.Mode = cmProcessPolyJoin, .Make = MakeCommand<TProcessPolyJoin>, .Action = "ProcessPolyJoinAction", .Button = "ComPolyJButton", .Back = true},
    {.Mode = cmProcessPolyCut, .Make = MakeCommand<TProcessPolyCut>, .Action = "ProcessPolyCutAction", .Button = "ComPolyCButton", .Back = true},
    {.Mode = cmGeneratePolygon, .Make = MakeCommand<TGeneratePolygon>, .Back = true},
    {.Mode = cmAddJwInport, .Make = MakeCommand<TAddJwInport>, .Action = "AddJwInportAction", .Back = true},
};
// clang-format on

} // namespace

std::span<const TCommandRow> CommandList() {
    return kCommandRows;
}

void InstallCommandList() {
    ModeHandlers().SetRows(kCommandRows);
}
