// The attribute editor.
#include "commands/edit/ProcessProperty.h"

#include "commands/edit/AttributeUndo.h"
#include "commands/edit/ProcessPropertyChange.h"
#include "dialogs/PropertyDlg.h"
#include "document/DocumentCommands.h"
#include "engine/DocumentSettings.h"
#include "engine/Expression.h"
#include "engine/LayerTables.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// The drawing scale of the group a layer lies in; a scale that could not divide gives 1.
float GroupScaleOf(const TScaleCanvas& sc, int layer) {
    // A layer number holds its group in the upper hex digit, so layer 37 (hex 25) gives group 2.
    // The clamp keeps the index within 0 to 15 even for a layer outside the drawing's range.
    const TLayerTables& t = sc.Layers();
    const int group = std::clamp(layer, 0, 255) / 16;
    const float scale = t.GroupScaleKind == 2 ? t.GroupScales[size_t(group)]
                                              : float(t.GroupScalesInt[size_t(group)]);
    // Value divides typed coordinates by this result, so zero, a negative number or a non-finite
    // one must not get out.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

// A typed expression; 0 for an empty or faulty text and for a value no coordinate can hold.
float Value(const QString& text, float divisor = 1) {
    // With a scale as divisor, a typed 5000 in a group of scale 100 is stored as 50. Angles,
    // flatness and texture values use the default divisor of 1. The finite test comes after the
    // division and the narrowing to float, so an overflow in either step also ends as 0.
    const float v = float(EvaluateExpression(QStringToCp932(text), kExpressionKey) / divisor);
    return std::isfinite(v) ? v : 0.0f;
}

std::string Bytes(const QString& text) {
    return QStringToCp932(text);
}

QString Corner(const char* label, float value) {
    return QString::fromLatin1(label) + QString::fromStdString(FloatToStrF(value, ffFixed, 4, 2));
}

// The picked text's four corners, world millimetres.
QString TextCornersText(const TAText& t) {
    return Corner("-X1:", t.X1) + Corner("-Y1:", t.Y1) + Corner("-X2:", t.X2) +
           Corner("-Y2:", t.Y2) + Corner("-X3:", t.X3) + Corner("-Y3:", t.Y3) +
           Corner("-X4:", t.X4) + Corner("-Y4:", t.Y4);
}

QString ArcStatus(const TAArc& a) {
    return Corner("-X:", a.X) + Corner("-Y:", a.Y) + Corner("-R:", a.R) + Corner("-SA:", a.SA) +
           Corner("-EA:", a.EA) + Corner("-ASP:", a.Flatness) + Corner("-TA:", a.TA) +
           QStringLiteral("-COLOR:%1-STYLE:%2-LAY:%3").arg(a.COLOR).arg(a.STYLE).arg(a.LAYAR);
}

// What OK applies, per kind; s is the dialog's scale.
void Apply(TCommandKit& kit, const TPropertyDlg& v, TAPoint& p) {
    kit.SC.SetPoint(&p, ColorIndexOf(v.pColor), Value(v.pX1, v.Scale), Value(v.pY1, v.Scale),
                    LayerOf(v.pGroup, v.pLayar), p.Show, p.Search);
    // SetPoint takes no name, so the name is written separately. Show and Search go back in as the
    // record holds them, because the dialog values do not supply them.
    p.Name = Bytes(v.pName);
}

void Apply(TCommandKit& kit, const TPropertyDlg& v, TALine& l) {
    const float s = v.Scale;
    kit.SC.SetLine(&l, ColorIndexOf(v.lColor), Value(v.lX1, s), Value(v.lY1, s), Value(v.lX2, s),
                   Value(v.lY2, s), LineTypeOf(v.lStyle), LayerOf(v.lGroup, v.lLayar), l.Show,
                   l.Search);
    l.Name = Bytes(v.lName);
    // Only the hatch bit follows the dialog's kind; the other bits of Flags keep their state.
    l.Flags = static_cast<TByte>(v.lKind == 1 ? l.Flags | kHatchFlag : l.Flags & ~kHatchFlag);
}

void Apply(TCommandKit& kit, const TPropertyDlg& v, TAArc& a) {
    const float s = v.Scale;
    // A refused arc (angles or values that do not make one) keeps its geometry and attributes.
    kit.SC.SetArc(&a, ColorIndexOf(v.aColor), Value(v.aX1, s), Value(v.aY1, s), Value(v.aR, s),
                  Value(v.aSA), Value(v.aEA), Value(v.aH), Value(v.aTA), LineTypeOf(v.aStyle),
                  LayerOf(v.aGroup, v.aLayar), a.Show, a.Search);
    a.Name = Bytes(v.aName);
    // The status is built from the record after SetArc, not from the typed texts, so it shows the
    // values the arc really holds.
    kit.Doc.ShowStatus(ArcStatus(a));
}

void Apply(TCommandKit& kit, const TPropertyDlg& v, TAText& t) {
    TScaleCanvas& sc = kit.SC;
    // A text number that cannot be used falls back to the text's own kind, t.NO.
    const int kind = TextKindOf(v.tNo, t.NO);
    // These locals start as the text's own colour and sizes, GetTextKind then fills in those of
    // the chosen kind, and SetText receives the outcome.
    int color = t.COLOR;
    float width = t.WIDTH, height = t.HEIGHT, spacing = t.DISTANCE;
    sc.GetTextKind(kind, color, width, height, spacing);
    // A string that would measure 0 wide is refused by the canvas: the text stays as it was.
    sc.SetText(&t, Bytes(v.tText), Bytes(v.tName), v.tTate ? 1 : 0, t.Font, t.Show, t.Search,
               LayerOf(v.tGroup, v.tLayar), v.tBold, v.tItalic, v.tUnder, v.tStrike, kind, color,
               t.Anchor, float(t.Angle), width, height, spacing, Value(v.tX1, v.Scale),
               Value(v.tY1, v.Scale));
    t.IsFormula = v.tType == 1 ? 1 : 0;
    t.Formula = Bytes(v.tExp);
    sc.Modified = true;
}

void Apply(TCommandKit& kit, const TPropertyDlg& v, TAGazou& g) {
    const float s = v.Scale;
    // Both corners are divided by the scale. Any mode other than 0 is stored as 1.
    kit.SC.SetImage(&g, FileFieldPath(v.gFileName, v.gFileShown), Value(v.gX1, s), Value(v.gY1, s),
                    Value(v.gX2, s), Value(v.gY2, s), v.gMode == 0 ? 0 : 1,
                    LayerOf(v.gGroup, v.gLayar), g.Show, g.Search);
    g.Name = Bytes(v.gName);
}

void Apply(TCommandKit& kit, const TPropertyDlg& v, TAPolygon& p) {
    // The dialog changes no vertices here. Texture width, height and angle are read with divisor
    // 1, so unlike coordinates they do not depend on the group scale.
    kit.SC.SetPolygon(&p, ColorIndexOf(v.plLColor), LineTypeOf(v.plLStyle), FillColorOf(v.plBColor),
                      FillStyleOf(v.plBStyle), LayerOf(v.plGroup, v.plLayar), p.Show, p.Search,
                      Bytes(v.plName), FileFieldPath(v.plFileName, v.plFileShown), Value(v.plTW),
                      Value(v.plTH), Value(v.plTA));
    if (v.plMode == 1) p.PartFlags |= kPartPolygonFlag;
    p.BAlpha = FillAlphaOf(v.plBAlpha);
}

// Shows the dialog on the shape and applies an OK; the shape's state before it goes into the
// undo copy only then.
template <class T> bool EditShape(TCommandKit& kit, T& shape) {
    TScaleCanvas& sc = kit.SC;
    constexpr bool withPictures = std::is_same_v<T, TAGazou> || std::is_same_v<T, TAPolygon>;
    TPropertyDlg values;
    // The scale comes from the layer the shape lies in before the dialog opens. If the edit moves
    // the shape to a group with another scale, the typed coordinates are still divided by this
    // one, the scale they were shown in.
    values.Scale = GroupScaleOf(sc, shape.LAYAR);
    values.DocumentFolder = sc.DocumentSettings().DocumentFolder;
    values.Palette = &sc.Palette;
    TLastFolders& folders = kit.Doc.Folders;
    if constexpr (withPictures) {
        // The stored folder has to be loaded before GazouFolder is read for the dialog.
        folders.LoadLastFolder(kGazouDataIn);
        values.PictureFolder = folders.GazouFolder;
    }
    values.Load(shape);
    // Leaving here on anything but OK keeps the record, the undo copy and the saved picture folder
    // as they were.
    if (ShowPropertyDlg(values) != mrOk) return false;
    // Apply overwrites the record in place, so the old state must be copied first.
    const T before = shape;
    Apply(kit, values, shape);
    KeepForUndo(kit.Doc.Undo, before, shape);
    if constexpr (withPictures) {
        folders.GazouFolder = values.PictureFolder;
        folders.SaveLastFolder(kGazouDataIn);
    }
    return true;
}

// The remainder is taken first and raised to the minimum afterwards. With divisor 256 and minimum
// 1, a parsed 256 becomes 0 and then 1, and a negative remainder also ends at the minimum.
int Remainder(const QString& text, int divisor, int least) {
    return std::max(ParseHexDigit(text) % divisor, least);
}

} // namespace

