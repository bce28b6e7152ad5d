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
    {.Mode = cmFilePrint, .Make = MakeCommand<TFilePrint>, .Back = true},
    {.Mode = cmProcessCopy, .Make = MakeCommand<TProcessCopy>, .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmProcessMove, .Make = MakeCommand<TProcessMove>, .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmProcessChange, .Make = MakeCommand<TProcessChange>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .EnterLastStep = 3, .ReArea = true},
    {.Mode = cmProcessDelete, .Make = MakeCommand<TProcessDelete>, .Back = true},
    {.Mode = cmProcessDelArea, .Make = MakeCommand<TProcessDelArea>, .Back = true},
    {.Mode = cmProcessElastic, .Make = MakeCommand<TProcessElastic>, .Back = true},
    {.Mode = cmProcessMentori, .Make = MakeCommand<TProcessMentori>, .Length = L::Chamfer, .Back = true},
    {.Mode = cmAddOffsetLine, .Make = MakeCommand<TAddOffsetLine>, .Length = L::Offset, .Back = true},
    {.Mode = cmProcessVTrim, .Make = MakeCommand<TProcessVTrim>, .Back = true},
    {.Mode = cmAddPoint, .Make = MakeCommand<TAddPoint>, .Back = true},
    {.Mode = cmAddLine, .Make = MakeCommand<TAddLine>, .Back = true},
    {.Mode = cmAddPolyLine, .Make = MakeCommand<TAddPolyLine>, .Back = true, .QuitStep = 1},
    {.Mode = cmAddCLine, .Make = MakeCommand<TAddCLine>, .Back = true},
    {.Mode = cmAddRectangle, .Make = MakeCommand<TAddRectangle>, .Length = L::WidthHeight, .Back = true},
    {.Mode = cmAddCircle, .Make = MakeCommand<TAddCircle>, .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddArc, .Make = MakeCommand<TAddArc>, .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddCircle2, .Make = MakeCommand<TAddCircle2>, .Back = true},
    {.Mode = cmAddArc2, .Make = MakeCommand<TAddArc2>, .Back = true},
    {.Mode = cmAddText, .Make = MakeCommand<TAddText>, .Back = true},
    {.Mode = cmProcessTextEdit, .Make = MakeCommand<TProcessTextEdit>, .Back = true},
    {.Mode = cmAddShape, .Make = MakeCommand<TAddShape>, .Back = true},
    {.Mode = cmAddImage, .Make = MakeCommand<TAddImage>, .Back = true},
    {.Mode = cmAddMenPolyLine, .Make = MakeCommand<TAddMenPolyLine>, .Length = L::Corner, .Angle = A::Corner, .Back = true, .QuitStep = 2},
    {.Mode = cmAddMenPolyLine2, .Make = MakeCommand<TAddMenPolyLine2>, .Length = L::Corner, .Angle = A::Corner, .Back = true, .QuitStep = 2},
    {.Mode = cmAddTakaku, .Make = MakeCommand<TAddTakaku>, .Length = L::Radius, .Angle = A::Sides, .Scale = S::Flatness, .Back = true},
    {.Mode = cmProcessParame, .Make = MakeCommand<TProcessParame>, .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmProcessProperty, .Make = MakeCommand<TProcessProperty>, .Back = true},
    {.Mode = cmGetSumText, .Make = MakeCommand<TGetSumText>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::CloseRangeAndTransforms},
    {.Mode = cmGetArea, .Make = MakeCommand<TGetArea>, .Back = true, .QuitStep = 1},
    {.Mode = cmGetSumLength, .Make = MakeCommand<TGetSumLength>, .Back = true, .QuitStep = 1},
    {.Mode = cmProcessPropertyChange, .Make = MakeCommand<TProcessPropertyChange>, .Back = true},
    {.Mode = cmProcessCutCopy, .Make = MakeCommand<TProcessCutCopy>, .Distance = D::Displacement, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmFileSaveZukei, .Make = MakeCommand<TFileSaveZukei>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm},
    {.Mode = cmProcessP2L, .Make = MakeCommand<TProcessP2L>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::ConfirmAtStep3},
    {.Mode = cmEditCopy, .Make = MakeCommand<TEditCopy>, .Back = true},
    {.Mode = cmEditPaste, .Make = MakeCommand<TEditPaste>, .Back = true},
    {.Mode = cmProcessKillArea, .Make = MakeCommand<TProcessKillArea>, .Back = true},
    {.Mode = cmProcessKill, .Make = MakeCommand<TProcessKill>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::ConfirmAtStep3, .ReArea = true},
    {.Mode = cmAddArrow, .Make = MakeCommand<TAddArrow>, .Back = true},
    {.Mode = cmAddDoubleLine, .Make = MakeCommand<TAddDoubleLine>, .Distance = D::DoubleLine, .Back = true, .QuitStep = 2},
    {.Mode = cmProcessHouraku, .Make = MakeCommand<TProcessHouraku>},
    {.Mode = cmProcessSenHenkei, .Make = MakeCommand<TLineDeform>, .Back = true},
    {.Mode = cmProcessHachi, .Make = MakeCommand<TPointHatch>, .Back = true, .QuitStep = 2, .ReArea = true},
    {.Mode = cmProcessHachi2, .Make = MakeCommand<TRangeHatch>, .Back = true},
    {.Mode = cmAddSunpou, .Make = MakeCommand<TAddSunpou>, .Back = true, .QuitStep = 4, .StepAfterAngle = 1},
    {.Mode = cmMacro, .Make = MakeCommand<TMacroMode>, .Back = true},
    {.Mode = cmProcessCopy2, .Make = MakeCommand<TProcessCopy2>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .ReArea = true},
    {.Mode = cmEditCopyText, .Make = MakeCommand<TEditCopyText>, .Back = true, .EnterStep = kEveryStep, .Enter = TEnterAction::Confirm},
    {.Mode = cmAddOutLineText, .Make = MakeCommand<TAddOutLineText>, .Back = true},
    {.Mode = cmProcessSetName, .Make = MakeCommand<TProcessSetName>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::Confirm, .EnterLastStep = 3, .ReArea = true},
    {.Mode = cmEditPasteText, .Make = MakeCommand<TEditPasteText>},
    {.Mode = cmAddPolygon, .Make = MakeCommand<TAddPolygon>, .Back = true, .QuitStep = 1},
    {.Mode = cmAddPolygon2, .Make = MakeCommand<TAddPolygon2>, .Back = true, .QuitStep = 1},
    {.Mode = cmAddPolygonCircle, .Make = MakeCommand<TAddPolygonCircle>, .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness, .Back = true},
    {.Mode = cmAddPolygonArc, .Make = MakeCommand<TAddPolygonArc>, .Length = L::WidthHeight, .Back = true},
    {.Mode = cmAddPolygonBox, .Make = MakeCommand<TAddPolygonBox>, .Length = L::WidthHeight, .Back = true},
    {.Mode = cmProcessBrushBMPPaint, .Make = MakeCommand<TProcessBrushBMPPaint>, .Scale = S::Pictures, .Back = true},
    {.Mode = cmProcessBrushBMPPaint2, .Make = MakeCommand<TProcessBrushBMPPaint>, .Back = true},
    {.Mode = cmProcessBrushPaint, .Make = MakeCommand<TProcessBrushPaint>, .Back = true},
    {.Mode = cmProcessPolyEdit, .Make = MakeCommand<TProcessPolyEdit>, .Back = true},
    {.Mode = cmProcessPolyJoin, .Make = MakeCommand<TProcessPolyJoin>, .Back = true},
    {.Mode = cmProcessPolyCut, .Make = MakeCommand<TProcessPolyCut>, .Back = true},
    {.Mode = cmGeneratePolygon, .Make = MakeCommand<TGeneratePolygon>, .Back = true},
    {.Mode = cmAddJwInport, .Make = MakeCommand<TAddJwInport>, .Back = true},
};
// clang-format on

} // namespace

std::span<const TCommandRow> CommandList() {
    return kCommandRows;
}

void InstallCommandList() {
    ModeHandlers().SetRows(kCommandRows);
}
