// Pictures with JW_CAD drawings: picture texts, the ".gzo" companion file and the user's choice
// between them.
#include "files/Gzofile.h"

#include "engine/Expression.h"
#include "engine/JwHeader.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "files/CommaText.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

TJwResult Fail(const QString& message) {
    UserQuestions().ShowMessage(JwMessageCaption(), message, TMessageKind::Error);
    return {-1, message, false};
}

// A picture whose file name holds characters Shift-JIS lacks is written in this program's own
// escapes: it reads back here, but JW_CAD and other programs reading the drawing see other
// characters and do not find the picture. The user is told which pictures.
void TellPictureNamesNotKept(const TScaleCanvas& canvas) {
    QStringList names;
    for (const auto& g : canvas.Images)
        if (g && PathHasEscapes(g->FileName)) names << PathToQString(g->FileName);
    if (names.isEmpty()) return;
    UserQuestions().ShowMessage(
        JwMessageCaption(),
        QStringLiteral("次の画像のファイル名には Shift-JIS で書けない文字があります。この図面を"
                       "JW_CAD など他のプログラムで開くと、これらの画像は見つかりません。\n") +
            names.join(u'\n'),
        TMessageKind::Warning);
}

// The fields of a line by the comma-text rule: commas and blanks separate, a field between
// double quotes keeps its commas and blanks and a doubled quote stands for one.
std::vector<std::string> CommaFields(std::string_view s) {
    std::vector<std::string> fields;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < s.size()) {
        std::string field;
        if (s[i] == '"') {
            for (++i; i < s.size(); ++i) {
                if (s[i] != '"') {
                    field += s[i];
                } else if (i + 1 < s.size() && s[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < s.size() && s[i] != ',' && static_cast<unsigned char>(s[i]) > ' ')
                field += s[i++];
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (i < s.size() && s[i] == ',') {
            ++i;
            skipBlanks();
            if (i == s.size()) fields.emplace_back();
        }
    }
    return fields;
}

// The largest corner coordinate, in file units, the companion carries: no paper factor takes
// it beyond the float range.
constexpr double kCornerLimit = 1e30;

// A number field: a plain decimal number, or else an expression the evaluator makes a number of;
// a field that is neither counts as 0.
double NumberField(const std::string& field) {
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    if (end != field.c_str() && *end == '\0' && std::isfinite(value)) return value;
    const double evaluated = static_cast<double>(EvaluateExpression(field, kExpressionKey));
    return std::isfinite(evaluated) ? evaluated : 0;
}

// One picture of the companion, the values carried over from the line before.
struct TCompanionPicture {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::string FileName;
    int Mode = 0, Layer = 0, Visible = 1, Searchable = 1;
};

bool ReadCompanionLine(const std::vector<std::string>& f, TCompanionPicture& p) {
    if (f.size() < 4) return false;
    double* corners[4] = {&p.X1, &p.Y1, &p.X2, &p.Y2};
    for (size_t i = 0; i < 4; ++i) {
        const double value = NumberField(f[i]);
        if (std::fabs(value) > kCornerLimit) return false;
        *corners[i] = value;
    }
    if (f.size() > 4) p.FileName = f[4];
    int* ints[4] = {&p.Mode, &p.Layer, &p.Visible, &p.Searchable};
    for (size_t i = 5; i < f.size() && i < 9; ++i) {
        const double value = NumberField(f[i]);
        if (std::fabs(value) > 1e9) return false;
        *ints[i - 5] = static_cast<int>(std::floor(value + 0.5));
    }
    return true;
}

// A corner in file units as the reader takes it back. A corner read at the limit comes back a
// little beyond it through the float the canvas keeps; that rounding is taken off. False for a
// corner truly beyond the limit.
bool CornerValue(float millimetres, double factor, double& value) {
    value = millimetres / factor;
    if (std::fabs(value) <= kCornerLimit) return true;
    if (!(std::fabs(value) <= kCornerLimit * (1 + 1e-6))) return false;
    value = std::copysign(kCornerLimit, value);
    return true;
}

std::string FixedText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// A file name between quotes, in the form a text file carries.
std::string QuotedName(const std::string& name) {
    std::string out;
    AppendQuoted(out, name);
    return out;
}

} // namespace

std::string JwCompanionPath(const std::string& drawingPath) {
    size_t dot = drawingPath.find_last_of('.');
    const size_t slash = drawingPath.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = drawingPath.size();
    return drawingPath.substr(0, dot) + ".gzo";
}

TJwResult WriteJwImageFile(TScaleCanvas& canvas, const std::string& drawingPath) {
    canvas.JwHeaderState().ElementCounts.Images = canvas.GetImageCount();
    if (canvas.JwHeaderState().ElementCounts.Images == 0) return {-1, QString(), false};
    const double f = PaperScaleFactor(canvas);
    std::string out;
    for (const auto& g : canvas.Images) {
        if (!g) continue;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!CornerValue(g->X1, f, x1) || !CornerValue(g->Y1, f, y1) ||
            !CornerValue(g->X2, f, x2) || !CornerValue(g->Y2, f, y2))
            return Fail(QStringLiteral("座標が大きすぎる画像があるため、補助ファイル(.gzo)を保存で"
                                       "きませんでした。"));
        out += FixedText(x1) + ',' + FixedText(y1) + ',' + FixedText(x2) + ',' + FixedText(y2) +
               ',' + QuotedName(g->FileName) + ',' + std::to_string(g->Mode) + ',' +
               std::to_string(g->LAYAR) + ',' + (g->Show ? "1" : "0") + ',' +
               (g->Search ? "1" : "0") + '\n';
    }
    const std::string companion = JwCompanionPath(drawingPath);
    std::string error;
    if (!SaveFileBytes(companion, out, error))
        return Fail(QStringLiteral("補助ファイル(.gzo) %1 を保存できませんでした。\n%2")
                        .arg(PathToQString(companion), Cp932ToQString(error)));
    TellPictureNamesNotKept(canvas);
    return {};
}

