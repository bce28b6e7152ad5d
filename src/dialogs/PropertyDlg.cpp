// The element attributes: the model filled from each kind of element, one row table per kind,
// the group and layer digits, the line's swap and the picture and texture buttons.
#include "dialogs/PropertyDlg.h"

#include "dialogs/controls/RightEdit.h"

#include "engine/Bmpshape.h"
#include "engine/GeometryValues.h"
#include "engine/JwHeader.h"
#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "engine/ShapeRecords.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/UserQuestions.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using P = TPropertyDlg;
using K = TFieldKind;

// Turns a drawing element into editable texts and runs a form over them. A Load overload sets Kind
// and formats the element, using Scale and DocumentFolder, which must be set before it.
// ShowPropertyDlg then picks the row table for Kind, and Decorate adds the key filter, buttons and
// derived values. The button handlers work on the texts of the line edits, not on the element, and
// keep paths and the picture folder in a working copy. The caller's values change only when the
// form ends with OK.
constexpr int kMaxDigits = 8; // the coordinate form: fixed, 8 significant digits, 4 decimals
constexpr int kDecimals = 4;
// Counted in CP932 bytes, where a full-width character takes two. The rows' limit of 32 is a text
// length, so Validate checks the bytes as well.
constexpr size_t kCommentBytes = 32;
constexpr int kPreviewSide = 100;

const char* const kPictureFilter =
    "すべてのファイル (*.jpg;*.bmp;)|*.jpg;*.bmp;|JEPGイメージファイル (*.jpg)|*.jpg|"
    "BMPイメージファイル (*.bmp)|*.bmp";
const char* const kTextureFilter =
    "すべてのファイル (*.jpg;*.bmp;*.emf;)|*.jpg;*.bmp;*.emf;|JEPGイメージファイル (*.jpg)|*.jpg|"
    "BMPイメージファイル (*.bmp)|*.bmp";

// The text is rounded: 12.34567 shows as 12.3457, and a field read back gives the rounded number.
QString Fixed(double value) {
    return QString::fromStdString(FloatToStrF(value, ffFixed, kMaxDigits, kDecimals));
}

QString Digit(int value) {
    return QString::number(value, 16).toUpper();
}

// A layer number holds the group in its upper hexadecimal digit and the layer in its lower one: 37
// gives "2" and "5", 250 gives "F" and "A".
void LayerDigits(int layer, QString& group, QString& layerDigit) {
    group = Digit(layer / 16);
    layerDigit = Digit(layer % 16);
}

QString Text(const std::string& cp932) {
    return Cp932ToQString(cp932);
}

// atan2 takes dy first and covers the full circle from -180 to 180, so a vertical line needs no
// special case. Two equal points give 0.
double Degrees(double dx, double dy) {
    return std::atan2(dy, dx) * 180 / kPi;
}

// A row on a text member with the length limit of its edit.
TFieldRow<P> Edit(const char* name, const char* caption, QString P::*member, const char* page,
                  int maxLength = 0) {
    return FieldOf<P>({name, caption, K::Text, 0, double(maxLength), {}, page}, member);
}

// A file field's row: the name of a picture or texture, which may hold any character.
TFieldRow<P> FileEdit(const char* name, const char* caption, QString P::*member, const char* page) {
    return FieldOf<P>({name, caption, K::Text, 0, 0, {}, page, -1, kFieldPath}, member);
}

// A number's row: the text stands right; an up-down steps it within its range.
TFieldRow<P> Number(const char* name, const char* caption, QString P::*member, const char* page,
                    int maxLength = 0, TUpDownRange upDown = {}) {
    return FieldOf<P>(
        {name, caption, K::Text, 0, double(maxLength), {}, page, -1, kFieldRight, upDown}, member);
}

// A value derived from the others, shown greyed.
TFieldRow<P> Shown(const char* name, const char* caption, QString P::*member, const char* page) {
    return FieldOf<P>({name, caption, K::Text, 0, 0, {}, page, -1, kFieldRight | kFieldDisabled},
                      member);
}

// A group or layer digit, 0 .. F.
TFieldRow<P> HexDigit(const char* name, const char* caption, QString P::*member, const char* page,
                      int maxLength = 1) {
    return Number(name, caption, member, page, maxLength, {0, 15, 1, true});
}

constexpr TUpDownRange kColorRange = {1, 255};
constexpr TUpDownRange kStyleRange = {1, 9};

constexpr const char* kFilePage = "ファイル";
constexpr const char* kLinePage = "線分";
constexpr const char* kArcPage = "円弧";
constexpr const char* kTextPage = "文字";
constexpr const char* kPointPage = "点";
constexpr const char* kPicturePage = "画像";
constexpr const char* kPolygonPage = "ポリゴン";

const TFieldRow<P> kFileRows[] = {
    Edit("fComment1", "コメント１　:", &P::fComment1, kFilePage, 32),
    Edit("fComment2", "コメント２　:", &P::fComment2, kFilePage, 32),
};

