// The element attributes: the model filled from each kind of element, one row table per kind,
// the group and layer digits, the line's swap and the picture and texture buttons.
#include "dialogs/PropertyDlg.h"

#include "engine/Bmpshape.h"
#include "engine/JwHeader.h"
#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "engine/ShapeRecords.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PictureFile.h"
#include "platform/UserQuestions.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using P = TPropertyDlg;
using K = TFieldKind;

constexpr int kMaxDigits = 8; // the coordinate form: fixed, 8 significant digits, 4 decimals
constexpr int kDecimals = 4;
constexpr size_t kCommentBytes = 32;

const char* const kPictureFilter =
    "すべてのファイル (*.jpg;*.bmp;)|*.jpg;*.bmp;|JEPGイメージファイル (*.jpg)|*.jpg|"
    "BMPイメージファイル (*.bmp)|*.bmp";
const char* const kTextureFilter =
    "すべてのファイル (*.jpg;*.bmp;*.emf;)|*.jpg;*.bmp;*.emf;|JEPGイメージファイル (*.jpg)|*.jpg|"
    "BMPイメージファイル (*.bmp)|*.bmp";

QString Fixed(double value) {
    return QString::fromStdString(FloatToStrF(value, ffFixed, kMaxDigits, kDecimals));
}

QString Digit(int value) {
    return QString::number(value, 16).toUpper();
}

void LayerDigits(int layer, QString& group, QString& layerDigit) {
    group = Digit(layer / 16);
    layerDigit = Digit(layer % 16);
}

QString Text(const std::string& cp932) {
    return Cp932ToQString(cp932);
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? folder : folder + "/";
}

// A row on a text member with the length limit of its edit.
TFieldRow<P> Edit(const char* name, const char* caption, QString P::*member, const char* page,
                  int maxLength = 0) {
    return FieldOf<P>({name, caption, K::Text, 0, double(maxLength), {}, page}, member);
}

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

const TFieldRow<P> kLineRows[] = {
    Edit("lX1", "始点 X1", &P::lX1, kLinePage),
    Edit("lY1", "始点 Y1", &P::lY1, kLinePage),
    Edit("lX2", "終点 X2", &P::lX2, kLinePage),
    Edit("lY2", "終点 Y2", &P::lY2, kLinePage),
    Edit("lGroup", "グループ", &P::lGroup, kLinePage, 1),
    Edit("lLayar", "レイヤ", &P::lLayar, kLinePage, 1),
    Edit("lColor", "線色", &P::lColor, kLinePage, 3),
    Edit("lStyle", "線種", &P::lStyle, kLinePage, 1),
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
    Edit("aX1", "中心 X1", &P::aX1, kArcPage),
    Edit("aY1", "中心 Y1", &P::aY1, kArcPage),
    Edit("aR", "半径(R)", &P::aR, kArcPage),
    Edit("aH", "扁平率(H)", &P::aH, kArcPage),
    Edit("aSA", "角度 SA", &P::aSA, kArcPage),
    Edit("aEA", "角度 EA", &P::aEA, kArcPage),
    Edit("aTA", "角度 TA", &P::aTA, kArcPage),
    Edit("aGroup", "グループ", &P::aGroup, kArcPage, 1),
    Edit("aLayar", "レイヤ", &P::aLayar, kArcPage, 1),
    Edit("aColor", "線色", &P::aColor, kArcPage, 3),
    Edit("aStyle", "線種", &P::aStyle, kArcPage, 1),
    Edit("aName", "名前", &P::aName, kArcPage),
};

