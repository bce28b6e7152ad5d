// The commands of the macro language: the names the tokenizer knows as commands, and the
// statements that run them. Each command reads its own arguments from the token stream (the
// separators between them are not checked); `MacroCommand` checks the "(" before and the ")"
// after. A command is never part of an expression, so a formula text can name none.
#include "macro/Macro.h"

#include "document/ChildWin.h"
#include "document/CommandEngine.h"
#include "document/LayerBand.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/Transforms.h"
#include "files/Fileio.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"
#include "platform/DrawCanvas.h"
#include "platform/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {
using TBody = void (*)(TMacro& m);

TScaleCanvas& Canvas(TMacro& m) {
    return m.Document.SC;
}

// --- Arguments ---------------------------------------------------------------------------------

double Number(TMacro& m) {
    return m.MacroExpr();
}
int Integer(TMacro& m) {
    return MacroTruncated(m.MacroExpr());
}
std::string Text(TMacro& m) {
    return m.MacroTextExpr();
}
// A text that is no file name: for the drawing, a name of the band, a prompt (MacroPlainText).
std::string PlainText(TMacro& m) {
    return MacroPlainText(Text(m));
}
// A file the macro names, as its text spells it: a model path in the path form, which every file
// operation takes (platform/PathForm.h), so that a name the macro file spells in UTF-8 reaches its
// file too.
std::string FileName(TMacro& m) {
    return Text(m);
}
// A real length at the current group's scale, as paper millimetres.
float Length(TMacro& m) {
    const double scale = Canvas(m).Layers().CurrentScale;
    return static_cast<float>(m.MacroExpr() / (scale < 1e-6 ? 1.0 : scale));
}
// A command without arguments reads the token after its "(".
void NoArguments(TMacro& m) {
    m.NextMacroToken();
}
// A result variable of the point transforms: "&" and a name, created when new. Its slot.
size_t ResultVariable(TMacro& m) {
    m.NextMacroToken();
    if (m.TokenKind != '&') m.MacroErrorText("'&'が必要です");
    m.NextMacroToken();
    if (m.TokenKind != mtVariable) m.MacroErrorText("戻り値を格納する変数が必要です");
    const size_t slot = static_cast<size_t>(m.FindMacroName(m.TokenText(), true));
    m.NextMacroToken();
    return slot;
}
// An argument whose missing "," ends the run with the command's numbered error.
void Separator(TMacro& m, std::string_view name, const char* ordinal) {
    if (m.TokenKind != ',') m.MacroError(std::string(name) + Cp932Literal(ordinal));
}

void Message(const char* utf8) {
    UserQuestions().ShowMessage(QString(), QString::fromUtf8(utf8), TMessageKind::Warning);
}

// --- Selection, flags and modes -------------------------------------------------------------

// pickup_start, pickup_end, set_metafile_mono, set_metafile_color: a flag of the canvas.
template <bool TScaleCanvas::*Flag, bool On> void SetFlag(TMacro& m) {
    NoArguments(m);
    Canvas(m).*Flag = On;
}
void PickupOff(TMacro& m) {
    NoArguments(m);
    Canvas(m).DeselectAll();
}
void DelPickupList(TMacro& m) {
    NoArguments(m);
    // Colour -1 is the canvas colour: the selection is wiped from the screen, then freed.
    Canvas(m).HighlightSelected(pmCopy, 0, -1);
    Canvas(m).DeleteSelected();
}
void EscOn(TMacro& m) {
    NoArguments(m);
    m.Document.SetEscEnabled(true);
}
void EscOff(TMacro& m) {
    NoArguments(m);
    m.Document.SetEscEnabled(false);
}
void SetMode(TMacro& m) {
    const std::string mode = Text(m);
    if (!SameMacroName(mode, "MACRO")) return;
    m.Document.MacroFile = m.MacroPath;
    m.Document.SetCommandState(cmMacro, 0, QString::fromUtf8("ﾏｸﾛﾓｰﾄﾞ"));
}
void SetMacro(TMacro& m) {
    NoArguments(m);
    if (m.MacroPath.empty() || !FileExists(m.MacroPath)) {
        Message("指定のマクロファイルが見つかりません");
        m.MacroErrorText("指定のマクロファイルが見つかりません");
    }
    m.Document.MacroFile = m.MacroPath;
}
void SetLevel(TMacro& m) {
    m.Document.CommandStep = Integer(m);
}
void SetMessage(TMacro& m) {
    m.Document.ShowPrompt(MacroTextToQString(Text(m)));
}
// Esc that stopped the redraw stops the run as well.
void DrawAll(TMacro& m) {
    NoArguments(m);
    Canvas(m).ESC = false;
    m.Document.Host.RedrawAll();
    if (Canvas(m).ESC) m.InterruptRun();
}
// Minutes into the timer's milliseconds: a negative count, or one whose milliseconds an int
// cannot hold, changes nothing; 0 stops autosave.
void SetSaveTimer(TMacro& m) {
    const double minutes = std::trunc(Number(m));
    if (!(minutes >= 0) || minutes > kMaxAutosaveMinutes) return;
    if (m.Window) m.Window->SetSaveTimer(AutosaveIntervalOfMinutes(static_cast<int>(minutes)));
}
// A file to run or open, or a folder to open, handed to the desktop by the system's name.
void Execute(TMacro& m) {
    OpenPathWithDesktop(PathToQString(ResolveFilePath(FileName(m))));
}

