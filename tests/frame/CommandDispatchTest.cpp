// The command dispatch: every row of the table (mode started, clean-ups, buttons, captions,
// NowCommandMode), the rows with behaviour of their own (the zoom window, the range tools, the
// line angle steps, the presets, the print), the tool reset and the command-bar buttons.
#include "frame/CommandDispatch.h"

#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"
#include "support/FrameFixture.h"
#include "support/UnbuiltCommand.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// Short names keep kRowCases readable. ExpectRow looks them up with at(), so a misspelt name in a
// row throws and fails the test instead of passing unnoticed. The fixture also walks this map to
// disable and hide each control before the command runs.
const std::map<std::string, std::string> kControlNames = {
    {"Length", "ToolSetLengthAction"},
    {"Angle", "ToolSetAngleAction"},
    {"Scale", "ToolSetScaleAction"},
    {"Rotate", "ToolSetRotateAction"},
    {"X", "ToolSetXButtonAction"},
    {"Y", "ToolSetYButtonAction"},
    {"Distance", "ToolSetXYAction"},
    {"BasePos", "ToolSetBasePosAction"},
    {"Hanten", "ProcessHantenAction"},
    {"Renzoku", "ProcessRenzokuAction"},
    {"R90", "SetRotate90Button"},
    {"Offset", "ToolSetOffsetAction"},
    {"AreaTool", "AreaToolButton"},
    {"AreaMenu", "AreaSelectMenu"},
    {"Quit", "ProcessQuitAction"},
    {"ENT", "ENTButton"},
    {"ReArea", "ReAreaButton"},
    {"GetColor", "GetColorAction"},
    {"Arrow", "Label1"},
};

// Pointers to members let ExpectRow walk the toggles of a TToolState by name. Each toggle is
// checked for each command that resets the bars, so a toggle the row leaves out must be up and
// unchecked. "X", "Y", "Hanten" and "Renzoku" are keys in kControlNames too, but there they name
// the action, here the toggle's state.
const std::map<std::string, TToolToggle TToolState::*> kToggles = {
    {"SetLength", &TToolState::SetLengthButton},
    {"SetAngle", &TToolState::SetAngleButton},
    {"SetDis", &TToolState::SetDisButton},
    {"SetScale", &TToolState::SetScaleButton},
    {"SetRotate", &TToolState::SetRotateButton},
    {"X", &TToolState::XButton},
    {"Y", &TToolState::YButton},
    {"Hanten", &TToolState::SetHantenButton},
    {"Renzoku", &TToolState::RenzokuButton},
};

// The parameter controls whose enabled state every command start sets.
const char* const kParameterControls[] = {"Length", "Angle",    "Scale",    "Rotate",   "X",
                                          "Y",      "Distance", "BasePos",  "Hanten",   "Renzoku",
                                          "R90",    "Offset",   "AreaTool", "AreaMenu", "Arrow"};

// Turns a list into a set, so order and duplicates in a row do not matter: "Angle,Length" and
// "Length,Angle" give the same two items. Null, an empty string and stray separators add nothing.
std::set<std::string> Split(const char* list, char separator = ',') {
    std::set<std::string> items;
    // A std::string must not be built from a null pointer, so null becomes an empty list here.
    std::stringstream in(list ? list : "");
    for (std::string item; std::getline(in, item, separator);)
        if (!item.empty()) items.insert(item);
    return items;
}

// The expected result of one action. The fields with defaults may be left off the end of a row and
// then mean "none", which is itself checked for visible, toggled and pressed. The initialisers are
// positional, so a new field belongs at the end, or each row that reaches past it has to change.
struct RowCase {
    const char* action;
    int mode;
    // U is the unhighlight, D the deselect and B the emptying of the line buffer. The letters are
    // searched for one by one, so "UBD" equals "UDB". A missing letter is an expectation as well:
    // with "DB" the selected line must not have been drawn.
    const char* cleanUp;       // letters of U, D, B that ran
    // An empty string means that no control whose name starts with Com may be down after the
    // reset.
    const char* comButton;     // the command-bar button down afterwards, or ""
    // Null and "" differ. "" says that the reset ran and left all the parameter controls disabled;
    // null says that there was no reset, and ExpectRow then stops before it looks at the bars.
    const char* enabled;       // parameter controls enabled afterwards; nullptr: a tool, no reset
    const char* visible = "";  // Quit, ENT, ReArea shown
    // For controls outside the enabled list. The fixture has already disabled them, so the check
    // catches a start that leaves one of them enabled.
    const char* disabled = ""; // further controls disabled (Quit, GetColor)
    // Pairs are separated by semicolons because the captions themselves contain commas, as in
    // "Length=幅,高".
    const char* captions = ""; // control=caption;...
    const char* toggled = "";  // tool toggles down and checked
    // The double line is the example: its row has SetDis here, so that toggle must be down while
    // its check mark stays off.
    const char* pressed = "";  // tool toggles down but not checked
    // True for the commands after which the host's TransformActions flag must be off; for the
    // other resetting rows it must be on.
    bool noTransforms = false;
};