// The first string of a row is the name by which LineEdit, Decorate and the button handlers find
// the field. A row renamed here must be renamed there too.
const TFieldRow<P> kLineRows[] = {
    Number("lX1", "始点 X1", &P::lX1, kLinePage),
    Number("lY1", "始点 Y1", &P::lY1, kLinePage),
    Number("lX2", "終点 X2", &P::lX2, kLinePage),
    Number("lY2", "終点 Y2", &P::lY2, kLinePage),
    Shown("lL", "長さ L", &P::lL, kLinePage),
    Shown("lA", "角度 A (°)", &P::lA, kLinePage),
    HexDigit("lGroup", "グループ", &P::lGroup, kLinePage),
    HexDigit("lLayar", "レイヤ", &P::lLayar, kLinePage),
    Number("lColor", "線色", &P::lColor, kLinePage, 3, kColorRange),
    Number("lStyle", "線種", &P::lStyle, kLinePage, 1, kStyleRange),
    Edit("lName", "名前", &P::lName, kLinePage),
    FieldOf<P>({"lKind",
                "線の区分",
                K::Radio,
                0,
                0,
                {"通常", "ハッチ線（注：パーツポリゴンより先に表示されます）"},
                kLinePage},
               &P::lKind),
};

const TFieldRow<P> kArcRows[] = {
    Number("aX1", "中心 X1", &P::aX1, kArcPage),
    Number("aY1", "中心 Y1", &P::aY1, kArcPage),
    Number("aR", "半径(R)", &P::aR, kArcPage),
    Number("aH", "扁平率(H)", &P::aH, kArcPage),
    Number("aSA", "角度 SA", &P::aSA, kArcPage),
    Number("aEA", "角度 EA", &P::aEA, kArcPage),
    Number("aTA", "角度 TA", &P::aTA, kArcPage),
    HexDigit("aGroup", "グループ", &P::aGroup, kArcPage),
    HexDigit("aLayar", "レイヤ", &P::aLayar, kArcPage),
    Number("aColor", "線色", &P::aColor, kArcPage, 3, kColorRange),
    Number("aStyle", "線種", &P::aStyle, kArcPage, 1, kStyleRange),
    Edit("aName", "名前", &P::aName, kArcPage),
};

// The order of the radio choices is the stored number: Load sets tType to 0 for plain content and
// to 1 for a formula.
const TFieldRow<P> kTextRows[] = {
    Number("tX1", "左下点 X1", &P::tX1, kTextPage),
    Number("tY1", "左下点 Y1", &P::tY1, kTextPage),
    Shown("tX2", "右下点 X2", &P::tX2, kTextPage),
    Shown("tY2", "右下点 Y2", &P::tY2, kTextPage),
    Shown("tL", "幅 W", &P::tL, kTextPage),
    Shown("tA", "角度 A (°)", &P::tA, kTextPage),
    HexDigit("tGroup", "グループ", &P::tGroup, kTextPage),
    HexDigit("tLayar", "レイヤ", &P::tLayar, kTextPage),
    Number("tNo", "No", &P::tNo, kTextPage, 2, {1, 10}),
    Edit("tText", "文字列", &P::tText, kTextPage),
    Edit("tName", "名前", &P::tName, kTextPage),
    Edit("tExp", "式", &P::tExp, kTextPage),
    // The display type's choices side by side and the four font styles on one line: one
    // below the other they would make the page taller than a screen 600 high.
    FieldOf<P>(
        {"tType", "表示タイプ", K::Radio, 0, 0, {"内容", "式"}, kTextPage, -1, kFieldChoicesInRow},
        &P::tType),
    FieldOf<P>({"tTate", "縦書き", K::Check, 0, 0, {}, kTextPage}, &P::tTate),
    FieldOf<P>({"tBold", "太字", K::Check, 0, 0, {}, kTextPage}, &P::tBold),
    FieldOf<P>({"tItalic", "斜体", K::Check, 0, 0, {}, kTextPage, -1, kFieldBesidePrevious},
               &P::tItalic),
    FieldOf<P>({"tUnder", "下線", K::Check, 0, 0, {}, kTextPage, -1, kFieldBesidePrevious},
               &P::tUnder),
    FieldOf<P>({"tStrike", "取消線", K::Check, 0, 0, {}, kTextPage, -1, kFieldBesidePrevious},
               &P::tStrike),
};

const TFieldRow<P> kPointRows[] = {
    Number("pX1", "点 X1", &P::pX1, kPointPage),
    Number("pY1", "点 Y1", &P::pY1, kPointPage),
    HexDigit("pGroup", "グループ", &P::pGroup, kPointPage),
    HexDigit("pLayar", "レイヤ", &P::pLayar, kPointPage),
    Number("pColor", "線色", &P::pColor, kPointPage, 3, kColorRange),
    Edit("pName", "名前", &P::pName, kPointPage),
};

// The group and layer rows pass 0 as the length limit; the key filter still replaces the whole
// text by the one digit typed.
const TFieldRow<P> kPictureRows[] = {
    Number("gX1", "始点 X1", &P::gX1, kPicturePage),
    Number("gY1", "始点 Y1", &P::gY1, kPicturePage),
    Number("gX2", "終点 X2", &P::gX2, kPicturePage),
    Number("gY2", "終点 Y2", &P::gY2, kPicturePage),
    FileEdit("gFileName", "ファイル名", &P::gFileName, kPicturePage),
    HexDigit("gGroup", "グループ", &P::gGroup, kPicturePage, 0),
    HexDigit("gLayar", "レイヤ", &P::gLayar, kPicturePage, 0),
    FieldOf<P>(
        {"gMode", "縦横比", K::Radio, 0, 0, {"(Y2-Y1)/(X2-X1)", "元画像の比を維持"}, kPicturePage},
        &P::gMode),
    Edit("gName", "名前", &P::gName, kPicturePage),
};

// The scale fields are stepped, not typed.
TFieldRow<P> TextureScale(const char* name, const char* caption, int P::*member,
                          const char* upDown) {
    return FieldOf<P>({name,
                       caption,
                       K::Integer,
                       0,
                       0,
                       {},
                       kPolygonPage,
                       -1,
                       kFieldReadOnly,
                       {1, 2000, 5, false, upDown}},
                      member);
}