// --- Current attributes and settings ------------------------------------------------------

// Pen colours index the 256 palette entries, line types the 11 kinds; other values would read
// past the tables, so they change nothing.
void SetPenColorNo(TMacro& m) {
    const int n = Integer(m);
    if (n >= 0 && n <= 255) Canvas(m).DocumentSettings().CurrentColor = n;
}
void SetPenKindNo(TMacro& m) {
    const int n = Integer(m);
    if (n >= 0 && n <= 10) Canvas(m).DocumentSettings().CurrentLineType = n;
}
void SetTextNo(TMacro& m) {
    const int n = Integer(m);
    if (n < 1 || n > 10) return;
    Canvas(m).TextStyle().TextNo = n;
    Canvas(m).SelectTextKind(n);
}
// Millimetres as tenths truncated toward zero, when a 16-bit entry holds them.
bool Tenths(double mm, std::int16_t& out) {
    const double t = std::trunc(mm * 10);
    if (!(t >= INT16_MIN && t <= INT16_MAX)) return false;
    out = static_cast<std::int16_t>(t);
    return true;
}
void SetTextProperty(TMacro& m) {
    const int kind = Integer(m);
    const int color = Integer(m);
    const double w = Number(m), h = Number(m), sp = Number(m);
    std::int16_t tw = 0, th = 0, ts = 0;
    if (kind < 1 || kind > 10 || color < 0 || color > 255) return;
    if (!Tenths(w, tw) || !Tenths(h, th) || !Tenths(sp, ts)) return;
    TTextState& t = Canvas(m).TextStyle();
    const auto k = static_cast<size_t>(kind);
    t.TextKindPen[k] = static_cast<std::int16_t>(color);
    t.TextKindWidth[k] = tw, t.TextKindHeight[k] = th, t.TextKindSpace[k] = ts;
    if (t.TextNo == kind) Canvas(m).SelectTextKind(kind);
}
void SetLayar(TMacro& m) {
    const int n = Integer(m);
    if (n >= 0 && n <= 15) m.Band().SelectLayer(n);
}
void SetGroup(TMacro& m) {
    const int n = Integer(m);
    if (n >= 0 && n <= 15) m.Band().SelectGroup(n);
}
void SetScale(TMacro& m) {
    const float x = static_cast<float>(Number(m));
    const int group = Canvas(m).Layers().CurrentGroup;
    m.Band().SetGroupScale(group, x);
    m.Band().ShowGroupScale(group);
}
// The band rescales a group's shapes from the scale in force, which is the current group's: for
// every other group that would change the size of its shapes, so while a group's scale is stored
// the scale in force is that group's own. The current group's is in force again afterwards.
void SetScaleAll(TMacro& m) {
    TLayerTables& t = Canvas(m).Layers();
    for (int group = 0; group < 16; ++group) {
        const double x = Number(m);
        const auto g = static_cast<size_t>(group);
        t.CurrentScale = t.GroupScaleKind == 2 ? t.GroupScales[g] : float(t.GroupScalesInt[g]);
        m.Band().SetGroupScale(group, x < 1e-6 ? 1.0 : x);
    }
    m.Band().ShowGroupScale(t.CurrentGroup);
}
void SetPaper(TMacro& m) {
    SetPaperSize(Canvas(m), Integer(m));
}
void SetArcDetail(TMacro& m) {
    Canvas(m).SetArcDetail(static_cast<float>(Number(m)));
}
// A tab of a pasted text line becomes this many blanks: bounded, so no text line grows without
// limit.
void SetTabSpace(TMacro& m) {
    const int n = Integer(m);
    if (n >= 0 && n <= 255) Canvas(m).TextStyle().TabSpace = n;
}
void SetGroupName(TMacro& m) {
    m.Band().SetGroupName(PlainText(m));
}
void SetLayarName(TMacro& m) {
    m.Band().SetLayerName(PlainText(m));
}
void ClearGroupNameAll(TMacro& m) {
    NoArguments(m);
    for (auto& name : Canvas(m).Layers().GroupNames)
        name.fill(0);
    m.Band().GroupText.clear();
}
void ClearLayarNameAll(TMacro& m) {
    NoArguments(m);
    for (auto& name : Canvas(m).Layers().LayerNames)
        name.fill(0);
    m.Band().LayarText.clear();
}