// clang-format off
const RowCase kRowCases[] = {
    {"ShowZoomAction", cmShowZoom, "", "", nullptr},
    {"ProcessAreaAddAction", cmProcessAreaAdd, "", "", nullptr},
    {"ProcessAreaSubAction", cmProcessAreaSub, "", "", nullptr},
    {"GetColorAction", cmGetColor, "", "", nullptr},
    {"GetAngleAction", cmGetAngle, "", "", nullptr},
    {"GetLengthAction", cmGetLength, "", "", nullptr},
    {"GetAngleAction2", cmGetAngle2, "", "", nullptr},
    {"GetAngleAction3", cmGetAngle3, "", "", nullptr},
    {"GetLengthAction2", cmGetLength2, "", "", nullptr},
    {"GetAreaAction", cmGetArea, "UDB", "", "Angle,Length", "Quit", "Quit"},
    {"GetSumLengthAction", cmGetSumLength, "UDB", "", "Angle,Length", "Quit", "Quit"},
    {"ToolSetGridX0Y0Action", cmToolSetGridX0Y0, "", "", nullptr},
    {"AddLineAction", cmAddLine, "UDB", "ComLButton", "X,Angle,Length,Arrow", "", "", "Angle=角度"},
    {"AddCLineAction", cmAddCLine, "UD", "ComCLButton", "X,Angle,Length,Arrow", "", "", "Angle=角度"},
    {"AddVHLineAction", cmAddLine, "UDB", "ComVHLButton", "X,Angle,Length,Arrow", "", "", "Angle=角度（15）", "SetAngle"},
    {"AddShapeAction", cmAddShape, "UDB", "ComZButton", "Rotate,R90,Renzoku,Scale", "", "GetColor",
     "Scale=倍率（1.000,1.000）", "Renzoku,SetScale"},
    {"AddImageAction", cmAddImage, "UDB", "ComIButton", "", "", "GetColor"},
    {"ProcessSetNameAction", cmProcessSetName, "UDB", "", "AreaTool,AreaMenu", "ENT,ReArea"},
    {"GetSumTextAction", cmGetSumText, "UDB", "", "BasePos", "ENT", "", "", "", "", true},
    {"ProcessCopyAction", cmProcessCopy, "UDB", "ComECButton", "X,Y,Hanten,AreaTool,AreaMenu", "ENT,ReArea", "", "", "", "", true},
    {"ProcessCutCopyAction", cmProcessCutCopy, "UDB", "", "X,Y,Hanten,AreaTool,AreaMenu", "ENT,ReArea", "", "", "", "", true},
    {"ProcessMoveAction", cmProcessMove, "UDB", "ComEMButton", "X,Y,Hanten,AreaTool,AreaMenu", "ENT,ReArea", "", "", "", "", true},
    {"ProcessParameAction", cmProcessParame, "UDB", "ComEPaButton", "X,Y,AreaTool,AreaMenu", "ENT", "", "", "", "", true},
    {"AddTextAction", cmAddText, "UDB", "ComTButton", "Angle,BasePos", "", "", "Angle=角度"},
    {"AddTextTateAction", cmAddText, "UDB", "", "Angle,BasePos", "", "", "Angle=角度"},
    {"ProcessTextEditAction", cmProcessTextEdit, "UDB", "ComETButton", "Angle,BasePos,X,Y"},
    {"AddOutLineTextAction", cmAddOutLineText, "UDB", "ComVTButton", ""},
    {"AddRectangleAction", cmAddRectangle, "UDB", "ComBButton", "Angle,Length,BasePos", "", "", "Length=幅,高"},
    {"AddTakakuAction", cmAddTakaku, "UDB", "ComTKButton", "Length,Scale,Rotate,Angle", "", "",
     "Scale=扁平率;Rotate=回転（90）;Length=半径;Angle=辺数（3）", "SetRotate"},
    {"AddCircleAction", cmAddCircle, "UDB", "ComCButton", "Length,Angle,Scale,Rotate", "", "", "Scale=扁平率;Length=半径"},
    {"AddCircleAction2", cmAddCircle2, "UDB", "ComC2Button", ""},
    {"AddArcAction2", cmAddArc2, "UDB", "ComA2Button", ""},
    {"AddOffsetLineAction", cmAddOffsetLine, "UDB", "ComOButton", "Length", "", "", "Length=ｵﾌｾｯﾄ（1.000）", "SetLength"},
    {"ProcessElasticAction", cmProcessElastic, "UD", "ComEToButton", ""},
    {"ProcessMentoriAction", cmProcessMentori, "DB", "ComEMeButton", "Length", "", "", "Length=面取り"},
    {"AddMenPolyLineAction", cmAddMenPolyLine, "UDB", "", "Angle,Length", "Quit", "Quit", "Angle=角度（45）;Length=面取り", "SetAngle"},
    {"AddMenPolyLineAction2", cmAddMenPolyLine2, "UDB", "", "Angle,Length", "Quit", "Quit", "Angle=角度（45）;Length=面取り", "SetAngle"},
    {"ProcessDeleteAction", cmProcessDelete, "UDB", "ComDButton", ""},
    {"ProcessKillAreaAction", cmProcessKillArea, "UDB", "", ""},
    {"AddPolyLineAction", cmAddPolyLine, "UDB", "", "Angle,Length", "Quit", "Quit", "Angle=角度（0,0）", "SetAngle"},
    {"AddPointAction", cmAddPoint, "UDB", "", ""},
    {"ProcessVTrimAction", cmProcessVTrim, "UDB", "ComEVButton", ""},
    {"AddArcAction", cmAddArc, "UDB", "ComAButton", "Length,Angle,Scale,Rotate,R90", "", "", "Scale=扁平率;Length=半径"},
    {"ProcessDelAreaAction", cmProcessDelArea, "UDB", "ComKButton", ""},
    {"ProcessChangeAction", cmProcessChange, "UDB", "ComEPButton", "AreaTool,AreaMenu", "ENT,ReArea"},
    {"ProcessKillAction", cmProcessKill, "UDB", "ComNButton", "AreaTool,AreaMenu", "ENT,ReArea"},
    {"ProcessP2LAction", cmProcessP2L, "UDB", "", "AreaTool,AreaMenu", "ENT,ReArea"},
    {"FileSaveZukeiAction", cmFileSaveZukei, "UDB", "", "Scale,Rotate", "ENT"},
    {"EditCopy1", cmEditCopy, "UDB", "", nullptr},
    {"EditCopyTextAction", cmEditCopyText, "UDB", "", "", "ENT,ReArea"},
    {"EditPasteTextAction", cmEditPasteText, "UDB", "", ""},
    {"EditPaste1", cmEditPaste, "UDB", "ComPaste2Button", "Scale,Rotate,R90", "ReArea"},
    {"FilePrintAction", cmFilePrint, "UDB", "", ""},
    {"FileAllPrintAction", cmFilePrint, "UDB", "", ""},
    {"ProcessPropertyAction", cmProcessProperty, "UDB", "ComPrpButton", ""},
    {"AddArrowAction", cmAddArrow, "UDB", "", ""},
    {"ProcessPropertyChangeAction", cmProcessPropertyChange, "UD", "ComPrpChgButton", ""},
    {"AddDoubleLineAction", cmAddDoubleLine, "UDB", "ComDLButton", "Angle,Length,Offset,Distance", "Quit", "Quit",
     "Distance=ｵﾌｾｯﾄ（75.000,75.000）", "", "SetDis"},
    {"ProcessHourakuAction", cmProcessHouraku, "UDB", "", ""},
    {"ProcessSenHenkeiAction", cmProcessSenHenkei, "UDB", "", "Scale", "", "", "Scale=倍率（1.000,1.000）", "SetScale"},
    {"AddSunpouAction", cmAddSunpou, "UDB", "", "Angle", "Quit"},
    {"ProcessHachiAction", cmProcessHachi, "UDB", "", "", "Quit,ReArea"},
    {"ProcessHachi2Action", cmProcessHachi2, "UDB", "", "", "", "", "", "", "", true},
    {"ProcessCopy2Action", cmProcessCopy2, "U", "ComCopy2Button", "AreaTool,AreaMenu", "ENT,ReArea"},
    {"AddJwInportAction", cmAddJwInport, "UDB", "", "Scale,Rotate"},
    {"AddPolygonAction", cmAddPolygon, "UDB", "", "Angle,Length", "Quit", "Quit"},
    {"AddPolygonCircleAction", cmAddPolygonCircle, "UBD", "ComPGCButton", "Length,Angle,Scale,Rotate,R90", "", "", "Scale=扁平率;Length=半径"},
    {"AddPolygonArcAction", cmAddPolygonArc, "UDB", "", "Angle,Length,BasePos", "", "", "Length=幅,高"},
    {"AddPolygonBoxAction", cmAddPolygonBox, "UDB", "ComPGBButton", "Angle,Length,BasePos", "", "", "Length=幅,高"},
    {"ProcessBrushBMPPaintAction", cmProcessBrushBMPPaint, "UDB", "ComPBMPPButton", "Scale", "", "", "Scale=倍率（0.400,0.400）", "SetScale"},
    {"ProcessBrushBMPPaintAction2", cmProcessBrushBMPPaint2, "UDB", "ComPBMPPButton2", "", "", "", "Scale=倍率"},
    {"ProcessBrushPaintAction", cmProcessBrushPaint, "UDB", "ComPPButton", ""},
    {"ProcessBrushPaintAction2", cmProcessBrushPaint, "UD", "ComPPButton2", ""},
    {"ProcessPolyJoinAction", cmProcessPolyJoin, "UDB", "ComPolyJButton", ""},
    {"ProcessPolyEditAction", cmProcessPolyEdit, "UDB", "ComPolyEButton", "X"},
    {"ProcessPolyCutAction", cmProcessPolyCut, "UDB", "ComPolyCButton", "X"},
    {"AddPolygonAction2", cmAddPolygon2, "UDB", "", "", "Quit", "Quit"},
};
// clang-format on