const TFieldRow<P> kTextRows[] = {
    Edit("tX1", "左下点 X1", &P::tX1, kTextPage),
    Edit("tY1", "左下点 Y1", &P::tY1, kTextPage),
    Edit("tGroup", "グループ", &P::tGroup, kTextPage, 1),
    Edit("tLayar", "レイヤ", &P::tLayar, kTextPage, 1),
    Edit("tNo", "No", &P::tNo, kTextPage, 2),
    Edit("tText", "文字列", &P::tText, kTextPage),
    Edit("tName", "名前", &P::tName, kTextPage),
    Edit("tExp", "式", &P::tExp, kTextPage),
    FieldOf<P>({"tType", "表示タイプ", K::Radio, 0, 0, {"内容", "式"}, kTextPage}, &P::tType),
    FieldOf<P>({"tTate", "縦書き", K::Check, 0, 0, {}, kTextPage}, &P::tTate),
    FieldOf<P>({"tBold", "太字", K::Check, 0, 0, {}, kTextPage}, &P::tBold),
    FieldOf<P>({"tItalic", "斜体", K::Check, 0, 0, {}, kTextPage}, &P::tItalic),
    FieldOf<P>({"tUnder", "下線", K::Check, 0, 0, {}, kTextPage}, &P::tUnder),
    FieldOf<P>({"tStrike", "取消線", K::Check, 0, 0, {}, kTextPage}, &P::tStrike),
};

const TFieldRow<P> kPointRows[] = {
    Edit("pX1", "点 X1", &P::pX1, kPointPage),
    Edit("pY1", "点 Y1", &P::pY1, kPointPage),
    Edit("pGroup", "グループ", &P::pGroup, kPointPage, 1),
    Edit("pLayar", "レイヤ", &P::pLayar, kPointPage, 1),
    Edit("pColor", "線色", &P::pColor, kPointPage, 3),
    Edit("pName", "名前", &P::pName, kPointPage),
};

const TFieldRow<P> kPictureRows[] = {
    Edit("gX1", "始点 X1", &P::gX1, kPicturePage),
    Edit("gY1", "始点 Y1", &P::gY1, kPicturePage),
    Edit("gX2", "終点 X2", &P::gX2, kPicturePage),
    Edit("gY2", "終点 Y2", &P::gY2, kPicturePage),
    Edit("gFileName", "ファイル名", &P::gFileName, kPicturePage),
    Edit("gGroup", "グループ", &P::gGroup, kPicturePage, 1),
    Edit("gLayar", "レイヤ", &P::gLayar, kPicturePage, 1),
    FieldOf<P>(
        {"gMode", "縦横比", K::Radio, 0, 0, {"(Y2-Y1)/(X2-X1)", "元画像の比を維持"}, kPicturePage},
        &P::gMode),
    Edit("gName", "名前", &P::gName, kPicturePage),
};

const TFieldRow<P> kPolygonRows[] = {
    Edit("plGroup", "グループ", &P::plGroup, kPolygonPage, 1),
    Edit("plLayar", "レイヤ", &P::plLayar, kPolygonPage, 1),
    Edit("plLColor", "線色", &P::plLColor, kPolygonPage, 3),
    Edit("plLStyle", "線種", &P::plLStyle, kPolygonPage, 1),
    Edit("plName", "名前", &P::plName, kPolygonPage),
    Edit("plBColor", "内部塗色", &P::plBColor, kPolygonPage, 3),
    Edit("plBStyle", "内部塗種", &P::plBStyle, kPolygonPage, 1),
    Edit("plFileName", "ﾃｸｽﾁｬﾌｧｲﾙ名", &P::plFileName, kPolygonPage),
    FieldOf<P>({"plMode", "区分", K::Radio, 0, 0, {"模様", "部材"}, kPolygonPage}, &P::plMode),
    FieldOf<P>({"plXScale", "ﾃｸｽﾁｬ倍率 W (%)", K::Integer, 0, 0, {}, kPolygonPage}, &P::plXScale),
    FieldOf<P>({"plYScale", "ﾃｸｽﾁｬ倍率 H (%)", K::Integer, 0, 0, {}, kPolygonPage}, &P::plYScale),
    Edit("plTW", "ﾃｸｽﾁｬｻｲｽﾞ W (mm)", &P::plTW, kPolygonPage),
    Edit("plTH", "ﾃｸｽﾁｬｻｲｽﾞ H (mm)", &P::plTH, kPolygonPage),
    Edit("plTA", "ﾃｸｽﾁｬ角度 A (度)", &P::plTA, kPolygonPage),
};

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
        if (typed.size() == 1 && std::isxdigit(static_cast<unsigned char>(typed[0].toLatin1())) &&
            typed[0].unicode() < 0x80) {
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
        default:
            return true;
        }
    }
};

