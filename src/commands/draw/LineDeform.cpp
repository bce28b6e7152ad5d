// Line deformation.
#include "commands/draw/LineDeform.h"

#include "dialogs/Sendata.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/Trims.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/UserQuestions.h"

#include <QCoreApplication>
#include <QString>

namespace {

constexpr int kHighlight = 15;
constexpr int kErase = -1; // the background

// The static inside the function is built on first use, so a picker can be installed during
// start-up whatever the initialization order. All command objects share it.
TPatternPicker& Picker() {
    static TPatternPicker picker;
    return picker;
}

float LengthOf(const TALine& l) {
    return Distance(l.X1, l.Y1, l.X2, l.Y2);
}

// Picked lines are kept as plain pointers between clicks, and the line may have left the drawing
// meanwhile. Ask here before following such a pointer.
bool InDrawing(TScaleCanvas& sc, const TALine* line) {
    return line && sc.Lines.IndexOf(line) >= 0;
}

// The shape lists an application adds to, packed, so that what follows their counts is new.
struct TListCounts {
    int Lines, Arcs, Texts;
};
TListCounts CountsOf(TScaleCanvas& sc) {
    sc.Lines.Pack(), sc.Arcs.Pack(), sc.Texts.Pack();
    return {sc.Lines.Count(), sc.Arcs.Count(), sc.Texts.Count()};
}
void RecordSince(TCommitJournal& journal, const TScaleCanvas& sc, const TListCounts& before) {
    journal.RecordLines(sc, before.Lines);
    journal.RecordArcs(sc, before.Arcs);
    journal.RecordTexts(sc, before.Texts);
}

void Status(TCommandKit& kit, const char* utf8) {
    kit.Doc.ShowStatus(QString::fromUtf8(utf8));
}

} // namespace

void SetPatternPicker(TPatternPicker picker) {
    Picker() = std::move(picker);
}

void TLineDeform::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    switch (kit.Step()) {
    case 0:
        return Choose(kit, click);
    case 1:
        // At step 1 a right click does not pick: it drops the highlight and returns to the pattern
        // choice.
        if (click.Button == mbRight) {
            kit.SC.UnhighlightSelectedWithEnds();
            kit.Band();
            return kit.GoTo(0, false);
        }
        return PickFirstLine(kit, click);
    case 2:
        if (PatternLineCount == 2) return PickSecondLine(kit, click);
        return TakeBasePoint(kit, click);
    default:
        return;
    }
}

bool TLineDeform::ChooseLineDeformPattern(TCommandKit& kit) {
    TLastFolders& folders = kit.Doc.Folders;
    folders.LoadLastFolder(kSenHenDataIn);
    std::optional<TPatternChoice> choice;
    if (Picker()) choice = Picker()(kit.SC, folders.SenHenFolder);
    if (choice) {
        PatternFolder = FolderPartOf(choice->File);
        // Despite its name this holds the full path of the pattern file; LoadPattern opens it and
        // the prompt shows it. Only PatternFolder gets the folder part.
        folders.SenHenFolder = choice->File;
        PatternDataName = choice->DataName;
        PatternNumber = choice->Number;
        PatternLineCount = choice->LineCount;
    }
    folders.SaveLastFolder(kSenHenDataIn);
    return choice.has_value();
}

std::unique_ptr<TASenData> TLineDeform::LoadPattern(TCommandKit& kit) const {
    const std::string& file = kit.Doc.Folders.SenHenFolder;
    auto data = std::make_unique<TASenData>(kit.SC, file, PatternNumber);
    // Only an unreadable file is handled here; any other load result goes to the caller with the
    // data.
    if (data->LoadResult != TSenLoad::Unreadable) return data;
    UserQuestions().ShowMessage(
        QString(), QString::fromUtf8("線変形データファイルを開けません。\n") + PathToQString(file),
        TMessageKind::Warning);
    return nullptr;
}

template <class Apply> int TLineDeform::Commit(TCommandKit& kit, Apply apply) {
    Journal.Clear(); // one application can be taken back
    Journal.Begin();
    // Counted just before apply runs: with 20 lines before and 23 after, the lines from index 20
    // on are recorded as the pattern's.
    const TListCounts before = CountsOf(kit.SC);
    const int result = apply();
    RecordSince(Journal, kit.SC, before);
    // Reset before the caller handles the result, because RemoveInstructionLine sets these flags
    // after Commit returns. Resetting them later would make Back forget the lines to restore.
    Removed = {};
    return result;
}

void TLineDeform::TakeScale(TCommandKit& kit) {
    const bool scaled = kit.Tools.SetScaleButton.Down;
    ScaleX = scaled ? kit.Tools.ScaleX : 1;
    ScaleY = scaled ? kit.Tools.ScaleY : 1;
}

int TLineDeform::ApplyLineDeformPattern(TCommandKit& kit, const TALine* line, float x, float y) {
    const std::unique_ptr<TASenData> data = LoadPattern(kit);
    if (!data) return -1;
    // Raw lines go only to the work buffer, so this path bypasses Commit. Were it to commit, the
    // refill after a count-0 application would clear the journal and Esc could no longer take that
    // application back.
    if (!line) return data->AddPatternLines();
    return Commit(kit, [&] { return data->AddFittedToLine(*line, x, y); });
}