// A document running the centre circle at step 1 with a selected line (not yet drawn), a work
// buffer line, a marker and the pick-up flag on; every parameter control disabled and hidden.
struct DispatchFixture : TFrameFixture {
    // The selected line, taken from the drawing right after it is added. ExpectRow reads its flags
    // after the command to see whether the deselect ran.
    TALine* line = nullptr;

    // Puts the window into a state in which each clean-up leaves a visible trace. The circle is
    // started first and its step set afterwards, so that step 1 is what a tool has to park.
    DispatchFixture() {
        for (const TDispatchRow& row : DispatchRows()) {
            // Each action gets a caption made from its own name, so the label checked later shows
            // which action's caption was used, even where two actions share a row and a mode.
            controls.SetCaption(TControlName(row.Action),
                                QString::fromUtf8(row.Action) + QStringLiteral("の表題"));
            // A row may serve a second action; the pointer is null where there is none.
            if (row.OtherAction)
                controls.SetCaption(TControlName(row.OtherAction),
                                    QString::fromUtf8(row.OtherAction) + QStringLiteral("の表題"));
        }
        // The label of the running command. A dispatch is expected to move this text to
        // NowCommandCaption before it writes the new one.
        controls.SetCaption(Control::NowCommandText, QStringLiteral("中心円"));
        for (const auto& [shortName, name] : kControlNames) {
            // Starting from disabled and hidden means that a control found enabled or shown
            // afterwards was switched by the command itself.
            controls.SetEnabled(TControlName(name.c_str()), false);
            controls.SetVisible(TControlName(name.c_str()), false);
        }
        doc.StartCommand(cmAddCircle);
        doc.CommandStep = 1;
        tools.NowCommandMode = cmAddCircle;
        // A probe for the reset: a command that resets the bars puts this button up, an
        // interrupting tool leaves it down.
        controls.SetDown(Control::ComPrnButton, true);
        // The line is horizontal at y 150 from x 100 to 300, so LineShown can sample its middle at
        // (200, 150).
        sc.AddLine(7, 1, 100, 150, 300, 150, 0, 1, 1);
        line = sc.CurrentLine;
        // Sets the selection bit directly, without drawing. The line therefore appears in the
        // picture only when the unhighlight draws it, which lets the test tell the unhighlight
        // from the deselect, which clears the bit.
        line->Flags |= 0x02;
        // Gives the B clean-up something to empty; without an entry the buffer count would be 0
        // whether or not the clean-up ran.
        sc.AddLineToBuffer(7, 1, 0, 0, 10, 10, 0, 1, 1);
        sc.AddMarker(15, 0, 50, 50, 1, 1);
        sc.PickUpFlg = true;
        // Comes last, after the drawing has been filled, so that a set flag afterwards is due to
        // the dispatch and not to this preparation.
        sc.Modified = false;
    }
    // A pixel that differs from palette entry 0 at the line's middle counts as drawn.
    bool LineShown() const { return BackAt(200, 150) != sc.Palette[0]; }
};