int ColorIndexOf(const QString& text) {
    return Remainder(text, 256, 1);
}
// A parsed 13 gives line type 3; a parsed 10 leaves 0 and is raised to 1.
int LineTypeOf(const QString& text) {
    return Remainder(text, 10, 1);
}
int FillColorOf(const QString& text) {
    return Remainder(text, 256, 0);
}
int FillStyleOf(const QString& text) {
    return Remainder(text, 8, 0);
}

// This is the inverse of the split in GroupScaleOf: group 2 and layer 5 give 2 * 16 + 5 = 37, and
// F with F gives 255.
int LayerOf(const QString& group, const QString& layer) {
    // Each digit stays one of 0 .. F, so that the layer is one of the drawing's 256.
    return std::clamp(ParseHexDigit(group), 0, 15) * 16 + std::clamp(ParseHexDigit(layer), 0, 15);
}

int TextKindOf(const QString& text, int own) {
    int kind = 0;
    if (!TryStrToInt(text.trimmed().toStdString(), kind)) return own;
    // 12 wraps to kind 1, while 11 leaves 0 and so keeps the text's own kind, as a negative number
    // does.
    kind %= 11;
    return kind < 1 ? own : kind;
}

int FillAlphaOf(const QString& text) {
    int alpha = 0;
    return TryStrToInt(text.trimmed().toStdString(), alpha) ? alpha : 255;
}

