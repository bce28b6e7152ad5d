// The hatch file, the run and its back-step.
#include "commands/draw/Hatching.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "macro/Macro.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QCoreApplication>
#include <QString>

namespace {

// Carries a hatch command from choosing its file to taking its lines back. ChooseHatchFile leaves
// the path in the window's HatchFile, which the existence check and RunHatch read later. The
// boundary comes in as a callback, so the run needs no knowledge of its shape, and the journal
// passed in remembers the pieces for the back-step.
constexpr char kHatchFilter[] =
    "すべてのファイル(*.*)|*.*|JW_CADファイル形式(*.jwc)|*.jwc|JW_CAD図形ファイル形式(*.jwk)|*.jwk|"
    "テキストファイル(*.txt)|*.txt|ハッチ用マクロファイル(*.hat)|*.hat";
// Counted from 1: the fifth name and pattern pair is the *.hat one.
constexpr int kHatchFilterIndex = 5;

// Asks for a hatch file; true when one was chosen.
bool AskForHatchFile(TCommandEngine& doc) {
    TIniFile settings(SettingsFilePath());
    TFileDialogRequest request;
    request.Folder = settings.ReadString("File", "Hatch", ProgramFolder());
    request.Filter = QString::fromUtf8(kHatchFilter);
    request.FilterIndex = kHatchFilterIndex;
    request.FileName = doc.HatchFile;
    const TFileDialogResult answer = FileDialogs().Open(request);
    // Cancelling leaves both the window's file and the stored folder as they were.
    if (!answer.Accepted || answer.Files.empty()) return false;
    doc.HatchFile = answer.Files.front();
    settings.WriteString("File", "Hatch", FolderPartOf(doc.HatchFile));
    return true;
}

} // namespace

void HatchMessage(const char* utf8) {
    UserQuestions().ShowMessage(QString(), QString::fromUtf8(utf8), TMessageKind::Warning);
}

void ChooseHatchFile(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    kit.AnchorBand({click.X, click.Y});
    doc.CopyCount = 1;
    kit.SC.ClearBuffers();
    kit.Band();
    doc.GX1 = doc.GY1 = doc.GX2 = doc.GY2 = 0;
    doc.UpdateBandPoints();
    kit.SC.DeselectAll();
    bool chosen = click.Button == mbLeft && !doc.HatchFile.empty();
    if (!chosen) {
        chosen = AskForHatchFile(doc);
        if (!chosen) kit.SC.ClearBuffers();
        QCoreApplication::processEvents();
    }
    if (chosen) kit.GoTo(1, true);
    doc.ShowStepPrompt();
    kit.Band();
}

bool HatchFileExists(TCommandEngine& doc) {
    if (FileExists(doc.HatchFile)) return true;
    HatchMessage("ハッチングファイルが存在しません.");
    return false;
}

void RunHatch(TCommandKit& kit, TCommitJournal& journal, const THatchClip& clip) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    // Lines left selected from before would otherwise be among those that MarkSelectedLinesAsHatch
    // marks at the end.
    sc.DeselectAll();
    sc.ClearBuffers();
    // The macro runs before the journal begins and before the lines are counted, so lines it draws
    // directly are not recorded. If the drawing then holds 40 lines, recording starts at index 40,
    // with the first clipped piece.
    RunMacroFileOn(doc, doc.HatchFile);
    journal.Clear();
    journal.Begin();
    const int before = sc.GetLineCount();
    const TDocumentSettings& d = sc.DocumentSettings();
    clip(sc, d.CurrentColor, d.CurrentLineType, sc.Layers().CurrentLayer);
    journal.RecordLines(sc, before);
    sc.MarkSelectedLinesAsHatch();
    doc.ShowStatus(QString::fromUtf8("ハッチ完了"));
    doc.GX1 = doc.GY1 = 0;
    doc.UpdateBandPoints();
    sc.ClearBuffers();
    kit.GoTo(0, true);
    doc.Host.RedrawAll();
    kit.Band();
}

void TakeBackHatch(TCommandKit& kit, int step) {
    kit.TakeBack();
    kit.Doc.ShowStatus(QString());
    kit.GoTo(step, true);
}