// Runs one action on a fresh fixture, so no row sees what another left behind. First come the
// effects shared by all rows, then the three clean-ups, and for commands that reset the tools the
// whole state of the bars. Most checks compare in both directions, so an effect the row does not
// list fails as well.
void ExpectRow(const RowCase& c) {
    DispatchFixture f;
    f.services.ChosenDocuments = 1; // a print of several documents goes on with one
    const int bandsBefore = f.host.BandDraws;
    CommandActionExecute(f.frame, c.action);

    EXPECT_EQ(f.doc.CommandMode, c.mode);
    // The fixture left the step at 1, so 0 shows that the new mode really started.
    EXPECT_EQ(f.doc.CommandStep, 0);
    EXPECT_EQ(f.tools.NowCommandMode, c.mode);
    EXPECT_EQ(f.Caption("NowCommandText"), QString::fromUtf8(c.action) + QStringLiteral("の表題"));
    // The caption of the interrupted command is kept here while the label already shows the new
    // one, so a later resume can bring it back.
    EXPECT_EQ(f.tools.NowCommandCaption, QStringLiteral("中心円"));
    EXPECT_TRUE(f.sc.Modified);
    EXPECT_FALSE(f.sc.PickUpFlg);
    EXPECT_EQ(f.sc.Markers.Count(), 0);
    // A lower bound, because some starts draw the band more often than the single clearing shared
    // by all rows.
    EXPECT_GE(f.host.BandDraws, bandsBefore + 1);
    EXPECT_FALSE(f.Enabled("UndoAction"));
    // The caption must be the plain one, without the name of a step that could be undone.
    EXPECT_EQ(f.Caption("UndoAction"), QStringLiteral("元に戻る(&U)"));

    const std::string cleanUp = c.cleanUp;
    // Both sides are booleans, so this fails when the unhighlight is missing and also when it runs
    // although the row has no U. The next two checks work the same way.
    EXPECT_EQ(f.LineShown(), cleanUp.find('U') != std::string::npos) << "unhighlight";
    EXPECT_EQ((f.line->Flags & 0x02) == 0, cleanUp.find('D') != std::string::npos) << "deselect";
    EXPECT_EQ(f.sc.LineBuffer.Count() == 0, cleanUp.find('B') != std::string::npos) << "buffers";

    // The clean-ups are checked before this exit because a row without a reset may still have
    // them: EditCopy1 expects U, D and B and yet parks the circle at step 1.
    if (!c.enabled) { // an interrupting tool: the running command is parked, the bars untouched
        EXPECT_EQ(f.doc.SavedCommandMode, cmAddCircle);
        EXPECT_EQ(f.doc.SavedCommandStep, 1);
        EXPECT_TRUE(f.Down("ComPrnButton"));
        return;
    }
    EXPECT_FALSE(f.Down("ComPrnButton")) << "the reset puts the other command buttons up";
    if (*c.comButton) {
        EXPECT_TRUE(f.Down(c.comButton));
    }
    // Walks all controls known to the fixture, not a fixed list, so a command button added later
    // is covered too. With an empty comButton the first one found down fails.
    f.controls.ForEach([&](const std::string& name, TControlState& state) {
        if (name.starts_with("Com") && state.Down) {
            EXPECT_EQ(name, c.comButton) << "only the command's own button is down";
        }
    });
    const std::set<std::string> enabled = Split(c.enabled);
    // Goes through all parameter controls, not just the listed ones, so a control the command
    // should leave off is caught as well.
    for (const char* shortName : kParameterControls)
        EXPECT_EQ(f.Enabled(kControlNames.at(shortName).c_str()), enabled.count(shortName) > 0)
            << shortName;
    const std::set<std::string> visible = Split(c.visible);
    for (const char* shortName : {"Quit", "ENT", "ReArea"})
        EXPECT_EQ(f.Visible(kControlNames.at(shortName).c_str()), visible.count(shortName) > 0)
            << shortName;
    for (const std::string& shortName : Split(c.disabled))
        EXPECT_FALSE(f.Enabled(kControlNames.at(shortName).c_str())) << shortName;
    for (const std::string& pair : Split(c.captions, ';')) {
        // Splits at the first equals sign and keeps the rest whole: "Length=幅,高" gives the control
        // Length and the caption "幅,高".
        const size_t eq = pair.find('=');
        const std::string& name = kControlNames.at(pair.substr(0, eq));
        EXPECT_EQ(f.Caption(name.c_str()), QString::fromStdString(pair.substr(eq + 1))) << name;
    }
    const std::set<std::string> toggled = Split(c.toggled), pressed = Split(c.pressed);
    for (const auto& [name, member] : kToggles) {
        const TToolToggle& t = f.tools.*member;
        // The sum is taken before the comparison, so a toggle must be down when either list names
        // it. For the double line SetDis gives 0 + 1 > 0, hence down, while the next check finds
        // it only in pressed and wants it unchecked.
        EXPECT_EQ(t.Down, toggled.count(name) + pressed.count(name) > 0) << name << " down";
        EXPECT_EQ(t.Checked, toggled.count(name) > 0) << name << " checked";
    }
    EXPECT_EQ(f.host.TransformActions, !c.noTransforms);
    EXPECT_EQ(f.tools.ArrowStyle, 0);
}

// Works in both directions: each case is run against the dispatch, then each row of the table,
// with its second action if it has one, must have had a case. A new row therefore needs an entry
// in kRowCases.
TEST(CommandDispatch, EveryRow) {
    std::set<std::string> covered;
    for (const RowCase& c : kRowCases) {
        // The checks sit in a helper shared by all cases, so a failure would otherwise not say
        // which action it belongs to.
        SCOPED_TRACE(c.action);
        ExpectRow(c);
        covered.insert(c.action);
    }
    for (const TDispatchRow& row : DispatchRows()) {
        EXPECT_TRUE(covered.count(row.Action)) << row.Action << " has no case";
        if (row.OtherAction) {
            EXPECT_TRUE(covered.count(row.OtherAction)) << row.OtherAction;
        }
    }
    // Pins the table's size, so removing a row is noticed too; the loop above can only find rows
    // that still exist. Change the number together with the table.
    EXPECT_EQ(DispatchRows().size(), 76u);
}

// The fixture's document still exists but is not the active one. Its mode must stay idle, and the
// frame's label and current mode must stay with the line command.
TEST(CommandDispatch, WithoutADocumentOnlyTheUndoActionChanges) {
    TFrameFixture f;
    f.frame.ActiveDocument = nullptr;
    f.controls.SetCaption(Control::NowCommandText, QStringLiteral("線分／"));
    f.tools.NowCommandMode = cmAddLine;
    CommandActionExecute(f.frame, "AddCircleAction");
    EXPECT_FALSE(f.Enabled("UndoAction"));
    EXPECT_EQ(f.Caption("NowCommandText"), QStringLiteral("線分／"));
    EXPECT_EQ(f.tools.NowCommandMode, cmAddLine);
    EXPECT_EQ(f.doc.CommandMode, cmIdle);
}