bool EditShapeAttributes(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    TCommandEngine& doc = kit.Doc;
    const int x = click.X, y = click.Y;
    bool applied = false;
    doc.ShowStatus(QString());
    if (click.Button == mbLeft) {
        // The first kind found wins, so a point lying on a line is edited before the line.
        // Cancelling its dialog ends the click; the chain does not go on to the next kind.
        if (sc.FindPointAt(x, y) && sc.FoundPoint)
            applied = EditShape(kit, *sc.FoundPoint);
        else if (sc.FindLineAt(x, y) && sc.FoundLine)
            applied = EditShape(kit, *sc.FoundLine);
        else if (sc.FindArcAt(x, y) && sc.FoundArc)
            applied = EditShape(kit, *sc.FoundArc);
        else
            doc.ShowStatus(NothingFoundText());
    } else if (click.Button == mbRight) {
        if (sc.FindTextAt(x, y) && sc.FoundText) {
            // Shown before the dialog opens, so the corners are already in the status when the
            // values are edited.
            doc.ShowStatus(TextCornersText(*sc.FoundText));
            applied = EditShape(kit, *sc.FoundText);
        } else if (sc.FindImageAt(x, y) && sc.FoundImage) {
            applied = EditShape(kit, *sc.FoundImage);
        } else if (sc.FindPolygonAt(x, y) && sc.FoundPolygon) {
            applied = EditShape(kit, *sc.FoundPolygon);
        } else {
            doc.ShowStatus(NothingFoundText());
        }
        sc.Modified = true;
    }
    // The step is set directly, without deciding about Esc; the caller does that from the returned
    // value. The redraw and the prompt follow after a miss or a Cancel too.
    doc.CommandStep = 0;
    doc.Host.RedrawAll();
    doc.ShowStepPrompt();
    return applied;
}

void TProcessProperty::Click(TCommandKit& kit, const TClick& click) {
    const bool applied = EditShapeAttributes(kit, click);
    // A miss or a Cancel leaves the undo copy alone, so Esc stays on if an earlier edit can still
    // be taken back.
    kit.GoTo(0, applied || kit.Doc.EscEnabled);
}

void TProcessProperty::Back(TCommandKit& kit) {
    RestoreAttributes(kit);
    // The undo copy has a single level, so Esc is switched off once it has been used.
    kit.GoTo(0, false);
    kit.Doc.Host.RedrawAll();
}