// plMode follows the order of its choices, 1 standing for a polygon with kPartPolygonFlag.
// plBAlpha has no row here and travels through the form in the copied struct.
const TFieldRow<P> kPolygonRows[] = {
    HexDigit("plGroup", "グループ", &P::plGroup, kPolygonPage),
    HexDigit("plLayar", "レイヤ", &P::plLayar, kPolygonPage),
    Number("plLColor", "線色", &P::plLColor, kPolygonPage, 3, kColorRange),
    Number("plLStyle", "線種", &P::plLStyle, kPolygonPage, 1, kStyleRange),
    Edit("plName", "名前", &P::plName, kPolygonPage),
    Number("plBColor", "内部塗色", &P::plBColor, kPolygonPage, 3, {0, 255}),
    Number("plBStyle", "内部塗種", &P::plBStyle, kPolygonPage, 1, {0, 9}),
    FileEdit("plFileName", "ﾃｸｽﾁｬﾌｧｲﾙ名", &P::plFileName, kPolygonPage),
    FieldOf<P>({"plMode", "区分", K::Radio, 0, 0, {"模様", "部材"}, kPolygonPage}, &P::plMode),
    TextureScale("plXScale", "ﾃｸｽﾁｬ倍率 W (%)", &P::plXScale, "plXUpDown"),
    TextureScale("plYScale", "ﾃｸｽﾁｬ倍率 H (%)", &P::plYScale, "plYUpDown"),
    Number("plTW", "ﾃｸｽﾁｬｻｲｽﾞ W (mm)", &P::plTW, kPolygonPage),
    Number("plTH", "ﾃｸｽﾁｬｻｲｽﾞ H (mm)", &P::plTH, kPolygonPage),
    Number("plTA", "ﾃｸｽﾁｬ角度 A (度)", &P::plTA, kPolygonPage, 0,
           {-180, 180, 5, false, "plUpDown2"}),
};

// Every kind outside the six elements falls to the comment rows, and Validate makes the same split
// by the range from kPropertyLine to kPropertyPolygon. A new kind has to be added to both, and to
// the switch in Decorate if it needs buttons.
std::span<const TFieldRow<P>> RowsOf(int kind) {
    switch (kind) {
    case kPropertyLine:
        return kLineRows;
    case kPropertyArc:
        return kArcRows;
    case kPropertyText:
        return kTextRows;
    case kPropertyPoint:
        return kPointRows;
    case kPropertyPicture:
        return kPictureRows;
    case kPropertyPolygon:
        return kPolygonRows;
    default:
        return kFileRows;
    }
}

// Gives null when the field is not a QLineEdit. Most callers use the result untested, so they may
// ask only for names in the row table of the form's own kind.
QLineEdit* LineEdit(TFieldDialog& dialog, const char* name) {
    return qobject_cast<QLineEdit*>(dialog.Field(name));
}

// The group and layer digits: a hexadecimal digit typed replaces the field's digit (a small
// letter becomes its capital); every other key that would edit the field is swallowed.
class THexDigitKeys : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys such as Tab or the arrows give no single printable character and fall through to
        // the switch. toLatin1 gives 0 for a character outside Latin-1, so a full-width digit is
        // not accepted, and the 0x80 test keeps out accented letters whatever isxdigit says of
        // them.
        if (typed.size() == 1 && std::isxdigit(static_cast<unsigned char>(typed[0].toLatin1())) &&
            typed[0].unicode() < 0x80) {
            // The cast holds because Decorate installs this filter on the digit fields alone.
            // Setting the whole text, instead of inserting, keeps the field at one digit: "b"
            // typed over "3" leaves "B".
            static_cast<QLineEdit*>(watched)->setText(typed.toUpper());
            return true;
        }
        // Moving between fields and ending the form stay with the form.
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return false;
        // Backspace, Delete and Ctrl+V end here too, so these keys cannot empty the field or put a
        // longer text in it.
        default:
            return true;
        }
    }
};

QPushButton* MakeButton(TFieldDialog& dialog, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(name);
    // With auto-default left on, a focused helper button would take Enter, which is meant to end
    // the form.
    button->setAutoDefault(false);
    return button;
}

// A button on the line of a field.
QPushButton* AddButtonBeside(TFieldDialog& dialog, const char* field, const char* name,
                             const QString& caption) {
    QPushButton* button = MakeButton(dialog, name, caption);
    dialog.LineOf(field)->addWidget(button);
    return button;
}

// A line of its own at the end of the page a field stands on.
void AddToPage(TFieldDialog& dialog, const char* field, QWidget* widget) {
    // The cast is unchecked and relies on the page being laid out by a QFormLayout. Rows are
    // appended, so the order of the calls is the order on the page.
    static_cast<QFormLayout*>(dialog.Field(field)->parentWidget()->layout())->addRow(widget);
}

// Reads all four fields before writing any. A text that is no number is reported and the line
// stays as it was, instead of being left half swapped.
void SwapLineEnds(TFieldDialog& dialog) {
    const char* names[] = {"lX1", "lY1", "lX2", "lY2"};
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QString text = LineEdit(dialog, names[i])->text().trimmed();
        if (!TryStrToFloat(text.toStdString(), values[i])) {
            UserQuestions().ShowMessage(
                dialog.windowTitle(),
                QStringLiteral("'%1' は正しい浮動小数点数ではありません。").arg(text),
                TMessageKind::Error);
            return;
        }
    }
    // Index (i + 2) % 4 exchanges the pairs: 0, 0, 10, 5 becomes 10, 5, 0, 0.
    for (int i = 0; i < 4; ++i)
        LineEdit(dialog, names[i])
            ->setText(QString::fromStdString(FloatToStr(values[(i + 2) % 4])));
}