void TLineDeform::RefillPatternLines(TCommandKit& kit) {
    if (PatternLineCount == 0) ApplyLineDeformPattern(kit, nullptr, 0, 0);
}

void TLineDeform::ShowPatternPrompt(TCommandKit& kit) {
    const QString prefix = QStringLiteral("【") + PathToQString(kit.Doc.Folders.SenHenFolder) +
                           "-" + Cp932ToQString(PatternDataName) + QStringLiteral("】-No【") +
                           QString::number(PatternNumber) + QStringLiteral("】 指示線数【") +
                           QString::number(PatternLineCount) + QStringLiteral("】");
    kit.Doc.ShowPrompt(prefix + TMode(kit.Doc.CommandMode, kit.Step()).Prompt);
}

void TLineDeform::Choose(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    Removed = {};
    kit.AnchorBand({click.X, click.Y});
    sc.ClearBuffers();
    kit.Band();
    if (!ChooseLineDeformPattern(kit)) {
        sc.ClearBuffers();
        kit.GoTo(0, false);
        return kit.Band();
    }
    doc.GX1 = doc.GY1 = doc.GX2 = doc.GY2 = 0;
    doc.UpdateBandPoints();
    sc.DeselectAll();
    QCoreApplication::processEvents();
    kit.GoTo(1, true);
    // The prompt is looked up by the current step, so this has to follow the GoTo.
    ShowPatternPrompt(kit);
    if (PatternLineCount == 0 && ApplyLineDeformPattern(kit, nullptr, 0, 0) < 0)
        kit.GoTo(0, false); // the file cannot be read: the user chooses again
    kit.Band();
}

void TLineDeform::PickFirstLine(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    sc.DeselectAll();
    if (!sc.PickLine(click.X, click.Y) || !sc.CurrentLine) return Status(kit, "検索線なし！");
    sc.ShowCurrentLineSelection(kHighlight);
    // The pointer finds the line again at the next click; the copy keeps its ends, colour, style
    // and layer for Back.
    PickedLine[0] = sc.CurrentLine;
    SavedLines[0] = *sc.CurrentLine;
    const TFloatPoint p = kit.World(click);
    doc.GX1 = p.X, doc.GY1 = p.Y;
    kit.Band();
    switch (PatternLineCount) {
    case 0: {
        sc.ClearLineBuffer();
        // Fitting works from the copy, so the drawing's line is untouched until result 10 asks for
        // its removal.
        const int result = ApplyLineDeformPattern(kit, &SavedLines[0], p.X, p.Y);
        if (result < 0) return kit.GoTo(1, true);
        if (result == 10) RemoveInstructionLine(kit, 0);
        sc.UnhighlightSelectedWithEnds();
        sc.ClearBuffers();
        RefillPatternLines(kit);
        kit.GoTo(1, true);
        break;
    }
    case 1: {
        sc.ClearBuffers();
        const std::unique_ptr<TASenData> data = LoadPattern(kit);
        // The file is read before the journal is cleared, so an unreadable one leaves the previous
        // application open to Esc.
        if (!data) return kit.GoTo(1, true);
        Journal.Clear(), Removed = {};
        data->AddGuideLines(SavedLines[0], InstructionAngle);
        kit.GoTo(2, true);
        doc.ShowPrompt(QString::fromUtf8("[ 基準点 ]を指定してください。<L>任意点 <R>検索点"));
        break;
    }
    case 2:
        kit.GoTo(2, true);
        break;
    default: // a line count the command does not know: choose again
        kit.GoTo(0, false);
        break;
    }
    kit.Band();
}

void TLineDeform::TakeBasePoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TFloatPoint p;
    // A right click that finds no search point ends here and the command keeps waiting at step 2.
    if (!kit.Point(click, p)) return;
    TakeScale(kit);
    doc.GX2 = p.X, doc.GY2 = p.Y;
    if (PatternLineCount == 1 && InDrawing(sc, PickedLine[0])) {
        sc.ClearBuffers();
        const std::unique_ptr<TASenData> data = LoadPattern(kit);
        if (!data) return;
        const int result = Commit(kit, [&] {
            return data->ApplyToLine(*PickedLine[0], doc.GX1, doc.GY1, doc.GX2, doc.GY2, ScaleX,
                                     ScaleY);
        });
        if (result >= 10) RemoveInstructionLine(kit, 0);
        sc.UnhighlightSelectedWithEnds();
        kit.GoTo(1);
    } else {
        kit.GoTo(PatternLineCount == 1 ? 1 : 0);
    }
    sc.ClearBuffers();
    kit.GoTo(kit.Step(), true);
    kit.Band();
}