// The drawing whose names are taken: the path given, else one the user chooses. A drawing that
// cannot be read leaves the names as they are (the reader has told the user).
bool ReadNameSource(TMacro& m, const char* title, TFileIO& file) {
    std::string path = FileName(m);
    if (path.empty()) {
        TFileDialogRequest request;
        request.Title = QString::fromUtf8(title);
        request.Filter = QString::fromUtf8("参照ファイル(*.jwc)|*.jwc");
        const TFileDialogResult chosen = FileDialogs().Open(request);
        if (!chosen.Accepted || chosen.Files.empty()) {
            UserQuestions().ShowMessage(
                QString(), QString::fromUtf8("ファイル名の選択はキャンセルされました。"),
                TMessageKind::Information);
            return false;
        }
        path = chosen.Files.front();
    }
    return file.LoadJwFile(path) == 0;
}
void LoadGroupNameAll(TMacro& m) {
    TFileIO file;
    if (!ReadNameSource(m, "グループ名を参照するファイルの選択", file)) return;
    Canvas(m).Layers().GroupNames = file.GroupNames;
    m.Band().ShowGroupName(Canvas(m).Layers().CurrentGroup);
}
void LoadLayarNameAll(TMacro& m) {
    TFileIO file;
    if (!ReadNameSource(m, "レイヤ名を参照するファイルの選択", file)) return;
    Canvas(m).Layers().LayerNames = file.LayarNames;
    m.Band().ShowLayerName(Canvas(m).Layers().CurrentLayer);
}
// The macro's own data: a value it could not keep ends the run through the error exit, as
// every command that cannot do its work does, rather than in a box of the settings.
TIniFile ValueFile() {
    return TIniFile(ProgramFolder() + kMacroValueFileName, TIniFile::TFailures::CallerTells);
}
[[noreturn]] void ValueNotKept(TMacro& m, const TIniFile& file) {
    std::string message =
        Cp932Literal("値を ") + file.FileName() + Cp932Literal(" に保存できませんでした");
    if (!file.WriteError().empty()) message += Cp932Literal("：") + file.WriteError();
    m.MacroError(message);
}
// A key the value file cannot hold is the program's mistake, not the file's: the run ends naming
// the key, before the file is touched.
void CheckValueKey(TMacro& m, const std::string& key) {
    if (TIniFile::KeyFits(key)) return;
    m.MacroError(Cp932Literal("値の名前 \"") + key +
                 Cp932Literal("\" は使えません（空の名前、\"=\" を含む名前、\";\" か \"[\" で始まる"
                              "名前は保存できません）"));
}
void SaveToVal(TMacro& m) {
    const std::string key = Text(m);
    const float x = static_cast<float>(Number(m));
    CheckValueKey(m, key);
    TIniFile file = ValueFile();
    if (!file.WriteFloat("VAL", key, x)) ValueNotKept(m, file);
}
void SaveToText(TMacro& m) {
    const std::string key = Text(m);
    const std::string text = Text(m);
    CheckValueKey(m, key);
    TIniFile file = ValueFile();
    if (!file.WriteString("TEXT", key, text)) ValueNotKept(m, file);
}
void ClearDataAll(TMacro& m) {
    NoArguments(m);
    // The interpreter's shape cursors would point at freed records.
    m.CurLine = nullptr, m.CurArc = nullptr, m.CurText = nullptr, m.CurPoint = nullptr;
    Canvas(m).ClearShapes();
}