// The derived length and angle of a line from the four end fields as they stand; a field that is
// no number leaves them as they are.
void ShowLineLengthAndAngle(TFieldDialog& dialog) {
    const char* names[] = {"lX1", "lY1", "lX2", "lY2"};
    double v[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!TryStrToFloat(LineEdit(dialog, names[i])->text().trimmed().toStdString(), v[i]))
            return;
    // The fields hold coordinates already multiplied by Scale, so it is not applied again. Ends at
    // 0, 0 and 3, 4 give length 5.0000 and angle 53.1301.
    const double dx = v[2] - v[0], dy = v[3] - v[1];
    LineEdit(dialog, "lL")->setText(Fixed(std::hypot(dx, dy)));
    LineEdit(dialog, "lA")->setText(Fixed(Degrees(dx, dy)));
}

// A file field of the form: its name and the member holding the path its text was filled with.
struct TFileField {
    const char* Name;
    // A pointer to member, so that the same constant works on whichever copy of the values a
    // handler is given.
    std::string P::*Shown;
};
constexpr TFileField kPictureField{"gFileName", &P::gFileShown};
constexpr TFileField kTextureField{"plFileName", &P::plFileShown};

// A file the system named shown in a file field, which gives that path back while unchanged.
void ShowFile(TFieldDialog& dialog, P& values, TFileField field, const std::string& path) {
    // Text and remembered path must change together. FileFieldPath compares them, and with the
    // text alone changed it would derive the path from the display text instead of returning the
    // exact one.
    LineEdit(dialog, field.Name)->setText(PathToQString(path));
    values.*field.Shown = path;
}

// The file a file field names as it stands.
std::string FieldFile(TFieldDialog& dialog, const P& values, TFileField field) {
    // First the field's text is turned back into a stored path, then a leading "./" is resolved
    // against the document folder.
    return values.FilePath(
        FileFieldPath(LineEdit(dialog, field.Name)->text(), values.*field.Shown));
}

// "参照": a picture chosen goes into the file field and its folder becomes the picture folder.
// Gives the chosen file, empty when cancelled.
std::string ChoosePicture(TFieldDialog& dialog, P& values, TFileField field, const char* filter) {
    TFileDialogRequest request;
    request.Filter = QString::fromUtf8(filter);
    request.Folder = values.PictureFolder;
    const TFileDialogResult chosen = FileDialogs().Open(request);
    // An accepted dialog with no file in its list counts as cancelled, which also protects the
    // front() calls below.
    if (!chosen.Accepted || chosen.Files.empty()) return {};
    ShowFile(dialog, values, field, chosen.Files.front());
    // The next file dialog of this form starts in this folder. The caller's folder follows only
    // with OK, since values is the working copy here.
    values.PictureFolder = FolderPartOf(chosen.Files.front());
    return chosen.Files.front();
}