// A name without a row marks the drawing modified, clears band and markers and shows its caption,
// and the running command goes on.
TEST(CommandDispatch, NameWithoutARowKeepsTheCommand) {
    for (const char* name : {"ProcessPasteAction", "AddHikiMojiAction"}) {
        SCOPED_TRACE(name);
        DispatchFixture f;
        // The fixture gives captions to the actions of the table only, so a name without a row
        // needs its own here.
        f.controls.SetCaption(TControlName(name), QStringLiteral("貼付け"));
        CommandActionExecute(f.frame, name);
        EXPECT_EQ(f.doc.CommandMode, cmAddCircle);
        EXPECT_EQ(f.doc.CommandStep, 1);
        EXPECT_EQ(f.tools.NowCommandMode, cmAddCircle);
        EXPECT_TRUE(f.sc.Modified);
        EXPECT_EQ(f.sc.Markers.Count(), 0);
        EXPECT_EQ(f.Caption("NowCommandText"), QStringLiteral("貼付け"));
        // The button is still down, so the tool reset did not run either.
        EXPECT_TRUE(f.Down("ComPrnButton"));
    }
}

// The command label shows an action's caption without its accelerator markup.
TEST(CommandDispatch, LabelDropsTheAcceleratorMarkup) {
    struct LabelCase {
        const char* name;
        const char* action;
        const char* caption;
        const char* label;
    };
    // A bracketed accelerator at the end goes as a whole, a single ampersand goes alone, and a
    // doubled one stands for a real ampersand: "線分&&点(&L)" becomes "線分&点". The ellipsis is part of
    // the text and stays.
    const LabelCase cases[] = {
        {"print", "FilePrintAction", "印刷...(&P)", "印刷..."},
        {"print several", "FileAllPrintAction", "複数印刷...(&R)", "複数印刷..."},
        {"ampersand inside", "AddCircleAction", "&Circle", "Circle"},
        {"doubled ampersand stays one", "AddLineAction", "線分&&点(&L)", "線分&点"},
        {"plain caption", "AddArcAction", "円弧", "円弧"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        DispatchFixture f;
        // Needed by the case that prints several documents: with none chosen the print would not
        // start and the label would return to the old command.
        f.services.ChosenDocuments = 1;
        f.controls.SetCaption(TControlName(c.action), QString::fromUtf8(c.caption));
        CommandActionExecute(f.frame, c.action);
        EXPECT_EQ(f.Caption("NowCommandText"), QString::fromUtf8(c.label));
        EXPECT_EQ(f.Caption(c.action), QString::fromUtf8(c.caption)) << "the menu keeps it";
    }
}

// Line command, then the horizontal-vertical line three times: 15 (restart), 90 (no restart),
// 15 (restart).
TEST(CommandDispatch, VHLineSwitchesTheAngleStep) {
    // The plain line command sets the step to 90 first. The presses then swap it to 15, 90 and 15,
    // and the caption of the angle control follows.
    TFrameFixture f;
    CommandActionExecute(f.frame, "AddLineAction");
    EXPECT_EQ(f.tools.AngleStep, 90);
    EXPECT_FALSE(f.tools.SetAngleButton.Down);
    struct Press {
        float step;
        const char* caption;
        bool restarted;
    } presses[] = {{15, "角度（15）", true}, {90, "角度（90）", false}, {15, "角度（15）", true}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.caption);
        // Put back to 1 before each press, so a restart shows as 0 and a mere change of angle as
        // 1.
        f.doc.CommandStep = 1;
        CommandActionExecute(f.frame, "AddVHLineAction");
        EXPECT_EQ(f.doc.CommandMode, cmAddLine);
        EXPECT_EQ(f.tools.AngleStep, p.step);
        EXPECT_EQ(f.doc.CommandStep, p.restarted ? 0 : 1);
        EXPECT_TRUE(f.tools.SetAngleButton.Down);
        EXPECT_TRUE(f.tools.SetAngleButton.Checked);
        EXPECT_EQ(f.Caption("ToolSetAngleAction"), QString::fromUtf8(p.caption));
        EXPECT_TRUE(f.Down("ComVHLButton"));
    }
}

// The first start gives 90 and each further press swaps: 90, 15, 90. The base angle of 30 left in
// the tools is cleared by the start, so an old direction does not turn the new polyline.
TEST(CommandDispatch, PolyLineSwitchesTheAngleStepAndRestarts) {
    TFrameFixture f;
    f.tools.BaseAngle = 30;
    CommandActionExecute(f.frame, "AddPolyLineAction");
    EXPECT_EQ(f.tools.AngleStep, 90);
    EXPECT_EQ(f.tools.BaseAngle, 0);
    f.doc.CommandStep = 1;
    CommandActionExecute(f.frame, "AddPolyLineAction");
    EXPECT_EQ(f.tools.AngleStep, 15);
    EXPECT_EQ(f.doc.CommandStep, 0);
    CommandActionExecute(f.frame, "AddPolyLineAction");
    EXPECT_EQ(f.tools.AngleStep, 90);
}