// --- Drawing ---------------------------------------------------------------------------------

int Color(TMacro& m) {
    return Canvas(m).DocumentSettings().CurrentColor;
}
int LineType(TMacro& m) {
    return Canvas(m).DocumentSettings().CurrentLineType;
}
int Layer(TMacro& m) {
    return Canvas(m).Layers().CurrentLayer;
}
// The canvas's answer: 0 added, 1 refused.
void Answer(TMacro& m, int result) {
    m.Value = result == 0 ? 0 : 1;
    m.ValueText.clear();
}

void AddLine(TMacro& m) {
    const float x1 = Length(m), y1 = Length(m), x2 = Length(m), y2 = Length(m);
    Answer(m, Canvas(m).AddLineAndDraw(Color(m), LineType(m), x1, y1, x2, y2, Layer(m), 1, 1));
}
void AddSelectLine(TMacro& m) {
    const float x1 = Length(m), y1 = Length(m), x2 = Length(m), y2 = Length(m);
    Answer(m, Canvas(m).AddLineToBuffer(Color(m), LineType(m), x1, y1, x2, y2, Layer(m), 1, 1));
}
void AddBox(TMacro& m) {
    const float x1 = Length(m), y1 = Length(m), x2 = Length(m), y2 = Length(m);
    const float a = static_cast<float>(Number(m));
    Answer(m, Canvas(m).AddBoxAndDraw(Color(m), LineType(m), x1, y1, x2, y2, a, Layer(m), 1, 1));
}
void AddFrame(TMacro& m) {
    const float x = Length(m), y = Length(m), w = Length(m), h = Length(m);
    const float a = static_cast<float>(Number(m));
    const int k = Integer(m);
    Answer(m, Canvas(m).AddFrameAndDraw(k, Color(m), x, y, w, h, a, LineType(m), Layer(m), 1, 1));
}
void AddCircle(TMacro& m) {
    const float x = Length(m), y = Length(m), r = Length(m);
    Answer(m,
           Canvas(m).AddArcAndDraw(Color(m), LineType(m), x, y, r, 0, 360, 1, 0, Layer(m), 1, 1));
}
void AddArc(TMacro& m) {
    const float x = Length(m), y = Length(m), r = Length(m);
    const float sa = static_cast<float>(Number(m)), ea = static_cast<float>(Number(m));
    const float f = static_cast<float>(Number(m)), ta = static_cast<float>(Number(m));
    Answer(m,
           Canvas(m).AddArcAndDraw(Color(m), LineType(m), x, y, r, sa, ea, f, ta, Layer(m), 1, 1));
}
void AddPoint(TMacro& m) {
    const float x = Length(m), y = Length(m);
    Answer(m, Canvas(m).AddPointAndDraw(Color(m), Layer(m), x, y, 1, 1));
}
// The vertices are the pairs actually written: a count above them ends the run before anything
// is added, and nothing is held for pairs that are not there.
void AddPolygon(TMacro& m) {
    const int n = Integer(m);
    std::vector<PolyPoint> vertices;
    for (int i = 0; i < n; ++i) {
        if (m.TokenKind == ')' || m.TokenKind == mtEnd)
            m.MacroErrorText("add_polygonの頂点が指定の数だけありません");
        PolyPoint p;
        p.x = Length(m);
        p.y = Length(m);
        vertices.push_back(p);
    }
    const TDocumentSettings& d = Canvas(m).DocumentSettings();
    Canvas(m).AddPolygonAndDraw(vertices, static_cast<int>(vertices.size()), d.CurrentColor,
                                d.CurrentLineType, d.CurrentBrushColor, d.CurrentBrushStyle,
                                Layer(m), 1, 1, std::string(), 0, 0, 0);
}
void AddImage(TMacro& m) {
    const float x1 = Length(m), y1 = Length(m), x2 = Length(m), y2 = Length(m);
    const std::string file = FileName(m);
    const int mode = Integer(m);
    Answer(m, Canvas(m).AddImageAndDraw(file, mode, x1, y1, x2, y2, Layer(m), 1, 1));
}