// "保存": a copy of the element's file under a chosen name; the file field then names the copy,
// which the element takes only with OK.
void SavePictureCopy(TFieldDialog& dialog, P& values, TFileField field, const std::string& file) {
    // The file is the one the element had when the form opened, not the one the field names now.
    // Without such a file on disk the button does nothing.
    if (file.empty() || !FileExists(file)) return;
    TFileDialogRequest request;
    request.Filter = QString::fromUtf8(kTextureFilter);
    request.FilterIndex = 2;
    request.Folder = values.PictureFolder;
    request.FileName = std::filesystem::path(file).filename().string();
    std::string extension = std::filesystem::path(file).extension().string();
    // extension() includes the dot: ".jpg" becomes "jpg" for DefaultExt.
    if (!extension.empty()) extension.erase(0, 1);
    request.DefaultExt = Text(extension);
    const TFileDialogResult chosen = FileDialogs().Save(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    const std::string& copy = chosen.Files.front();
    // The copy has to succeed before the field is changed; after a failure the field still names
    // the earlier file.
    if (!CopyFileReplacing(file, copy)) {
        UserQuestions().ShowMessage(
            dialog.windowTitle(),
            QStringLiteral("画像をコピーできませんでした。\n[ %1 ]").arg(PathToQString(copy)),
            TMessageKind::Warning);
        return;
    }
    ShowFile(dialog, values, field, copy);
    values.PictureFolder = FolderPartOf(copy);
}

// Gives the size in millimetres. A picture error becomes false, so callers have one test for both
// ways of failing; other exceptions pass through.
bool PictureSize(const std::string& file, float& width, float& height) {
    try {
        return GetPictureSizeMM(file, width, height);
    } catch (const EPictureError&) {
        return false;
    }
}

void ColourTextKind(TFieldDialog& dialog, const P& values) {
    // Without a document palette the pen colour is taken from the default one. Decorate calls this
    // at the start and again whenever the tNo field has been edited.
    ShowPenColor(*LineEdit(dialog, "tNo"), values.Palette ? *values.Palette : kDefaultPalette);
}

// The texture preview: the picture stretched to width x height pixels, its top-left corner in
// the 100 x 100 box. A stretch beyond kPreviewLimit pixels a side is drawn at that limit, so a
// texture metres wide does not allocate a bitmap of its size for a corner of it.
constexpr double kPreviewLimit = 2048;

void ShowTexturePreview(TFieldDialog& dialog, const std::string& file, double width,
                        double height) {
    auto* preview = dialog.findChild<QLabel*>("Image1");
    // One factor serves both sides, so the proportions stay: 4096 x 1000 gives 0.5 and is drawn
    // 2048 x 500. The inner max keeps a zero size from dividing by zero, and the leading 1.0 keeps
    // a small picture from being enlarged.
    const double fit = std::min({1.0, kPreviewLimit / std::max(1.0, std::abs(width)),
                                 kPreviewLimit / std::max(1.0, std::abs(height))});
    TBitmap bitmap;
    // Callers pass millimetres, which are taken as pixels here: a texture 50 mm wide is drawn 50
    // pixels wide.
    const TRect rect{0, 0, int(std::lround(width * fit)), int(std::lround(height * fit))};
    bool drawn = false;
    try {
        drawn = FileExists(file) && LoadPictureToGraphic(file, bitmap, rect);
    } catch (const EPictureError&) {
        drawn = false;
    }
    // A missing file and an unreadable one end alike, with an empty box, so no earlier picture
    // stays beside a file it does not belong to.
    if (!drawn) {
        preview->clear();
        return;
    }
    preview->setPixmap(QPixmap::fromImage(bitmap.Image()));
}

QString ScaleText(double percent) {
    // Rounds halves up to a whole percent: 66.4 gives 66 and 99.5 gives 100. The scale fields are
    // integer fields, so the text must have no decimals.
    return QString::number(static_cast<long long>(std::floor(percent + 0.5)));
}

void SetScales(TFieldDialog& dialog, const QString& x, const QString& y) {
    LineEdit(dialog, "plXScale")->setText(x);
    LineEdit(dialog, "plYScale")->setText(y);
}

// A scale field stepped: the texture size follows it from the stored picture's own size.
void TextureScaleStepped(TFieldDialog& dialog, P& values) {
    // Without a stored picture there is no size to multiply, and the step changes nothing but the
    // scale itself.
    if (!FileExists(values.StoredTexture)) return;
    values.PictureFolder = FolderPartOf(values.StoredTexture);
    float w = 0, h = 0;
    if (!PictureSize(values.StoredTexture, w, h)) {
        UserQuestions().ShowMessage(dialog.windowTitle(), PictureSizeUnreadable(),
                                    TMessageKind::Warning);
        return;
    }
    // A side read as practically zero counts as 1 mm, so the size still follows the scale.
    if (w < 1e-6f) w = 1;
    if (h < 1e-6f) h = 1;
    const double px = StrToIntDef(LineEdit(dialog, "plXScale")->text().toStdString(), 0);
    const double py = StrToIntDef(LineEdit(dialog, "plYScale")->text().toStdString(), 0);
    // The scales are percentages: a picture 200 mm wide at 150 becomes 300 mm. A text that is no
    // integer counts as 0.
    const double width = w * px * 0.01, height = h * py * 0.01;
    LineEdit(dialog, "plTW")->setText(Fixed(width));
    LineEdit(dialog, "plTH")->setText(Fixed(height));
    ShowTexturePreview(dialog, values.StoredTexture, width, height);
}

// "ﾎﾟﾘｺﾞﾝｻｲｽﾞに伸縮": the texture takes the size of the polygon's box; the scales show that size
// against the stored picture's own.
void StretchTextureToPolygon(TFieldDialog& dialog, const P& values) {
    // The size fields take the box before the picture is read, so the stretch works for a polygon
    // without a readable texture too; the scales then show 100.
    LineEdit(dialog, "plTW")->setText(Fixed(values.BoxWidth));
    LineEdit(dialog, "plTH")->setText(Fixed(values.BoxHeight));
    float w = 0, h = 0;
    if (!PictureSize(values.StoredTexture, w, h)) {
        SetScales(dialog, QStringLiteral("100"), QStringLiteral("100"));
        return;
    }
    // Both sides are divisors below, so neither may stay zero.
    if (w < 0.00001f) w = h = 1;
    if (h < 0.00001f) h = 1;
    // A box 300 wide over a picture 200 wide shows 150.
    SetScales(dialog, ScaleText(values.BoxWidth / w * 100), ScaleText(values.BoxHeight / h * 100));
    ShowTexturePreview(dialog, values.StoredTexture, values.BoxWidth, values.BoxHeight);
}

// "元画像ｻｲｽﾞを取得": the texture takes the own size of the picture named in the file field.
void TakePictureSize(TFieldDialog& dialog, const P& values) {
    const std::string file = FieldFile(dialog, values, kTextureField);
    float w = 0, h = 0;
    // Set before the size is read: when the reading fails the scales show 100 and the size fields
    // keep their texts.
    SetScales(dialog, QStringLiteral("100"), QStringLiteral("100"));
    if (!PictureSize(file, w, h)) return;
    LineEdit(dialog, "plTW")->setText(Fixed(w));
    LineEdit(dialog, "plTH")->setText(Fixed(h));
    ShowTexturePreview(dialog, file, w, h);
}

void DecoratePolygon(TFieldDialog& dialog, P& values, const std::string& texture) {
    QObject::connect(
        AddButtonBeside(dialog, "plFileName", "plRefButton", QStringLiteral("参照")),
        &QPushButton::clicked, &dialog, [&dialog, &values] {
            const std::string file = ChoosePicture(dialog, values, kTextureField, kTextureFilter);
            if (file.empty()) return;
            float w = 0, h = 0;
            // ChoosePicture has already put the new name in the field. When its size cannot be
            // read the name stays, and the size fields keep their former numbers.
            if (!PictureSize(file, w, h)) {
                UserQuestions().ShowMessage(dialog.windowTitle(), PictureSizeUnreadable(),
                                            TMessageKind::Warning);
                return;
            }
            LineEdit(dialog, "plTW")->setText(QString::fromStdString(FloatToStr(w)));
            LineEdit(dialog, "plTH")->setText(QString::fromStdString(FloatToStr(h)));
            ShowTexturePreview(dialog, file, values.StoredTW, values.StoredTH);
        });
    // The path is copied into the handler because texture refers to a local of Decorate, which has
    // returned by the time the button is clicked. The dialog and values may be held by reference,
    // as both outlive the clicks.
    QObject::connect(AddButtonBeside(dialog, "plFileName", "plSaveButton", QStringLiteral("保存")),
                     &QPushButton::clicked, &dialog, [&dialog, &values, texture] {
                         SavePictureCopy(dialog, values, kTextureField, texture);
                     });
    // The user cannot type in the scale fields, so stepping is the point at which the size has to
    // follow.
    for (const char* scale : {"plXScale", "plYScale"})
        dialog.UpDownOf(scale)->OnStep = [&dialog, &values] {
            TextureScaleStepped(dialog, values);
        };
    auto* sizes = new QWidget(&dialog);
    auto* line = new QHBoxLayout(sizes);
    line->setContentsMargins(0, 0, 0, 0);
    QPushButton* stretch = MakeButton(dialog, "Button1", QStringLiteral("ﾎﾟﾘｺﾞﾝｻｲｽﾞに伸縮"));
    QPushButton* own = MakeButton(dialog, "Button2", QStringLiteral("元画像ｻｲｽﾞを取得"));
    line->addWidget(stretch);
    line->addWidget(own);
    // "plTA" serves just to find the polygon page; the buttons, the note and the preview go below
    // its last row in this order.
    AddToPage(dialog, "plTA", sizes);
    QObject::connect(stretch, &QPushButton::clicked, &dialog,
                     [&dialog, &values] { StretchTextureToPolygon(dialog, values); });
    QObject::connect(own, &QPushButton::clicked, &dialog,
                     [&dialog, &values] { TakePictureSize(dialog, values); });
    AddToPage(dialog, "plTA",
              new QLabel(QStringLiteral("内部塗種より、ﾃｸｽﾁｬﾌｧｲﾙが優先されます。"), &dialog));
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("Image1");
    preview->setFixedSize(kPreviewSide, kPreviewSide);
    // The box shows the top-left corner of a larger picture, and a smaller one sits in that
    // corner.
    preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview->setFrameShape(QFrame::Box);
    AddToPage(dialog, "plTA", preview);
    // For a picture whose size Load could not read, the preview starts empty; ShowPropertyDlg has
    // already told the user.
    if (!values.TextureSizeUnread)
        ShowTexturePreview(dialog, values.StoredTexture, values.StoredTW, values.StoredTH);
}

void Decorate(TFieldDialog& dialog, P& values) {
    // The dialog owns the filter, so it lives while the fields can send it events.
    auto* digits = new THexDigitKeys(&dialog);
    // The list covers all kinds, but a form has the fields of one kind, so the names it lacks are
    // skipped.
    for (const char* name : {"lGroup", "lLayar", "aGroup", "aLayar", "tGroup", "tLayar", "pGroup",
                             "pLayar", "gGroup", "gLayar", "plGroup", "plLayar"})
        if (QWidget* field = dialog.Field(name)) field->installEventFilter(digits);
    // The files the element had when the form opened.
    const std::string picture = values.FilePath(FileFieldPath(values.gFileName, values.gFileShown));
    const std::string texture =
        values.FilePath(FileFieldPath(values.plFileName, values.plFileShown));
    switch (values.Kind) {
    case kPropertyLine:
        AddToPage(dialog, "lX1",
                  MakeButton(dialog, "lChangeButton", QStringLiteral("始点と終点の入れ替え")));
        QObject::connect(dialog.findChild<QPushButton*>("lChangeButton"), &QPushButton::clicked,
                         &dialog, [&dialog] {
                             // setText does not emit editingFinished, so the length and angle are
                             // refreshed by hand after the swap. The length stays the same while
                             // the angle turns by 180 degrees.
                             SwapLineEnds(dialog);
                             ShowLineLengthAndAngle(dialog);
                         });
        for (const char* end : {"lX1", "lY1", "lX2", "lY2"})
            QObject::connect(LineEdit(dialog, end), &QLineEdit::editingFinished, &dialog,
                             [&dialog] { ShowLineLengthAndAngle(dialog); });
        break;
    case kPropertyText: {
        ColourTextKind(dialog, values);
        QObject::connect(LineEdit(dialog, "tNo"), &QLineEdit::editingFinished, &dialog,
                         [&dialog, &values] { ColourTextKind(dialog, values); });
        // The text field is shown in the element's own font family; without one it keeps the
        // form's font.
        if (!values.tFont.isEmpty()) {
            QLineEdit* text = LineEdit(dialog, "tText");
            QFont font = text->font();
            font.setFamily(values.tFont);
            text->setFont(font);
        }
        break;
    }
    case kPropertyPicture:
        QObject::connect(AddButtonBeside(dialog, "gFileName", "RefButton", QStringLiteral("参照")),
                         &QPushButton::clicked, &dialog, [&dialog, &values] {
                             ChoosePicture(dialog, values, kPictureField, kPictureFilter);
                         });
        QObject::connect(
            AddButtonBeside(dialog, "gFileName", "gSaveButton", QStringLiteral("保存")),
            &QPushButton::clicked, &dialog, [&dialog, &values, picture] {
                SavePictureCopy(dialog, values, kPictureField, picture);
            });
        break;
    case kPropertyPolygon:
        DecoratePolygon(dialog, values, texture);
        break;
    default:
        break;
    }
}

} // namespace