// The zoom window parks the line command; pressed again before its first corner it shows the
// paper with 3 mm around and the line command goes on at its parked step; at its first corner a
// press does nothing.
TEST(CommandDispatch, ZoomWindowSecondPressShowsThePaperAndResumes) {
    TFrameFixture f;
    CommandActionExecute(f.frame, "AddLineAction");
    // The step the line command is parked at and must return to; step 0 could not be told from a
    // restart.
    f.doc.CommandStep = 1;
    // The band's end in drawing coordinates. Its pixel depends on the view, so it has to be worked
    // out again once the view has changed.
    f.doc.GX2 = 210, f.doc.GY2 = 148.5f;
    f.tools.NowCommandCaption = QStringLiteral("x");
    CommandActionExecute(f.frame, "ShowZoomAction");
    EXPECT_EQ(f.doc.CommandMode, cmShowZoom);
    EXPECT_EQ(f.tools.NowCommandMode, cmShowZoom);

    f.doc.CommandStep = 1; // the first corner is picked
    CommandActionExecute(f.frame, "ShowZoomAction");
    EXPECT_EQ(f.doc.CommandMode, cmShowZoom);
    EXPECT_EQ(f.doc.CommandStep, 1);

    f.doc.CommandStep = 0;
    // A small window away from the whole paper, so that the view expected below can only come from
    // the press.
    f.sc.View().SetViewWindow(100, 100, 120, 110);
    const int redraws = f.host.Redraws;
    CommandActionExecute(f.frame, "ShowZoomAction");
    EXPECT_EQ(f.doc.CommandMode, cmAddLine);
    EXPECT_EQ(f.doc.CommandStep, 1);
    EXPECT_EQ(f.tools.NowCommandMode, cmAddLine);
    EXPECT_EQ(f.host.Redraws, redraws + 1);
    // The paper is 297 high: 3 above gives 300 and 3 below gives -3.
    EXPECT_NEAR(f.sc.View().Wy1, 297 + 3, 1e-3)
        << "the window's height spans the paper and margins";
    EXPECT_NEAR(f.sc.View().Wy2, -3, 1e-3);
    // WorldToPixel is called here under the new view. A band cursor computed before the zoom would
    // not match.
    EXPECT_EQ(f.doc.BandCursor, f.sc.WorldToPixel(210, 148.5f));
    // The prompt of step 1, not of step 0: the line command was resumed, not started again.
    EXPECT_EQ(f.host.LastPrompt(), TMode(cmAddLine, 1).Prompt);
    EXPECT_EQ(f.host.CommandCaption, f.tools.NowCommandCaption);
}

// While a range tool runs, pressing either range tool only brings the band back: the parked
// command stays parked.
TEST(CommandDispatch, RangeToolDoesNotRestartWhileARangeToolRuns) {
    TFrameFixture f;
    CommandActionExecute(f.frame, "ProcessCopyAction");
    // Step 2 marks the copy's place; it has to be found unchanged in the save slot at the end.
    f.doc.CommandStep = 2;
    CommandActionExecute(f.frame, "ProcessAreaSubAction");
    EXPECT_EQ(f.doc.CommandMode, cmProcessAreaSub);
    EXPECT_EQ(f.doc.SavedCommandMode, cmProcessCopy);
    f.doc.CommandStep = 1;
    const int bands = f.host.BandDraws;
    CommandActionExecute(f.frame, "ProcessAreaAddAction");
    // The tool that runs is kept even though the other one was pressed, so adding does not replace
    // subtracting here.
    EXPECT_EQ(f.doc.CommandMode, cmProcessAreaSub);
    EXPECT_EQ(f.doc.CommandStep, 1);
    // Parking again would put the range tool itself into the slot and lose the copy command with
    // its step.
    EXPECT_EQ(f.doc.SavedCommandMode, cmProcessCopy);
    EXPECT_EQ(f.doc.SavedCommandStep, 2);
    EXPECT_EQ(f.host.BandDraws, bands + 2) << "erased with the others, then drawn again";
    EXPECT_EQ(f.tools.NowCommandMode, cmProcessAreaSub);
}

// A tool started while the zoom window runs takes the save slot: the ruler returns to the zoom
// window, not to the command the zoom window had parked.
TEST(CommandDispatch, RulerDuringTheZoomWindowOverwritesTheSlot) {
    TFrameFixture f;
    CommandActionExecute(f.frame, "AddLineAction");
    CommandActionExecute(f.frame, "ShowZoomAction");
    CommandActionExecute(f.frame, "GetLengthAction");
    EXPECT_EQ(f.doc.CommandMode, cmGetLength);
    // The slot holds a single command. The zoom window parked the line there, and the ruler then
    // put the zoom window in its place, so that is what comes back.
    f.doc.ResumeCommand();
    EXPECT_EQ(f.doc.CommandMode, cmShowZoom);
}

TEST(CommandDispatch, OffsetPresetTakesTheDrawingsDistance) {
    TFrameFixture f;
    // The start copies this value to the tools and shows it with three decimals, with the length
    // toggle down and no question asked.
    f.sc.DocumentSettings().OffsetDistance = 1.0f; // a new drawing's
    CommandActionExecute(f.frame, "AddOffsetLineAction");
    EXPECT_EQ(f.tools.OffsetDistance, 1.0f);
    EXPECT_EQ(f.Caption("ToolSetLengthAction"), QStringLiteral("ｵﾌｾｯﾄ（1.000）"));
    EXPECT_TRUE(f.tools.SetLengthButton.Down);
    EXPECT_EQ(f.services.LengthEntries, 0);

    // With the tools' own distance at 0 there is nothing to preset: the length entry opens once,
    // and the caption stays without a number and the toggle up.
    f.tools.OffsetDistance = 0;
    CommandActionExecute(f.frame, "AddOffsetLineAction");
    EXPECT_EQ(f.services.LengthEntries, 1);
    EXPECT_FALSE(f.tools.SetLengthButton.Down);
    EXPECT_EQ(f.Caption("ToolSetLengthAction"), QStringLiteral("ｵﾌｾｯﾄ"));
}

// The legs are kept per window and multiplied by the current scale for the tools. At scale 1 the
// legs 3 and 3 stay as they are; at scale 50 the legs 3 and 1.5 become 150 and 75.
TEST(CommandDispatch, ChamferPresetTakesTheWindowsLegsAtTheScale) {
    TFrameFixture f;
    f.doc.ChamferA = f.doc.ChamferB = 3;
    f.sc.Layers().CurrentScale = 1;
    CommandActionExecute(f.frame, "ProcessMentoriAction");
    EXPECT_EQ(f.Caption("ToolSetLengthAction"), QStringLiteral("面取り（3.000,3.000）"));
    EXPECT_EQ(f.tools.ChamferA, 3);
    f.doc.ChamferB = 1.5f;
    f.sc.Layers().CurrentScale = 50;
    CommandActionExecute(f.frame, "AddMenPolyLineAction");
    EXPECT_EQ(f.Caption("ToolSetLengthAction"), QStringLiteral("面取り（150.000,75.000）"));
    EXPECT_EQ(f.tools.ChamferB, 75);
    EXPECT_EQ(f.tools.CornerAngle, 45);
    // Legs other than 0 are taken without asking, by the chamfer and by the chamfered polyline
    // alike.
    EXPECT_EQ(f.services.LengthEntries, 0);
}

