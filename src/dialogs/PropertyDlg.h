// TPropertyDlg, the attributes of one drawing element (a line, an arc, a text, a point, a
// picture or a polygon) or the document's two comments, on the one tab of its kind. The model
// holds the fields as the form shows them; after OK the caller reads them back and applies
// them (ParseHexDigit for the group, layer, colour and line-type digits, expressions for the
// coordinates). The picture and texture "保存" buttons copy the element's file at once; the new
// name reaches the model, and so the element, only with OK.
#pragma once

#include "dialogs/FieldDialog.h"

#include <array>
#include <string>

struct TALine;
struct TAArc;
struct TAText;
struct TAPoint;
struct TAGazou;
class TAPolygon;
class TScaleCanvas;

// "A" .. "F" in either case give 10 .. 15, any other text its integer value, 0 when it is none.
int ParseHexDigit(const QString& text);

enum TPropertyKind {
    kPropertyComments = 0,
    kPropertyLine = 1,
    kPropertyArc = 2,
    kPropertyText = 3,
    kPropertyPoint = 4,
    kPropertyPicture = 5,
    kPropertyPolygon = 6,
};

struct TPropertyDlg {
    int Kind = kPropertyComments; // any other value than 1 .. 6: the comments
    float Scale = 1;              // coordinates and lengths are shown times the scale
    std::string PictureFolder;    // where the picture dialogs open; follows the files chosen
    // The drawing's folder (ending with a separator): a stored picture name beginning "./" lies
    // in it. Empty for a drawing not saved yet.
    std::string DocumentFolder;
    // The document's palette, for the text kind's colours; null: the default palette.
    const std::array<TColor, 256>* Palette = nullptr;

    QString fComment1, fComment2;
    // Line.
    QString lX1, lY1, lX2, lY2, lGroup, lLayar, lColor, lStyle, lName;
    QString lL, lA; // shown only: the scaled length and the angle
    int lKind = 0;  // 0 plain, 1 hatch line
    // Arc.
    QString aX1, aY1, aR, aH, aSA, aEA, aTA, aGroup, aLayar, aColor, aStyle, aName;
    // Text.
    QString tX1, tY1, tGroup, tLayar, tNo, tText, tName, tExp;
    QString tX2, tY2, tL, tA; // shown only: the bottom-right corner, the width and the angle
    QString tFont;            // tText shows the text in its own font
    int tType = 0;            // 0 the text, 1 the formula
    bool tTate = false, tBold = false, tItalic = false, tUnder = false, tStrike = false;
    // Point.
    QString pX1, pY1, pGroup, pLayar, pColor, pName;
    // Picture.
    QString gX1, gY1, gX2, gY2, gFileName, gGroup, gLayar, gName;
    int gMode = 0; // 0 the corners' ratio, 1 the picture's own
    // The model path the file field was last filled with (by Load, "参照" or "保存"), which
    // FileFieldPath gives back while the field shows it unchanged.
    std::string gFileShown;
    // Polygon.
    QString plGroup, plLayar, plLColor, plLStyle, plName, plBColor, plBStyle, plFileName;
    int plMode = 0;                   // 0 pattern, 1 part
    int plXScale = 25, plYScale = 25; // % of the texture picture's own size
    QString plTW, plTH, plTA, plBAlpha;
    std::string plFileShown; // as gFileShown, for the texture's file field
    // What the polygon holds, for the preview and the size buttons: its texture file and sizes
    // (mm) and the size of the box about its vertices.
    std::string StoredTexture;
    float StoredTW = 0, StoredTH = 0;
    double BoxWidth = 0, BoxHeight = 0;

    // Set when a polygon's texture picture exists but its size cannot be read; the form then
    // says so as it opens.
    bool TextureSizeUnread = false;

    // Fill the fields of one kind from its element, with Scale and PictureFolder as set. A
    // polygon's scales come from its texture picture's size (they stay 25 when that cannot be
    // read).
    void Load(const TALine& line);
    void Load(const TAArc& arc);
    void Load(const TAText& text);
    void Load(const TAPoint& point);
    void Load(const TAGazou& picture);
    void Load(const TAPolygon& polygon);
    void LoadComments(const TScaleCanvas& sc);

    // The file a stored picture or texture name stands for.
    std::string FilePath(const std::string& stored) const;

    QString Validate() const;
    bool operator==(const TPropertyDlg&) const = default;
};

// The model path a picture or texture file field names. While the field shows the text of the
// path it was filled with, that path as it was: a name the system gave keeps its backslashes and
// its bytes that are no UTF-8, which no text reads back. Text the user typed is a name as a
// drawing holds it (DrawingPathFromQString), a backslash the separator of the system that wrote it.
std::string FileFieldPath(const QString& text, const std::string& shown);

// The message of a picture whose size cannot be read.
QString PictureSizeUnreadable();

// Shows the tab of values.Kind; 1 after an accepted OK.
int ShowPropertyDlg(TPropertyDlg& values, QWidget* owner = ModalOwner());