// The current text kind's sizes in millimetres.
struct TKindSizes {
    float Width = 0, Height = 0, Space = 0;
};
TKindSizes KindSizes(const TTextState& t) {
    const size_t k = static_cast<size_t>(std::clamp(t.TextNo, 0, 10));
    return {static_cast<float>(t.TextKindWidth[k] * 0.1L),
            static_cast<float>(t.TextKindHeight[k] * 0.1L),
            static_cast<float>(t.TextKindSpace[k] * 0.1L)};
}

void AddText(TMacro& m) {
    const float x = Length(m), y = Length(m);
    const std::string s = PlainText(m);
    TScaleCanvas& sc = Canvas(m);
    const TTextState& t = sc.TextStyle();
    const TKindSizes k = KindSizes(t);
    Answer(m, sc.AddTextAndDraw(s, 2, std::string(), 0, t.FontName, 1, 1, Layer(m), 0, 0, 0, 0,
                                t.TextNo, t.FontColor, 0, k.Width, k.Height, k.Space, x, y));
}
void AddTextPos(TMacro& m) {
    const float x = Length(m), y = Length(m);
    const std::string s = PlainText(m);
    const int anchor = Integer(m);
    const float angle = static_cast<float>(Number(m));
    const int vertical = Number(m) != 0 ? 1 : 0;
    TScaleCanvas& sc = Canvas(m);
    const TTextState& t = sc.TextStyle();
    const float width = sc.MeasureTextWidth(s, t.FontWidth, t.FontHeight, t.TextSpace, angle);
    const TTextCorners box = sc.ComputeTextBox(anchor, x, y, width, t.FontHeight, angle);
    const TMacroWindow::TTextToggles style =
        m.Window ? m.Window->TextToggles() : TMacroWindow::TTextToggles{};
    const TKindSizes k = KindSizes(t);
    Answer(m,
           sc.AddTextAndDraw(s, 2, std::string(), vertical, std::string(), 1, 1, Layer(m),
                             style.Bold, style.Italic, style.Underline, style.StrikeOut, t.TextNo,
                             t.FontColor, angle, k.Width, k.Height, k.Space, box[0].X, box[0].Y));
    sc.Redraw(false, true);
}
void AddTextFromFile(TMacro& m) {
    const float x = Length(m), y = Length(m), pitch = Length(m);
    const std::string path = FileName(m);
    std::vector<std::string> lines;
    // A text file the user wrote: UTF-8 or CP932, decided as for the macro files themselves.
    if (!FileExists(path) || !LoadUserTextFile(ResolveFilePath(path), lines)) return;
    Canvas(m).PasteTextLines(&lines, x, y, pitch);
}

// --- Texts -----------------------------------------------------------------------------------

// Every occurrence of old replaced by with (see Cp932ReplaceAll); the result is held to
// kMacroValueBytes, so a loop of replacements cannot grow a text without bound. False when
// nothing was replaced.
bool ReplaceAll(std::string& text, std::string_view old, std::string_view with, bool ignoreCase) {
    return Cp932ReplaceAll(text, old, with, ignoreCase, kMacroValueBytes);
}
// Rewrites a text with a new string; plain drops the style flags and sets anchor 2, visible and
// searchable (rep_text_text), else every attribute is kept.
int RewriteText(TScaleCanvas& sc, TAText& t, const std::string& body, bool plain) {
    if (!plain) return sc.SetTextBody(&t, body);
    const int vertical = (t.Flags & kVerticalFlag) ? 1 : 0;
    return sc.SetText(&t, body, t.Name, vertical, t.Font, 1, 1, t.LAYAR, 0, 0, 0, 0, t.NO, t.COLOR,
                      2, static_cast<float>(t.Angle), t.WIDTH, t.HEIGHT, t.DISTANCE, t.X1, t.Y1);
}

