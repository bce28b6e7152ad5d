// The command list.
#include "commands/CommandList.h"

#include "commands/draw/AddArc.h"
#include "commands/draw/AddArrow.h"
#include "commands/draw/AddCircle.h"
#include "commands/draw/AddLine.h"
#include "commands/draw/AddPoint.h"
#include "commands/draw/AddPolyLine.h"
#include "commands/draw/AddRectangle.h"
#include "commands/draw/LineDeform.h"
#include "commands/draw/MacroMode.h"
#include "commands/draw/PointHatch.h"
#include "commands/edit/AddOffsetLine.h"
#include "commands/edit/MeasureCommands.h"
#include "commands/edit/ProcessDelArea.h"
#include "commands/edit/ProcessDelete.h"
#include "commands/edit/ProcessElastic.h"
#include "commands/edit/ProcessMentori.h"
#include "commands/edit/ProcessVTrim.h"

namespace {

using L = TLengthKind;
using A = TAngleKind;
using S = TScaleKind;
using D = TDistanceKind;

// clang-format off
const TCommandRow kCommandRows[] = {
    {.Mode = cmProcessCopy, .Distance = D::Displacement},
    {.Mode = cmProcessMove, .Distance = D::Displacement},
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
    {.Mode = cmAddMenPolyLine, .Length = L::Corner, .Angle = A::Corner},
    {.Mode = cmAddMenPolyLine2, .Length = L::Corner, .Angle = A::Corner},
    {.Mode = cmAddTakaku, .Length = L::Radius, .Angle = A::Sides, .Scale = S::Flatness},
    {.Mode = cmProcessParame, .Distance = D::Displacement},
    {.Mode = cmGetSumText, .Make = MakeCommand<TGetSumText>, .Back = true, .EnterStep = 2, .Enter = TEnterAction::CloseRangeAndTransforms},
    {.Mode = cmGetArea, .Make = MakeCommand<TGetArea>, .Back = true, .QuitStep = 1},
    {.Mode = cmGetSumLength, .Make = MakeCommand<TGetSumLength>, .Back = true, .QuitStep = 1},
    {.Mode = cmProcessCutCopy, .Distance = D::Displacement},
    {.Mode = cmAddArrow, .Make = MakeCommand<TAddArrow>, .Back = true},
    {.Mode = cmAddDoubleLine, .Distance = D::DoubleLine},
    {.Mode = cmProcessSenHenkei, .Make = MakeCommand<TLineDeform>, .Back = true},
    {.Mode = cmProcessHachi, .Make = MakeCommand<TPointHatch>, .Back = true, .QuitStep = 2, .ReArea = true},
    {.Mode = cmAddSunpou, .StepAfterAngle = 1},
    {.Mode = cmMacro, .Make = MakeCommand<TMacroMode>, .Back = true},
    {.Mode = cmAddPolygonCircle, .Length = L::Radius, .Angle = A::StartEnd, .Scale = S::Flatness},
    {.Mode = cmAddPolygonArc, .Length = L::WidthHeight},
    {.Mode = cmAddPolygonBox, .Length = L::WidthHeight},
    {.Mode = cmProcessBrushBMPPaint, .Scale = S::Pictures},
};
// clang-format on

} // namespace

std::span<const TCommandRow> CommandList() {
    return kCommandRows;
}

void InstallCommandList() {
    ModeHandlers().SetRows(kCommandRows);
}
