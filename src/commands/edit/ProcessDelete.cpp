// The delete command.
#include "commands/edit/ProcessDelete.h"

#include "commands/edit/SingleShapeEdit.h"
#include "document/DocumentCommands.h"

namespace {

// Given as the colour to draw a point or a text out of the picture while its record still exists.
constexpr int kEraseColor = -1;

// The question at step 1 for each kind, in the delete command's coding.
QString QuestionFor(int kind) {
    // The empty default is not met after a successful Pick, which sets one of the six kinds each
    // time it returns true.
    switch (kind) {
    case dkPoint:
        return QStringLiteral("点を [ 削除 ] しますか。<L>実行 <R>中止");
    case dkLine:
        return QStringLiteral("線を [ 削除 ] しますか。<L>実行 <R>中止");
    case dkArc:
        return QStringLiteral("円、円弧を [ 削除 ] しますか。<L>実行 <R>中止");
    case dkText:
        return QStringLiteral("文字を [ 削除 ] しますか。<L>実行 <R>中止");
    case dkImage:
        return QStringLiteral("画像を [ 削除 ] しますか。<L>実行 <R>中止");
    case dkPolygon:
        return QStringLiteral("ポリゴンを [ 削除 ] しますか。<L>実行 <R>中止");
    default:
        return QString();
    }
}

// The back buffer presented after a single shape was erased; an Esc that stopped it is told.
void Present(TCommandKit& kit) {
    if (kit.SC.Redraw(false, true) != 0) kit.Doc.ShowStatus(QStringLiteral("描画中断"));
}

} // namespace

// At step 0 the button chooses which kinds can be picked; at step 1 it is the answer, wherever the
// click lands. A pick that finds nothing stays at step 0 and asks nothing.
void TProcessDelete::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 0) {
        if (!Pick(kit, click)) return;
        kit.GoTo(1, true);
        kit.Doc.ShowPrompt(QuestionFor(kit.Doc.Undo.LastChangeKind));
        return;
    }
    if (click.Button == mbLeft)
        Delete(kit);
    else
        Cancel(kit);
}

// The order of the tests is the priority: a point lying on a line is taken before the line, and a
// line before an arc. The first hit is highlighted and recorded in the undo record, where Delete
// looks it up by kind.
bool TProcessDelete::Pick(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    const int x = click.X, y = click.Y;
    if (click.Button == mbLeft) {
        if (sc.PickPoint(x, y) && sc.CurrentPoint) {
            u.LastChangeKind = dkPoint;
            u.PickedPoint.Set(sc.CurrentPoint);
            sc.ShowCurrentPointSelection(kHighlightColor);
        } else if (TALine* line = PickHighlightedLine(kit, click)) {
            u.LastChangeKind = dkLine;
            u.PickedLine[2].Set(line);
        } else if (TAArc* arc = PickHighlightedArc(kit, click)) {
            u.LastChangeKind = dkArc;
            u.PickedArc[2].Set(arc);
        } else {
            return false;
        }
        return true;
    }
    // The right button has its own priority, so a text standing on a picture or a polygon can be
    // picked without taking what lies under it.
    if (sc.PickText(x, y) && sc.CurrentText) {
        u.LastChangeKind = dkText;
        u.PickedText.Set(sc.CurrentText);
        sc.RedrawText(sc.CurrentText, kHighlightColor);
    } else if (sc.PickImage(x, y) && sc.CurrentImage) {
        u.LastChangeKind = dkImage;
        u.PickedImage.Set(sc.CurrentImage);
        sc.RedrawImage(sc.CurrentImage, 2);
    } else if (sc.PickPolygon(x, y) && sc.CurrentPolygon) {
        u.LastChangeKind = dkPolygon;
        u.PickedPolygon[1].Set(sc.CurrentPolygon);
        sc.ShowCurrentPolygonSelection(kHighlightColor);
    } else {
        return false;
    }
    return true;
}

// Looks the shape up again through the handle that Pick set for its kind. If it has gone meanwhile
// nothing is erased or redrawn, and the command still returns to step 0.
void TProcessDelete::Delete(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    // Each shape only while it is still in the drawing.
    switch (u.LastChangeKind) {
    case dkPoint:
        if (TAPoint* p = u.PickedPoint.In(sc.Points)) {
            // Drawing it out has to come before the deletion, since it reads the record that
            // DeletePoint removes.
            sc.RedrawPoint(p, kEraseColor);
            sc.DeletePoint(p);
            Present(kit);
        }
        break;
    case dkLine:
        // The picture is presented only when a line was really removed.
        if (EraseAndRemove(sc, u.PickedLine[2])) Present(kit);
        break;
    case dkArc:
        if (EraseAndRemove(sc, u.PickedArc[2])) Present(kit);
        break;
    case dkText:
        if (TAText* t = u.PickedText.In(sc.Texts)) {
            sc.RedrawText(t, kEraseColor);
            sc.DeleteText(t);
            Present(kit);
        }
        break;
    case dkImage:
        if (TAGazou* image = u.PickedImage.In(sc.Images)) {
            // No drawing out here: the full redraw brings back whatever the picture covered.
            // Polygons are handled the same way.
            sc.DeleteImage(image);
            kit.Doc.Host.RedrawAll();
        }
        break;
    case dkPolygon:
        if (TAPolygon* polygon = u.PickedPolygon[1].In(sc.Polygons)) {
            // Has to precede DeletePolygon, as the pointer must not be used after it.
            polygon->TextureFile.clear();
            sc.DeletePolygon(polygon);
            kit.Doc.Host.RedrawAll();
        }
        break;
    default:
        break;
    }
    // The same field holds the ck kinds of other commands, so the delete kind is not left in it
    // once the question is answered.
    u.LastChangeKind = dkNone;
    kit.GoTo(0, false);
}

// Deselecting comes before the full redraw, so that the shape is painted without its highlight.
// Serves the right click at step 1 and Esc at either step.
void TProcessDelete::Cancel(TCommandKit& kit) {
    kit.SC.DeselectAll();
    kit.Doc.Undo.LastChangeKind = dkNone;
    kit.Doc.Host.RedrawAll();
    kit.GoTo(0, false);
}

void TProcessDelete::Back(TCommandKit& kit) {
    // The picked shape is drawn in its own attributes again by the full redraw of the cancel.
    Cancel(kit);
}