TEST(CommandDispatch, DoubleLineAsksForWidthsWhenThereAreNone) {
    TFrameFixture f;
    // EveryRow finds both widths at 75 without setting them, so a zero in the first one is enough
    // to bring up the entry.
    f.tools.DoubleLineWidth1 = 0;
    CommandActionExecute(f.frame, "AddDoubleLineAction");
    EXPECT_EQ(f.services.DistanceEntries, 1);
    EXPECT_EQ(f.doc.CommandMode, cmAddDoubleLine) << "the command has started before the entry";
}

// The set-up values outlive the command: the pattern paint always resets the picture scales.
TEST(CommandDispatch, SetUpValuesPersist) {
    TFrameFixture f;
    // A value other than the preset, so the 0.4 below shows that the paint command overwrote it
    // and that the line command afterwards did not restore it.
    f.tools.PictureScaleX = 2;
    CommandActionExecute(f.frame, "ProcessBrushBMPPaintAction");
    CommandActionExecute(f.frame, "AddLineAction");
    EXPECT_EQ(f.tools.PictureScaleX, 0.4f);
    EXPECT_EQ(f.tools.PictureScaleY, 0.4f);
    CommandActionExecute(f.frame, "AddTakakuAction");
    CommandActionExecute(f.frame, "AddLineAction");
    EXPECT_EQ(f.tools.RotateAngle, 90);
    CommandActionExecute(f.frame, "EditCopy1");
    EXPECT_EQ(f.tools.CopyPictureKind, 1);
}

TEST(CommandDispatch, TextCommandsSetWritingDirectionAndFixedAngle) {
    TFrameFixture f;
    // A fixed angle other than 0 shows in the caption and checks the toggle; the rows of EveryRow
    // set none and expect the bare caption "角度".
    f.tools.StartAngle = 30;
    CommandActionExecute(f.frame, "AddTextTateAction");
    EXPECT_TRUE(f.tools.VerticalText);
    EXPECT_EQ(f.Caption("ToolSetAngleAction"), QStringLiteral("角度（30.000）"));
    EXPECT_TRUE(f.tools.SetAngleButton.Checked);
    CommandActionExecute(f.frame, "AddTextAction");
    // Both actions start the same mode, so the direction must be written on each start. Otherwise
    // horizontal text would keep the vertical setting of the command before it.
    EXPECT_FALSE(f.tools.VerticalText);
    EXPECT_TRUE(f.Down("ComTButton"));
}

TEST(CommandDispatch, BrushChoiceOfThePaintCommands) {
    using B = TBrushChoice;
    // The files stand in the order pattern, part, current. The applied list is compared whole, so
    // a second choice or a wrong order would fail, and an empty list means that no brush was
    // applied.
    struct Case {
        const char* name;
        const char* action;
        TBrushFiles files;
        bool readable;
        std::vector<B> applied;
    } cases[] = {
        {"pattern chosen",
         "ProcessBrushBMPPaintAction",
         {"p.bmp", "", "c.bmp"},
         true,
         {B::Pattern}},
        {"current file readable",
         "ProcessBrushBMPPaintAction",
         {"", "", "c.bmp"},
         true,
         {B::Pattern}},
        {"current file unreadable", "ProcessBrushBMPPaintAction", {"", "", "c.bmp"}, false, {}},
        {"no file: colour", "ProcessBrushBMPPaintAction", {"", "", ""}, true, {B::Color}},
        {"part chosen", "ProcessBrushBMPPaintAction2", {"", "q.bmp", ""}, true, {B::Part}},
        {"no part: part colour",
         "ProcessBrushBMPPaintAction2",
         {"p.bmp", "", ""},
         true,
         {B::PartColor}},
        {"paint", "ProcessBrushPaintAction", {"p.bmp", "q.bmp", "c.bmp"}, true, {B::Color}},
        {"part paint", "ProcessBrushPaintAction2", {"p.bmp", "q.bmp", "c.bmp"}, true, {B::Color}},
    };
    // The pattern paint tries the chosen pattern, then the current file, then colour; an
    // unreadable current file ends the search without falling back to colour. The part paint looks
    // at the part file and ignores the pattern. The two plain paints take colour whatever files
    // are set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameFixture f;
        f.services.Files = c.files;
        f.services.PictureReadable = c.readable;
        CommandActionExecute(f.frame, c.action);
        EXPECT_EQ(f.services.Applied, c.applied);
    }
}

