// The picture and colour paints of polygons.
#include "commands/draw/ProcessBrushPaint.h"

#include "dialogs/BmpBrushChoice.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/Bmpshape.h"
#include "engine/DocumentSettings.h"
#include "platform/PictureFile.h"
#include "platform/UserQuestions.h"

#include <cmath>

namespace {

constexpr float kNoSize = 1e-6f; // a pattern picture below this counts as 1 mm

// The polygon's vertices' bounding box.
TABox BoundsOf(const TAPolygon& polygon) {
    TABox box;
    PolygonBoundingBox(polygon, box);
    return box;
}

} // namespace

// The undo copy is taken here, before the caller changes a field, so a paint must get its polygon
// through this method for Back to work. A miss returns before the undo copy is touched, which
// leaves the earlier one in place.
TAPolygon* TProcessBrushPaint::PickForPaint(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    kit.Doc.ShowStatus(QString());
    if (!sc.FindPolygonAt(click.X, click.Y) || !sc.FoundPolygon) {
        kit.Doc.ShowStatus(QStringLiteral("検索できませんでした。"));
        return nullptr;
    }
    TAPolygon* polygon = sc.FoundPolygon;
    TUndoCopy& undo = kit.Doc.Undo;
    undo.SavedPolygon = *polygon;
    undo.PickedPolygon[1].Set(polygon);
    undo.LastChangeKind = ckPolygon;
    return polygon;
}

void TProcessBrushPaint::Painted(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    sc.SetUseImageList(sc.UseImageList); // a texture's cell is made (or dropped) afresh
    kit.Doc.Host.RedrawAll();
    kit.Doc.SetEscEnabled(true);
}

void TProcessBrushPaint::PaintColours(TCommandKit& kit, TAPolygon& polygon) {
    TScaleCanvas& sc = kit.SC;
    // The texture name and the image index go together, so that no link to a picture remains. The
    // mask clears the part-picture bit alone and keeps the other bits of PartFlags.
    polygon.TextureFile.clear();
    polygon.ImageIndex = -1;
    polygon.LColor = sc.DocumentSettings().CurrentColor;
    polygon.BColor = sc.DocumentSettings().CurrentBrushColor;
    polygon.PartFlags &= static_cast<TByte>(~kPartPolygonFlag);
    Painted(kit);
}

void TProcessBrushPaint::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    // A miss changes no polygon, yet the step returns to 0 either way, ready for the next pick.
    if (TAPolygon* polygon = PickForPaint(kit, click)) PaintColours(kit, *polygon);
    kit.SC.Modified = true;
    kit.GoTo(0);
}

// Every field of the polygon as it was before the last paint, vertices included.
void TProcessBrushPaint::Back(TCommandKit& kit) {
    TUndoCopy& undo = kit.Doc.Undo;
    kit.GoTo(0);
    // The reference is looked up in the current polygon list; when it yields null, nothing is
    // restored. Esc goes off in both cases, since there is only one level of undo.
    if (TAPolygon* polygon = undo.PickedPolygon[1].In(kit.SC.Polygons)) {
        *polygon = undo.SavedPolygon;
        // The restored polygon may name another texture than the painted one, so the texture cells
        // are made again before the redraw.
        kit.SC.SetUseImageList(kit.SC.UseImageList);
    }
    kit.Doc.Host.RedrawAll();
    kit.Doc.SetEscEnabled(false);
}

void TProcessBrushBMPPaint::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    const std::string& file = BmpBrushChoice().CurrentFile;
    if (file.empty()) { // no picture chosen: the colours
        TProcessBrushPaint::Click(kit, click);
        return;
    }
    TScaleCanvas& sc = kit.SC;
    if (TAPolygon* polygon = PickForPaint(kit, click)) {
        const TABox box = BoundsOf(*polygon);
        // The name is set before the file is checked. When the file is missing or its size cannot
        // be read, the polygon keeps this name together with its former texture size and
        // part-picture bit.
        polygon->TextureFile = file;
        if (FileExists(file)) {
            float pw = 0, ph = 0;
            // Stays false both when the size query returns false and when it throws, so the two
            // failures end in the same warning.
            bool sized = false;
            try {
                sized = GetPictureSizeMM(file, pw, ph);
            } catch (const EPictureError&) {
            }
            if (!sized) {
                UserQuestions().ShowMessage(QString(),
                                            QStringLiteral("画像ｻｲｽﾞが取得できませんでした。"),
                                            TMessageKind::Warning);
            } else if (kit.Doc.CommandMode == cmProcessBrushBMPPaint2) {
                polygon->PartFlags |= kPartPolygonFlag;
                // The size comes from the polygon and not from the picture: a box from X 10 to 60
                // and Y 20 to 50 gives a texture of 50 by 30.
                polygon->TextureWidth = std::fabs(box.X2 - box.X1);
                polygon->TextureHeight = std::fabs(box.Y2 - box.Y1);
            } else {
                // The replacement comes before the scaling. A width of 0 at scale 0.5 becomes 1
                // and then 0.5, while a width of 20 becomes 10.
                if (pw < kNoSize) pw = 1;
                if (ph < kNoSize) ph = 1;
                polygon->TextureWidth = pw * kit.Tools.PictureScaleX;
                polygon->TextureHeight = ph * kit.Tools.PictureScaleY;
                polygon->PartFlags &= static_cast<TByte>(~kPartPolygonFlag);
            }
        }
        Painted(kit);
    }
    sc.Modified = true;
    kit.GoTo(0);
}
