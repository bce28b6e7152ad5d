// Picture placement and figure insertion.
#include "commands/draw/AddShape.h"
#include "commands/edit/EditPaste.h"
#include "commands/edit/ProcessProperty.h"

#include "dialogs/Viewer.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/Bmpshape.h"
#include "engine/LayerTables.h"
#include "files/Jwcfile.h"
#include "files/Shapesfile.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/ModalOwner.h"
#include "platform/UserQuestions.h"

#include <array>

namespace {

void Warn(const QString& text) {
    UserQuestions().ShowMessage(QString(), text, TMessageKind::Warning);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    return path.size() >= extension.size() &&
           Cp932SameText(path.substr(path.size() - extension.size()), extension);
}

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The browser over the frame window, in the document's colours, opening in `folder`.
TFileBrowserRequest BrowserRequest(const TCommandKit& kit, const std::string& folder) {
    TFileBrowserRequest request;
    request.Folder = folder;
    request.Palette = kit.SC.Palette;
    if (QWidget* owner = ModalOwner()) request.Area = owner->window()->frameGeometry();
    return request;
}

} // namespace

// --- Both commands --------------------------------------------------------------------------

void TPlaceFileShape::Choose(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    kit.AnchorBand({click.X, click.Y});
    doc.CopyCount = 1;
    kit.SC.ClearBuffers();
    kit.Band();
    if (OpenFile(kit)) {
        doc.GX1 = doc.GY1 = doc.GX2 = doc.GY2 = 0;
        doc.UpdateBandPoints();
        kit.SC.DeselectAll();
        Journal.Clear();
        kit.GoTo(1, true);
    } else {
        kit.SC.ClearBuffers();
        kit.GoTo(0);
    }
    kit.Band();
}

void TPlaceFileShape::Place(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TFloatPoint q;
    if (!kit.Point(click, q)) return;
    kit.Band();
    sc.DeselectAll();
    sc.SetPenMode(pmCopy);
    PlaceBufferAt(kit, q, PasteDivisor(kit), false);
    sc.UnhighlightSelected();
    if (kit.Tools.RenzokuButton.Down) {
        ++doc.CopyCount;
        kit.GoTo(1, true);
    } else {
        doc.CopyCount = 1;
        kit.GoTo(0, true);
    }
    kit.Band();
}

void TPlaceFileShape::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() != 0)
        Place(kit, click);
    else if (click.Button == mbLeft)
        Choose(kit, click);
    else
        RightAtStart(kit, click);
}

// --- Pictures (mode 27) ---------------------------------------------------------------------

bool TAddImage::OpenImageFile(TCommandKit& kit) {
    TLastFolders& folders = kit.Doc.Folders;
    folders.LoadLastFolder(kGazouDataIn);
    TFileBrowserRequest request = BrowserRequest(kit, folders.GazouFolder);
    request.Bmp = request.Jpg = true;
    const TFileBrowserResult chosen = BrowseForFile(request);
    if (!chosen.Chosen) return false;
    const std::string file = TrimBlanks(chosen.FileName);
    float w = 0, h = 0;
    try {
        if (!GetPictureSizeMM(file, w, h)) return false;
    } catch (const EPictureError&) {
        Warn(QStringLiteral("画像ｻｲｽﾞが取得できませんでした。"));
        return false;
    }
    TScaleCanvas& sc = kit.SC;
    const int mode = kit.Tools.KeepImageRatio ? 1 : 0;
    if (sc.AddImageToBuffer(file, mode, 0, 0, w, -h, sc.Layers().CurrentLayer, 1, 1) != 0)
        return false;
    folders.GazouFolder = chosen.Folder;
    folders.SaveLastFolder(kGazouDataIn);
    return true;
}

void TAddImage::RightAtStart(TCommandKit& kit, const TClick& click) {
    // The right click edits the attributes of the shape under it, as the attribute editor does,
    // and leaves the placement waiting at step 0.
    EditShapeAttributes(kit, click);
}

// Step 0 (after a placement): the picture placed last goes and the same picture waits for a new
// point. Step 1: back to choosing.
void TAddImage::Back(TCommandKit& kit) {
    kit.Doc.ShowStatus(QString());
    kit.CancelMidSnap();
    if (kit.Step() == 0) {
        kit.TakeBack();
        kit.Doc.Host.RedrawAll();
        kit.GoTo(1, true);
        kit.Band();
        return;
    }
    kit.Band();
    kit.GoTo(0, false);
}

// --- Figures (mode 26) ----------------------------------------------------------------------

namespace {

// A figure file into the work buffer by its extension; false with the reader's message and
// "ファイルの読込みに失敗しました。" when it refused the file, or "図形ファイルではありません".
bool ReadFigure(TCommandKit& kit, const std::string& file) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    const bool jwFigure = HasExtension(file, ".jwk");
    if (!jwFigure && !HasExtension(file, ".kst") && !HasExtension(file, ".abl")) {
        Warn(QStringLiteral("図形ファイルではありません"));
        return false;
    }
    doc.ShowStatus(jwFigure ? QStringLiteral("ファイル読込み中")
                            : QStringLiteral("貼り付け準備中"));
    bool read = false;
    {
        const TInputWait typedMeanwhile; // acts after the read
        if (jwFigure) {
            read = ReadJwFigure(sc, file).Ok();
        } else {
            std::array<float, 5> base{0, 0, 1, 1, 1};
            read = ReadShapes(sc, file, base) == 0;
            if (read) sc.SortPolygonBufferByLayer();
        }
    }
    doc.ShowStepPrompt();
    if (!read) Warn(QStringLiteral("ファイルの読込みに失敗しました。"));
    return read;
}

} // namespace

bool TAddShape::OpenShapeFile(TCommandKit& kit) {
    TLastFolders& folders = kit.Doc.Folders;
    folders.LoadLastFolder(kZukeiDataIn);
    TFileBrowserRequest request = BrowserRequest(kit, folders.ZukeiFolder);
    request.Jwk = request.Kst = request.Abl = true;
    const TFileBrowserResult chosen = BrowseForFile(request);
    if (!chosen.Chosen) return false;
    if (!ReadFigure(kit, TrimBlanks(chosen.FileName))) return false;
    folders.ZukeiFolder = chosen.Folder;
    folders.SaveLastFolder(kZukeiDataIn);
    return true;
}

float TAddShape::PasteDivisor(const TCommandKit& kit) const {
    const float scale = kit.SC.Layers().CurrentScale;
    return scale > 0 ? scale : 1;
}

// Step 0 (after a placement): the copy placed last goes and a new point is awaited. Step 1: the
// last continuous copy goes, or with none back to choosing. Either way one Esc per placement.
void TAddShape::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 0) {
        kit.TakeBack();
        kit.GoTo(1, false);
        kit.Band();
        return;
    }
    kit.Band();
    if (doc.CopyCount <= 1) {
        doc.CopyCount = 1;
        kit.GoTo(0, false);
    } else {
        --doc.CopyCount;
        kit.TakeBack();
        kit.GoTo(1, false);
    }
    kit.Band();
}