QPushButton* AddButton(TFieldDialog& dialog, const char* name, const QString& caption) {
    if (!dialog.Grid) {
        dialog.Grid = new QGridLayout;
        static_cast<QBoxLayout*>(dialog.layout())->insertLayout(1, dialog.Grid);
    }
    auto* button = new QPushButton(caption, &dialog);
    button->setObjectName(name);
    button->setAutoDefault(false);
    dialog.Grid->addWidget(button, 0, dialog.Grid->count());
    return button;
}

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
    for (int i = 0; i < 4; ++i)
        LineEdit(dialog, names[i])
            ->setText(QString::fromStdString(FloatToStr(values[(i + 2) % 4])));
}

// "参照": a picture chosen goes into the file field and its folder becomes the picture folder.
// Gives the chosen file, empty when cancelled.
std::string ChoosePicture(TFieldDialog& dialog, P& values, const char* field, const char* filter) {
    TFileDialogRequest request;
    request.Filter = QString::fromUtf8(filter);
    request.Folder = values.PictureFolder;
    const TFileDialogResult chosen = FileDialogs().Open(request);
    if (!chosen.Accepted || chosen.Files.empty()) return {};
    LineEdit(dialog, field)->setText(Text(chosen.Files.front()));
    values.PictureFolder = FolderOf(chosen.Files.front());
    return chosen.Files.front();
}

// "保存": a copy of the element's file under a chosen name; the file field then names the copy,
// which the element takes only with OK.
void SavePictureCopy(TFieldDialog& dialog, P& values, const char* field, const std::string& file) {
    if (file.empty() || !FileExists(file)) return;
    TFileDialogRequest request;
    request.Filter = QString::fromUtf8(kTextureFilter);
    request.FilterIndex = 2;
    request.Folder = values.PictureFolder;
    request.FileName = std::filesystem::path(file).filename().string();
    std::string extension = std::filesystem::path(file).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    request.DefaultExt = Text(extension);
    const TFileDialogResult chosen = FileDialogs().Save(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    const std::string& copy = chosen.Files.front();
    if (!CopyFileReplacing(file, copy)) {
        UserQuestions().ShowMessage(dialog.windowTitle(),
                                    QStringLiteral("画像をコピーできませんでした。"),
                                    TMessageKind::Warning);
        return;
    }
    LineEdit(dialog, field)->setText(Text(copy));
    values.PictureFolder = FolderOf(copy);
}

bool PictureSize(const std::string& file, float& width, float& height) {
    try {
        return GetPictureSizeMM(file, width, height);
    } catch (const EPictureError&) {
        return false;
    }
}

void Decorate(TFieldDialog& dialog, P& values) {
    auto* digits = new THexDigitKeys(&dialog);
    for (const char* name : {"lGroup", "lLayar", "aGroup", "aLayar", "tGroup", "tLayar", "pGroup",
                             "pLayar", "gGroup", "gLayar", "plGroup", "plLayar"})
        if (QWidget* field = dialog.Field(name)) field->installEventFilter(digits);
    // The files the element had when the form opened.
    const std::string picture = QStringToCp932(values.gFileName);
    const std::string texture = QStringToCp932(values.plFileName);
    switch (values.Kind) {
    case kPropertyLine:
        QObject::connect(AddButton(dialog, "lChangeButton", QStringLiteral("始点と終点の入れ替え")),
                         &QPushButton::clicked, &dialog, [&dialog] { SwapLineEnds(dialog); });
        break;
    case kPropertyPicture:
        QObject::connect(
            AddButton(dialog, "RefButton", QStringLiteral("参照")), &QPushButton::clicked, &dialog,
            [&dialog, &values] { ChoosePicture(dialog, values, "gFileName", kPictureFilter); });
        QObject::connect(AddButton(dialog, "gSaveButton", QStringLiteral("保存")),
                         &QPushButton::clicked, &dialog, [&dialog, &values, picture] {
                             SavePictureCopy(dialog, values, "gFileName", picture);
                         });
        break;
    case kPropertyPolygon:
        QObject::connect(
            AddButton(dialog, "plRefButton", QStringLiteral("参照")), &QPushButton::clicked,
            &dialog, [&dialog, &values] {
                const std::string file =
                    ChoosePicture(dialog, values, "plFileName", kTextureFilter);
                if (file.empty()) return;
                float w = 0, h = 0;
                if (!PictureSize(file, w, h)) {
                    UserQuestions().ShowMessage(dialog.windowTitle(), PictureSizeUnreadable(),
                                                TMessageKind::Warning);
                    return;
                }
                LineEdit(dialog, "plTW")->setText(QString::fromStdString(FloatToStr(w)));
                LineEdit(dialog, "plTH")->setText(QString::fromStdString(FloatToStr(h)));
            });
        QObject::connect(AddButton(dialog, "plSaveButton", QStringLiteral("保存")),
                         &QPushButton::clicked, &dialog, [&dialog, &values, texture] {
                             SavePictureCopy(dialog, values, "plFileName", texture);
                         });
        break;
    default:
        break;
    }
}

} // namespace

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
}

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
    if (FileExists(picture.FileName)) PictureFolder = FolderOf(picture.FileName);
    gFileName = Text(picture.FileName);
    LayerDigits(picture.LAYAR, gGroup, gLayar);
    gName = Text(picture.Name);
}