void DelTextText(TMacro& m) {
    if (Canvas(m).DeleteTextByIndex(Integer(m)) < 0) Message("削除できるものがありません");
    m.CurText = nullptr;
}
// A number naming no text has nothing to rewrite: the command does nothing.
void RepTextText(TMacro& m) {
    const int index = Integer(m);
    Separator(m, "rep_text_text", "第2引数エラー");
    const std::string old = PlainText(m);
    Separator(m, "rep_text_text", "第3引数エラー");
    const std::string with = PlainText(m);
    TScaleCanvas& sc = Canvas(m);
    if (index < 1 || index > sc.GetTextCount()) return;
    TAText* text = sc.GetText(index);
    if (!text) return;
    std::string body = text->TEXT;
    ReplaceAll(body, old, with, false);
    RewriteText(sc, *text, body, true);
    m.ValueText = text->TEXT;
}
// Replaces in every text of one drawing; a rewrite refused sounds the beep. Esc is polled before
// each text, so that a run over many long texts can be stopped, and a text the replacement
// leaves as it was (one grown to the value limit) is not measured again.
void ReplaceInDrawing(TMacro& m, TScaleCanvas& sc, const std::string& old, const std::string& with,
                      bool ignoreCase) {
    const int count = sc.GetTextCount();
    for (int i = 1; i <= count; ++i) {
        m.PollInterrupt();
        TAText* text = sc.GetText(i);
        if (!text) continue;
        std::string body = text->TEXT;
        if (!ReplaceAll(body, old, with, ignoreCase)) continue;
        if (body == text->TEXT)
            sc.Modified = true;
        else if (RewriteText(sc, *text, body, false) != 0) {
            if (TMacro::BeepSink) TMacro::BeepSink();
        } else
            sc.Modified = true;
    }
}
template <bool AllFiles> void RepTextTextAll(TMacro& m) {
    const char* name = AllFiles ? "rep_text_text_all_files" : "rep_text_text_all";
    const std::string old = PlainText(m);
    Separator(m, name, "第2引数エラー");
    const std::string with = PlainText(m);
    // Without the third argument nothing is replaced.
    if (m.TokenKind != ',') return;
    const bool ignoreCase = Integer(m) != 1;
    if (!AllFiles || !m.Window) return ReplaceInDrawing(m, Canvas(m), old, with, ignoreCase);
    for (TScaleCanvas* sc : m.Window->OpenDrawings()) {
        ReplaceInDrawing(m, *sc, old, with, ignoreCase);
        sc->Modified = true;
    }
}

// --- Point transforms ------------------------------------------------------------------------

void StoreResult(TMacro& m, size_t slot, float value) {
    m.Vars[slot].Number = value;
}
void Transe(TMacro& m) {
    const float x = static_cast<float>(Number(m)), y = static_cast<float>(Number(m));
    const float dx = static_cast<float>(Number(m)), dy = static_cast<float>(Number(m));
    m.PointX = x + dx;
    m.PointY = y + dy;
}
void Rotate(TMacro& m) {
    const float cx = static_cast<float>(Number(m)), cy = static_cast<float>(Number(m));
    float x = static_cast<float>(Number(m)), y = static_cast<float>(Number(m));
    const size_t ox = ResultVariable(m), oy = ResultVariable(m);
    const double a = static_cast<float>(Number(m));
    RotatePoint(x, y, cx, cy, a);
    StoreResult(m, ox, x);
    StoreResult(m, oy, y);
}
void Scale(TMacro& m) {
    const float cx = static_cast<float>(Number(m)), cy = static_cast<float>(Number(m));
    float x = static_cast<float>(Number(m)), y = static_cast<float>(Number(m));
    const size_t ox = ResultVariable(m), oy = ResultVariable(m);
    const float sx = static_cast<float>(Number(m)), sy = static_cast<float>(Number(m));
    ScalePointAbout(x, y, cx, cy, sx, sy);
    StoreResult(m, ox, x);
    StoreResult(m, oy, y);
}
void Mirror(TMacro& m) {
    const float px = static_cast<float>(Number(m)), py = static_cast<float>(Number(m));
    const size_t ox = ResultVariable(m), oy = ResultVariable(m);
    TALine axis;
    axis.X1 = static_cast<float>(Number(m)), axis.Y1 = static_cast<float>(Number(m));
    axis.X2 = static_cast<float>(Number(m)), axis.Y2 = static_cast<float>(Number(m));
    float x = -px, y = -py;
    if (std::hypot(axis.X2 - axis.X1, axis.Y2 - axis.Y1) >= 1e-3) MirrorPoint(axis, x, y, px, py);
    StoreResult(m, ox, x);
    StoreResult(m, oy, y);
}