// Reads one letter A to F in either case as 10 to 15, and anything else as a decimal integer, with
// 0 for what is no number: "b" gives 11, "7" gives 7 and "G" gives 0. A longer text is decimal, so
// "12" gives 12, not 18, and the result may exceed 15.
int ParseHexDigit(const QString& text) {
    if (text.size() == 1) {
        const char c = static_cast<char>(text[0].toUpper().toLatin1());
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    int value = 0;
    return TryStrToInt(text.toStdString(), value) ? value : 0;
}

QString PictureSizeUnreadable() {
    return QStringLiteral("画像ｻｲｽﾞが取得できませんでした。");
}

void TPropertyDlg::Load(const TALine& line) {
    Kind = kPropertyLine;
    lX1 = Fixed(line.X1 * Scale), lY1 = Fixed(line.Y1 * Scale);
    lX2 = Fixed(line.X2 * Scale), lY2 = Fixed(line.Y2 * Scale);
    LayerDigits(line.LAYAR, lGroup, lLayar);
    lColor = QString::number(line.COLOR);
    lStyle = QString::number(line.STYLE);
    lName = Text(line.Name);
    lKind = (line.Flags & kHatchFlag) ? 1 : 0;
    // Taken from the element's coordinates rather than from the rounded texts above.
    // ShowLineLengthAndAngle, which replaces these after an edit, works from the texts, so the
    // last decimal can differ.
    const double dx = double(line.X2 - line.X1) * Scale, dy = double(line.Y2 - line.Y1) * Scale;
    lL = Fixed(std::hypot(dx, dy));
    lA = Fixed(Degrees(dx, dy));
}

// Scale applies to the centre and the radius; the flatness and the three angles do not depend on
// it.
void TPropertyDlg::Load(const TAArc& arc) {
    Kind = kPropertyArc;
    aX1 = Fixed(arc.X * Scale), aY1 = Fixed(arc.Y * Scale), aR = Fixed(arc.R * Scale);
    aH = Fixed(arc.Flatness);
    aSA = Fixed(arc.SA), aEA = Fixed(arc.EA), aTA = Fixed(arc.TA);
    LayerDigits(arc.LAYAR, aGroup, aLayar);
    aColor = QString::number(arc.COLOR);
    aStyle = QString::number(arc.STYLE);
    aName = Text(arc.Name);
}

void TPropertyDlg::Load(const TAText& text) {
    Kind = kPropertyText;
    tX1 = Fixed(text.X1 * Scale), tY1 = Fixed(text.Y1 * Scale);
    tX2 = Fixed(text.X4 * Scale), tY2 = Fixed(text.Y4 * Scale);
    // The width is the distance between the two lower corners, not a difference in x, so it also
    // holds for slanted text.
    const double dx = double(text.X4 - text.X1) * Scale, dy = double(text.Y4 - text.Y1) * Scale;
    tL = Fixed(std::hypot(dx, dy));
    tA = Fixed(Degrees(dx, dy));
    tFont = Text(text.Font);
    LayerDigits(text.LAYAR, tGroup, tLayar);
    tNo = QString::number(text.NO);
    tText = Text(text.TEXT);
    tName = Text(text.Name);
    tExp = Text(text.Formula);
    tType = text.IsFormula != 0 ? 1 : 0;
    tTate = (text.Flags & kVerticalFlag) != 0;
    tBold = text.Bold != 0, tItalic = text.Italic != 0;
    tUnder = text.Underline != 0, tStrike = text.StrikeOut != 0;
}

void TPropertyDlg::Load(const TAPoint& point) {
    Kind = kPropertyPoint;
    pX1 = Fixed(point.X * Scale), pY1 = Fixed(point.Y * Scale);
    LayerDigits(point.LAYAR, pGroup, pLayar);
    pColor = QString::number(point.COLOR);
    pName = Text(point.Name);
}

void TPropertyDlg::Load(const TAGazou& picture) {
    Kind = kPropertyPicture;
    gX1 = Fixed(picture.X1 * Scale), gY1 = Fixed(picture.Y1 * Scale);
    gX2 = Fixed(picture.X2 * Scale), gY2 = Fixed(picture.Y2 * Scale);
    gMode = picture.Mode != 0 ? 1 : 0;
    // The picture folder moves to the element's folder only when the file is there; otherwise the
    // folder the caller gave stays in use.
    if (const std::string file = FilePath(picture.FileName); FileExists(file))
        PictureFolder = FolderPartOf(file);
    // The field shows the path as stored, with any "./" unresolved, and gFileShown keeps the same
    // path. A form closed without touching the field thus gives the relative path back.
    gFileName = PathToQString(picture.FileName);
    gFileShown = picture.FileName;
    LayerDigits(picture.LAYAR, gGroup, gLayar);
    gName = Text(picture.Name);
}

void TPropertyDlg::Load(const TAPolygon& polygon) {
    Kind = kPropertyPolygon;
    plFileName = PathToQString(polygon.TextureFile);
    plFileShown = polygon.TextureFile;
    plLColor = QString::number(polygon.LColor), plLStyle = QString::number(polygon.LStyle);
    plBColor = QString::number(polygon.BColor), plBStyle = QString::number(polygon.BStyle);
    LayerDigits(polygon.LAYAR, plGroup, plLayar);
    plName = Text(polygon.Name);
    // The texture size is shown without Scale, and the box below is likewise measured from the
    // bare vertices, so the two can be compared directly.
    plTW = Fixed(polygon.TextureWidth), plTH = Fixed(polygon.TextureHeight);
    plTA = Fixed(polygon.TextureAngle);
    plBAlpha = QString::number(polygon.BAlpha);
    plMode = (polygon.PartFlags & kPartPolygonFlag) ? 1 : 0;
    // Resolved to a path that can be opened, unlike plFileShown, which keeps the stored form.
    StoredTexture = FilePath(polygon.TextureFile);
    StoredTW = polygon.TextureWidth, StoredTH = polygon.TextureHeight;
    BoxWidth = BoxHeight = 0;
    // An empty polygon has no minimum or maximum to dereference, so its box stays 0 by 0. Vertices
    // with x from 10 to 50 give a width of 40.
    if (polygon.Count() > 0) {
        const auto [minX, maxX] =
            std::minmax_element(polygon.Vertices.begin(), polygon.Vertices.end(),
                                [](const PolyPoint& a, const PolyPoint& b) { return a.x < b.x; });
        const auto [minY, maxY] =
            std::minmax_element(polygon.Vertices.begin(), polygon.Vertices.end(),
                                [](const PolyPoint& a, const PolyPoint& b) { return a.y < b.y; });
        BoxWidth = double(maxX->x) - minX->x;
        BoxHeight = double(maxY->y) - minY->y;
    }
    // Cleared before the early returns, so values loaded a second time do not carry the warning of
    // an earlier polygon. Both returns also leave plXScale and plYScale as they were.
    TextureSizeUnread = false;
    if (!FileExists(StoredTexture)) return;
    PictureFolder = FolderPartOf(StoredTexture);
    float w = 0, h = 0;
    if (!PictureSize(StoredTexture, w, h)) {
        TextureSizeUnread = true;
        return;
    }
    // The sides are divisors in the next two lines.
    if (w < 1e-6f) w = 1;
    if (h < 1e-6f) h = 1;
    // The scale is the texture size against the picture's own, rounded to a whole percent: 150 mm
    // over a picture of 200 mm gives 75.
    plXScale = static_cast<int>(std::floor(polygon.TextureWidth / w * 100 + 0.5));
    plYScale = static_cast<int>(std::floor(polygon.TextureHeight / h * 100 + 0.5));
}

void TPropertyDlg::LoadComments(const TScaleCanvas& sc) {
    Kind = kPropertyComments;
    const auto text = [](const std::array<char, 32>& slot) {
        // A comment that fills its slot has no closing zero, so the length is bounded by the 32
        // bytes.
        return Cp932ToQString(std::string(slot.data(), strnlen(slot.data(), slot.size())));
    };
    fComment1 = text(sc.JwHeaderState().Comment1);
    fComment2 = text(sc.JwHeaderState().Comment2);
}

std::string TPropertyDlg::FilePath(const std::string& stored) const {
    // The rest of the name is appended directly, so DocumentFolder must end with its separator:
    // "C:/work/" and "./a.jpg" give "C:/work/a.jpg". With no document folder the stored path is
    // returned unchanged.
    if (stored.starts_with("./") && !DocumentFolder.empty())
        return DocumentFolder + stored.substr(2);
    return stored;
}

QString TPropertyDlg::Validate() const {
    if (Kind < kPropertyLine || Kind > kPropertyPolygon) {
        // A comment slot of the drawing holds 32 bytes.
        for (const QString* comment : {&fComment1, &fComment2})
            if (QStringToCp932(*comment).size() > kCommentBytes)
                return QStringLiteral(
                    "コメントは 32 バイト（全角 16 文字）までで入力してください。");
        return {};
    }
    if (Kind != kPropertyPolygon) return {};
    // A texture smaller than half a percent of its picture rounds to 0 in Load and is caught here,
    // even when the user has not touched the scales.
    if (plXScale <= 0 || plYScale <= 0)
        return QStringLiteral("ﾃｸｽﾁｬ倍率は 1 以上の整数で入力してください。");
    return {};
}

std::string FileFieldPath(const QString& text, const std::string& shown) {
    // An unchanged text returns the remembered path itself, so a name the display text cannot
    // represent exactly survives an OK. An edited text is converted anew.
    return text == PathToQString(shown) ? shown : DrawingPathFromQString(text);
}

int ShowPropertyDlg(TPropertyDlg& values, QWidget* owner) {
    TFieldForm form(QStringLiteral("プロパティー"));
    if (values.Kind == kPropertyPolygon && values.TextureSizeUnread)
        UserQuestions().ShowMessage(form.Title, PictureSizeUnreadable(), TMessageKind::Warning);
    // The buttons act on the form's copy of the folder and of the files shown; they reach values
    // with OK.
    TPropertyDlg working = values;
    form.Decorate = [&](TFieldDialog& dialog) { Decorate(dialog, working); };
    // The rows are edited in a second copy, apart from the one the buttons use, because the form
    // fills the row members and the handlers fill the folder and the shown paths.
    TPropertyDlg edited = values;
    const int result = RunFieldDialog(form, edited, RowsOf(values.Kind), owner);
    if (result == mrOk) {
        // The whole struct comes first and the three members from working after it; in the other
        // order the copies in edited would overwrite what the buttons set. With any other result
        // values stays untouched.
        values = edited;
        values.PictureFolder = working.PictureFolder;
        values.gFileShown = working.gFileShown;
        values.plFileShown = working.plFileShown;
    }
    return result;
}