void TPropertyDlg::Load(const TAPolygon& polygon) {
    Kind = kPropertyPolygon;
    plFileName = Text(polygon.TextureFile);
    plLColor = QString::number(polygon.LColor), plLStyle = QString::number(polygon.LStyle);
    plBColor = QString::number(polygon.BColor), plBStyle = QString::number(polygon.BStyle);
    LayerDigits(polygon.LAYAR, plGroup, plLayar);
    plName = Text(polygon.Name);
    plTW = Fixed(polygon.TextureWidth), plTH = Fixed(polygon.TextureHeight);
    plTA = Fixed(polygon.TextureAngle);
    plBAlpha = QString::number(polygon.BAlpha);
    plMode = (polygon.PartFlags & kPartPolygonFlag) ? 1 : 0;
    TextureSizeUnread = false;
    if (!FileExists(polygon.TextureFile)) return;
    PictureFolder = FolderOf(polygon.TextureFile);
    float w = 0, h = 0;
    if (!PictureSize(polygon.TextureFile, w, h)) {
        TextureSizeUnread = true;
        return;
    }
    if (w < 1e-6f) w = 1;
    if (h < 1e-6f) h = 1;
    plXScale = static_cast<int>(std::floor(polygon.TextureWidth / w * 100 + 0.5));
    plYScale = static_cast<int>(std::floor(polygon.TextureHeight / h * 100 + 0.5));
}

void TPropertyDlg::LoadComments(const TScaleCanvas& sc) {
    Kind = kPropertyComments;
    const auto text = [](const std::array<char, 32>& slot) {
        return Cp932ToQString(std::string(slot.data(), strnlen(slot.data(), slot.size())));
    };
    fComment1 = text(sc.JwHeaderState().Comment1);
    fComment2 = text(sc.JwHeaderState().Comment2);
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
    if (plXScale <= 0 || plYScale <= 0)
        return QStringLiteral("ﾃｸｽﾁｬ倍率は 1 以上の整数で入力してください。");
    return {};
}

int ShowPropertyDlg(TPropertyDlg& values, QWidget* owner) {
    TFieldForm form(QStringLiteral("プロパティー"));
    if (values.Kind == kPropertyPolygon && values.TextureSizeUnread)
        UserQuestions().ShowMessage(form.Title, PictureSizeUnreadable(), TMessageKind::Warning);
    // The buttons act on the form's copy of the folder; it reaches values with OK.
    TPropertyDlg working = values;
    form.Decorate = [&](TFieldDialog& dialog) { Decorate(dialog, working); };
    TPropertyDlg edited = values;
    const int result = RunFieldDialog(form, edited, RowsOf(values.Kind), owner);
    if (result == mrOk) {
        values = edited;
        values.PictureFolder = working.PictureFolder;
    }
    return result;
}
