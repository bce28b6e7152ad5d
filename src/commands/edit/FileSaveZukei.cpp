// Figure registration.
#include "commands/edit/FileSaveZukei.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/LastFolders.h"
#include "files/Jwcfile.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"

bool WriteFigureFile(TCommandEngine& doc, const TShapesBase& base) {
    // A file name is asked only for a figure the file can hold (a polygon or a picture alone
    // cannot go into it).
    if (!CheckJwFigureRecords(doc.SC).Ok()) return false;
    TLastFolders& folders = doc.Folders;
    folders.LoadLastFolder(kZukeiDataIn);
    TFileDialogRequest request;
    request.Filter = QStringLiteral("JW_CAD図形ファイル形式(*.jwk)|*.jwk");
    request.DefaultExt = QStringLiteral("jwk");
    request.FilterIndex = 1;
    request.Folder = folders.SaveDialogFolder;
    // The dialog has asked before a file there is written over.
    const TFileDialogResult chosen = FileDialogs().Save(request);
    if (!chosen.Accepted || chosen.Files.empty()) return false;
    const std::string& path = chosen.Files.front();
    if (!HasExactExtension(path, ".jwk")) return false;
    doc.ShowStatus(QStringLiteral("ファイル書き込み中"));
    // A figure not written has been told by the writer, with the file and the reason.
    const bool written = WriteJwFigure(doc.SC, path, base[0], base[1], base[2], base[3]).Code == 0;
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) folders.ZukeiFolder = path.substr(0, slash + 1);
    folders.SaveLastFolder(kZukeiDataIn);
    return written;
}

void TFileSaveZukei::PickSingle(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    if (click.Button == mbRight) {
        sc.DeselectAll();
        kit.Doc.Host.RedrawAll();
        kit.GoTo(0, false);
        kit.Doc.EnableRangeActions(false);
        return;
    }
    const int x = click.X, y = click.Y;
    if (sc.PickLine(x, y))
        sc.ShowCurrentLineSelection(kRangeHighlightColor);
    else if (sc.PickArc(x, y))
        sc.ShowCurrentArcSelection(kRangeHighlightColor);
    else if (sc.PickText(x, y))
        sc.ShowCurrentTextSelection(kRangeHighlightColor);
}

void TFileSaveZukei::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    if (kit.Step() != 3) return;
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    kit.AnchorBand(kit.SC.WorldToPixel(p.X, p.Y));
    if (CaptureFigure(doc, p, TBoxText::Figure, base_)) {
        const bool written = WriteFigureFile(doc, base_);
        doc.ShowStatus(written ? QStringLiteral("保存しました") : QString());
    } else {
        doc.ShowStatus(QString());
    }
    // The command starts over, whatever became of the figure.
    doc.GX1 = doc.GY1 = 0;
    doc.UpdateBandPoints();
    kit.SC.UnhighlightSelected();
    kit.SC.DeselectAll();
    kit.SC.ClearBuffers();
    kit.GoTo(0, false);
}

void TFileSaveZukei::Back(TCommandKit& kit) {
    if (kit.Step() == 3) kit.SC.HighlightSelected(pmCopy, 1, kRangeHighlightColor);
    BackInRange(kit);
}