TJwResult ReadJwImageFile(TScaleCanvas& canvas, const std::string& path) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) return Fail(QStringLiteral("補助ファイルを開けません。"));
    auto damaged = [](size_t line) {
        return Fail(
            QStringLiteral("補助ファイルの %1 行目が正しくありません。画像は読み込まれていません。")
                .arg(line));
    };
    if (bytes.find('\0') != std::string::npos) return damaged(1);
    // Every line is read and checked before the first picture is added.
    std::vector<TCompanionPicture> pictures;
    TCompanionPicture picture;
    size_t start = 0, number = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || static_cast<unsigned char>(line[0]) <= ' ') continue;
        if (!ReadCompanionLine(CommaFields(line), picture)) return damaged(number);
        pictures.push_back(picture);
    }
    const double f = PaperScaleFactor(canvas);
    for (const TCompanionPicture& p : pictures)
        canvas.AddImage(CarriedText(p.FileName), p.Mode, static_cast<float>(p.X1 * f),
                        static_cast<float>(p.Y1 * f), static_cast<float>(p.X2 * f),
                        static_cast<float>(p.Y2 * f), p.Layer, p.Visible == 1, p.Searchable == 1);
    return {};
}

std::vector<TAText*> ImagesToJwTexts(TScaleCanvas& canvas) {
    canvas.JwHeaderState().ElementCounts.Images = canvas.GetImageCount();
    std::vector<TAText*> added;
    if (canvas.JwHeaderState().ElementCounts.Images == 0) return added;
    const double f = PaperScaleFactor(canvas);
    const std::string font = Cp932Literal("ＭＳ ゴシック");
    int color = 0;
    float width = 0, height = 0, spacing = 0;
    canvas.GetTextKind(1, color, width, height, spacing);
    // The picture texts join the text list only; the picture list is walked as it stands.
    for (const auto& picture : canvas.Images) {
        if (!picture) continue;
        const TAGazou& g = *picture;
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, ",%.15g,%.15g,%d",
                      std::fabs(static_cast<double>(g.X2) - g.X1) / f,
                      std::fabs(static_cast<double>(g.Y2) - g.Y1) / f, g.Mode);
        // Readers place the picture up and to the right of the text's base point: its lower-left
        // corner, whichever order its corners are stored in.
        if (canvas.AddText("^@BM" + g.FileName + numbers, 2, std::string(), 0, font, g.Show,
                           g.Search, g.LAYAR, 0, 0, 0, 0, 1, color, 0, width, height, spacing,
                           std::min(g.X1, g.X2), std::min(g.Y1, g.Y2)) == 0)
            added.push_back(canvas.CurrentText);
    }
    TellPictureNamesNotKept(canvas);
    return added;
}

TJwResult WriteJwDrawingWithPictureTexts(TScaleCanvas& canvas, const std::string& path) {
    const int textIndex = canvas.TextStyle().TextIndex;
    const std::vector<TAText*> pictureTexts = ImagesToJwTexts(canvas);
    TJwResult result = WriteJwDrawing(canvas, path, pictureTexts);
    const bool modified = canvas.Modified;
    canvas.RemoveTexts(pictureTexts);
    canvas.TextStyle().TextIndex = textIndex;
    canvas.Modified = modified;
    return result;
}

QString JwPictureChoiceQuestion() {
    return QStringLiteral("画像が含まれています。\n画像を補助ファイル(.gzo)に保存しますか？\n"
                          "「いいえ」で図面の中に画像文字として保存します。");
}

TJwResult SaveJwDrawing(TScaleCanvas& canvas, const std::string& path) {
    if (canvas.GetImageCount() == 0) return WriteJwDrawing(canvas, path);
    const int answer = UserQuestions().AskYesNoCancel(JwMessageCaption(), JwPictureChoiceQuestion(),
                                                      TMessageKind::Confirmation);
    if (answer == mrCancel) return {-1, QString(), false};
    if (answer == mrYes) {
        TJwResult result = WriteJwDrawing(canvas, path);
        if (!result.Ok()) return result;
        TJwResult companion = WriteJwImageFile(canvas, path);
        if (companion.Code != 0 && !companion.Message.isEmpty()) {
            canvas.Modified = true;
            return companion;
        }
        return result;
    }
    return WriteJwDrawingWithPictureTexts(canvas, path);
}

TJwResult OfferJwCompanion(TScaleCanvas& canvas, const std::string& drawingPath) {
    const std::string companion = JwCompanionPath(drawingPath);
    if (!FileExists(companion)) return {};
    if (UserQuestions().AskYesNo(JwMessageCaption(),
                                 QStringLiteral("補助ファイルが存在します。\n読み込みますか？"),
                                 TMessageKind::Confirmation) != mrYes)
        return {};
    return ReadJwImageFile(canvas, companion);
}