// --- The table ---------------------------------------------------------------------------------

struct TMacroCommandRow {
    std::string_view Name;
    TBody Body;
    const char* OpenError = "'('が必要です"; // when the name is not followed by "("
};

// clang-format off
const TMacroCommandRow kCommands[] = {
    {"transe", Transe},
    {"rotate", Rotate},
    {"scale", Scale},
    {"mirror", Mirror},
    {"save_to_val", SaveToVal},
    {"save_to_text", SaveToText},
    {"set_macro", SetMacro},
    {"set_mode", SetMode},
    {"set_level", SetLevel},
    {"set_message", SetMessage},
    {"draw_all", DrawAll},
    {"add_line", AddLine},
    {"add_select_line", AddSelectLine},
    {"add_box", AddBox},
    {"add_frame", AddFrame, "m'('が必要です"},
    {"add_circle", AddCircle},
    {"add_arc", AddArc},
    {"add_text", AddText},
    {"add_polygon", AddPolygon},
    {"add_text_pos", AddTextPos},
    {"del_text_text", DelTextText, "missing '('"},
    {"rep_text_text", RepTextText, "rep_text_text第1引数エラー"},
    {"rep_text_text_all", RepTextTextAll<false>, "rep_text_text_all第1引数エラー"},
    {"rep_text_text_all_files", RepTextTextAll<true>, "rep_text_text_all_files第1引数エラー"},
    {"add_point", AddPoint},
    {"add_image", AddImage},
    {"set_paper", SetPaper},
    {"set_text_no", SetTextNo},
    {"set_pen_color_no", SetPenColorNo},
    {"set_pen_kind_no", SetPenKindNo},
    {"set_metafile_mono", SetFlag<&TScaleCanvas::Mono, true>},
    {"set_metafile_color", SetFlag<&TScaleCanvas::Mono, false>},
    {"clear_group_name_all", ClearGroupNameAll},
    {"clear_layar_name_all", ClearLayarNameAll},
    {"set_group_name", SetGroupName},
    {"set_layar_name", SetLayarName},
    {"set_layar", SetLayar},
    {"set_group", SetGroup},
    {"set_scale", SetScale},
    {"set_scale_all", SetScaleAll},
    {"clear_data_all", ClearDataAll},
    {"set_text_property", SetTextProperty},
    {"set_save_timer", SetSaveTimer},
    {"set_arc_detail", SetArcDetail},
    {"load_group_name_all", LoadGroupNameAll},
    {"load_layar_name_all", LoadLayarNameAll},
    {"add_text_from_file", AddTextFromFile},
    {"set_tab_space", SetTabSpace},
    {"execute", Execute},
    {"del_pickup_list", DelPickupList},
    {"pickup_start", SetFlag<&TScaleCanvas::PickUpFlg, true>},
    {"pickup_end", SetFlag<&TScaleCanvas::PickUpFlg, false>},
    {"pickup_off", PickupOff},
    {"esc_off", EscOff},
    {"esc_on", EscOn},
};
// clang-format on

const TMacroRows<TMacroCommandRow>& Rows() {
    static const TMacroRows<TMacroCommandRow> rows(kCommands);
    return rows;
}

} // namespace

std::span<const std::string_view> MacroCommandNames() {
    return Rows().Names();
}

void TMacro::MacroCommand() {
    const void** kept = NameRowCache();
    const auto* row = static_cast<const TMacroCommandRow*>(kept ? *kept : nullptr);
    if (!row) {
        row = Rows().Find(TokenText());
        if (kept) *kept = row;
    }
    if (!row || FormulaRun()) MacroError(Cp932Literal("未定義構文エラー 'other'"));
    NextMacroToken();
    if (TokenKind != '(') MacroErrorText(row->OpenError);
    row->Body(*this);
    if (TokenKind != ')') MacroErrorText("')'がたりません");
    NextMacroToken();
}