void TLineDeform::PickSecondLine(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    TakeScale(kit);
    doc.GX2 = p.X, doc.GY2 = p.Y;
    if (!sc.PickLine(click.X, click.Y) || !sc.CurrentLine) return Status(kit, "検索線なし！");
    // One line cannot serve as both sides; the step stays, so another line can be picked.
    if (sc.CurrentLine == PickedLine[0]) return Status(kit, "線１と同じ線です！");
    PickedLine[1] = sc.CurrentLine;
    SavedLines[1] = *sc.CurrentLine;
    if (!InDrawing(sc, PickedLine[0])) return kit.GoTo(1, false);
    TALine& line1 = *PickedLine[0];
    TALine& line2 = *PickedLine[1];
    // Done before the pattern is laid, so that ApplyBetweenLines gets the lines with their corner
    // already formed.
    MeetAtCorner(kit, line1, line2);
    sc.ClearBuffers();
    const std::unique_ptr<TASenData> data = LoadPattern(kit);
    if (!data) return;
    const int result = Commit(kit, [&] {
        return data->ApplyBetweenLines(line1, line2, doc.GX1, doc.GY1, doc.GX2, doc.GY2, ScaleX,
                                       ScaleY);
    });
    // The result names the lines to remove: 10 the first, 20 the second, 30 both, as 30 passes
    // both tests. Removal waits until Commit has recorded the new shapes by their position in the
    // lists.
    if (result == 10 || result == 30) RemoveInstructionLine(kit, 0);
    if (result == 20 || result == 30) RemoveInstructionLine(kit, 1);
    sc.UnhighlightSelectedWithEnds();
    sc.ClearBuffers();
    kit.GoTo(1, true);
    kit.Band();
}

void TLineDeform::MeetAtCorner(TCommandKit& kit, TALine& line1, TALine& line2) {
    TScaleCanvas& sc = kit.SC;
    TCommandEngine& doc = kit.Doc;
    float x = 0, y = 0;
    if (SegmentIntersection(x, y, line1, line2)) return;
    // The corner is worked out in separate lines, so a failure leaves both drawing lines
    // unchanged.
    TALine out1, out2;
    if (!CornerLines(line1, line2, out1, out2, doc.GX1, doc.GY1, doc.GX2, doc.GY2))
        return Status(kit, "線指示エラー！");
    // Erasing must come before the new ends are written, since the redraw works from the line's
    // present coordinates.
    sc.RedrawLine(&line1, kErase);
    sc.RedrawLine(&line2, kErase);
    const float before = LengthOf(line1);
    line1.X1 = out1.X1, line1.Y1 = out1.Y1, line1.X2 = out1.X2, line1.Y2 = out1.Y2;
    line2.X1 = out2.X1, line2.Y1 = out2.Y1, line2.X2 = out2.X2, line2.Y2 = out2.Y2;
    // Line 1 is never cut by the corner: it keeps what it was when picked.
    if (LengthOf(line1) < before) {
        const TALine& saved = SavedLines[0];
        line1.X1 = saved.X1, line1.Y1 = saved.Y1, line1.X2 = saved.X2, line1.Y2 = saved.Y2;
        line1.COLOR = saved.COLOR, line1.STYLE = saved.STYLE, line1.LAYAR = saved.LAYAR;
    }
    sc.Modified = true;
    sc.RedrawLine(&line1, line1.COLOR);
    sc.RedrawLine(&line2, line2.COLOR);
}

void TLineDeform::RemoveInstructionLine(TCommandKit& kit, int k) {
    TScaleCanvas& sc = kit.SC;
    // A reference to the array slot, so that setting it to null below clears PickedLine itself and
    // no pointer to the deleted line remains.
    TALine*& line = PickedLine[size_t(k)];
    if (!InDrawing(sc, line)) return;
    sc.RedrawLine(line, kErase);
    sc.DeleteLine(line);
    line = nullptr;
    // Set only when a line was really deleted; otherwise Back would add a second copy of a line
    // that is still there.
    Removed[size_t(k)] = true;
}

void TLineDeform::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    if (kit.Step() == 2) {
        kit.Band();
        kit.Doc.Host.RedrawAll();
        sc.ClearBuffers();
        return kit.GoTo(1, false);
    }
    if (kit.Step() != 1) return;
    // The pattern's shapes go first, then the instruction lines return as new lines built from the
    // saved copies.
    Journal.TakeBack(sc);
    bool restored = false;
    for (size_t k = 0; k < 2; ++k) {
        if (!Removed[k]) continue;
        const TALine& l = SavedLines[k];
        sc.AddLineAndDraw(l.COLOR, l.STYLE, l.X1, l.Y1, l.X2, l.Y2, l.LAYAR, 1, 1);
        // Cleared at once, so that another Esc does not add the same line again.
        Removed[k] = false;
        restored = true;
    }
    if (restored) kit.Band();
    const bool known = PatternLineCount >= 0 && PatternLineCount <= 2;
    // Step 0 is chosen only when a line was put back and the line count is outside 0 to 2;
    // otherwise the command stays at step 1 with its pattern.
    kit.GoTo(restored && !known ? 0 : 1, false);
}