// Without a set-up the print ends in the resting mode; without a document chosen nothing was
// started, and the command that ran goes on.
TEST(CommandDispatch, PrintStartsThePrintModeOnlyAfterASetUp) {
    // The columns from mode on are expectations. A cancelled set-up and an empty choice differ:
    // the first has already left the circle and ends idle, the second never opens the set-up and
    // keeps the circle.
    struct Case {
        const char* name;
        const char* action;
        int chosen;
        bool setUpDone;
        int mode;
        int setUps;
        bool all;
    } cases[] = {
        {"one document", "FilePrintAction", 0, true, cmFilePrint, 1, false},
        {"set-up cancelled", "FilePrintAction", 0, false, cmIdle, 1, false},
        {"several documents", "FileAllPrintAction", 2, true, cmFilePrint, 1, true},
        {"no document chosen", "FileAllPrintAction", 0, true, cmAddCircle, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameFixture f;
        f.doc.StartCommand(cmAddCircle);
        f.tools.NowCommandMode = cmAddCircle;
        f.controls.SetCaption(Control::NowCommandText, QStringLiteral("中心円"));
        // Set beforehand to show that an earlier set-up does not spare the new one: the cases that
        // get that far still count one set-up.
        f.tools.PrintSetupDone = true;
        f.services.ChosenDocuments = c.chosen;
        f.services.PrintSetupResult = c.setUpDone;
        CommandActionExecute(f.frame, c.action);
        EXPECT_EQ(f.doc.CommandMode, c.mode);
        EXPECT_EQ(f.tools.NowCommandMode, c.mode);
        EXPECT_EQ(f.services.PrintSetups, c.setUps);
        EXPECT_EQ(f.tools.PrintAllDocuments, c.all);
        // The number is stored even when it is 0, so it always belongs to the latest print
        // request.
        EXPECT_EQ(f.tools.PrintDocumentCount, c.chosen);
        EXPECT_FALSE(f.Down("ComPrnButton")) << "the closing reset puts it up";
        if (c.mode == cmAddCircle) {
            // The dispatch has written the print's caption to the label by then, so the running
            // command's caption has to be put back.
            EXPECT_EQ(f.Caption("NowCommandText"), QStringLiteral("中心円"));
        }
    }
}

// Every start but the tools puts the command-bar buttons up and the arrow style back to none.
TEST(CommandDispatch, ResetReleasesCommandButtonsAndArrowStyle) {
    TFrameFixture f;
    f.tools.SetArrowStyle(3);
    f.controls.SetDown(Control::ComPrnButton, true);
    // A made-up name: the reset goes by the prefix Com and not by a list of buttons, which is why
    // OtherButton stays down.
    f.controls.SetDown(TControlName("ComSomethingElse"), true);
    f.controls.SetDown(TControlName("OtherButton"), true);
    CommandActionExecute(f.frame, "AddPointAction");
    EXPECT_EQ(f.tools.ArrowStyle, 0);
    // The style number and this caption change together: style 0 shows as "線".
    EXPECT_EQ(f.Caption("Label1"), QStringLiteral("線"));
    EXPECT_FALSE(f.Down("ComPrnButton"));
    EXPECT_FALSE(f.Down("ComSomethingElse"));
    EXPECT_TRUE(f.Down("OtherButton"));
    EXPECT_EQ(f.Caption("ToolSetScaleAction"), QStringLiteral("倍率"));
    // The hint goes back to its standard text along with the caption. It holds a short and a long
    // part, separated by a bar.
    EXPECT_EQ(f.controls.Find("ToolSetAngleAction")->Hint,
              QStringLiteral("角度|【道具】角度を決める。"));
}

// While the frame opens the files of one dialog the reset does nothing; the set-up still runs.
TEST(CommandDispatch, ResetWaitsWhileFilesOpen) {
    TFrameFixture f;
    // Arrow style 2 and the pressed X toggle are what a reset would clear; both must survive this
    // start.
    f.frame.OpenBatchCount = 2;
    f.tools.SetArrowStyle(2);
    f.tools.XButton.Down = true;
    CommandActionExecute(f.frame, "AddRectangleAction");
    EXPECT_EQ(f.tools.ArrowStyle, 2);
    EXPECT_TRUE(f.tools.XButton.Down);
    EXPECT_TRUE(f.Down("ComBButton"));
    EXPECT_EQ(f.Caption("ToolSetLengthAction"), QStringLiteral("幅,高"));
}

// Commands not built yet keep their actions disabled: enabling one does nothing until its mode
// has a click handler.
TEST(CommandDispatch, ActionsOfCommandsNotBuiltStayDisabled) {
    // The fixture is made without the usual handlers, so at first availability depends on the one
    // handler set below.
    TFrameFixture f(false);
    ModeHandlers().SetClick(cmAddLine, NoClick);
    EXPECT_TRUE(IsCommandAvailable("AddLineAction"));
    // Availability goes by the mode of the row and not by the action's name: this action shares
    // cmAddLine with the line and so becomes available with it.
    EXPECT_TRUE(IsCommandAvailable("AddVHLineAction"));
    EXPECT_FALSE(IsCommandAvailable("GetColorAction"));
    // A name without a row is reported as unavailable, not as an error.
    EXPECT_FALSE(IsCommandAvailable("NoSuchAction"));
    // The reset enables the actions in bulk and has to pass over the commands without a click
    // handler.
    ResetToolUI(f.frame);
    EXPECT_FALSE(f.Enabled("GetColorAction"));
    EXPECT_FALSE(f.Enabled("GetLengthAction"));
    EXPECT_TRUE(f.Enabled("GetPointAction3")) << "snap kinds are no commands";
    EnableAction(f.frame, TControlName("AddLineAction"), true);
    // Keeps one command unbuilt while it lives, so the same call can be compared on a built and an
    // unbuilt command.
    TUnbuiltCommand guard;
    const char* unbuilt = TUnbuiltCommand::Action;
    EnableAction(f.frame, TControlName(unbuilt), true);
    EXPECT_TRUE(f.Enabled("AddLineAction"));
    EXPECT_FALSE(f.Enabled(unbuilt));
    // A parameter control starts no mode, so the check for a click handler must not hold it back.
    EnableAction(f.frame, Control::ToolSetLengthAction, true);
    EXPECT_TRUE(f.Enabled("ToolSetLengthAction"));
}

TEST(CommandDispatch, CommandBarButtonsPassTheirAction) {
    // Pins the number of buttons, so one dropped from the table is noticed although the loop would
    // still pass.
    EXPECT_EQ(CommandBarButtons().size(), 37u);
    for (const TCommandBarButton& b : CommandBarButtons()) {
        SCOPED_TRACE(b.Button);
        TFrameFixture f;
        const TDispatchRow* row = FindDispatchRow(b.Action);
        // Stops here when a button names an action without a row, because the row's mode is read
        // below.
        ASSERT_TRUE(row);
        // The caption is the action's name, so the label shows which action the button passed on,
        // even where two actions share a mode.
        f.controls.SetCaption(TControlName(b.Action), QString::fromUtf8(b.Action));
        CommandBarButtonClick(f.frame, b.Button);
        EXPECT_EQ(f.doc.CommandMode, row->Mode);
        EXPECT_EQ(f.Caption("NowCommandText"), QString::fromUtf8(b.Action));
    }
    TFrameFixture f;
    // An unknown button name is ignored: nothing starts and the document stays idle.
    CommandBarButtonClick(f.frame, "ComNoSuchButton");
    EXPECT_EQ(f.doc.CommandMode, cmIdle);
}

} // namespace
