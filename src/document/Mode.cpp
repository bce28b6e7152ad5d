// The prompt texts, and the prompt rows of the modes that are not commands of the list. A
// command's rows are in its row of the command list. A row may hold only while a tool button is
// down; a mode's rows are tried in order and the first whose buttons match gives the step's
// prompt and band flag.
#include "document/Mode.h"

#include "document/Command.h"
#include "document/ToolState.h"

#include <array>
#include <span>

namespace {

// T1..T89; index 0 is the empty prompt of a step that has none.
constexpr std::array<const char*, kPromptCount> kPromptTexts = {
    "",
    /* T1 */ "メニューを選択してください。",
    /* T2 */ "[ 印刷範囲 ] を確定しますか。<L>確定 <R>範囲変更",
    /* T3 */ "[ 範囲の原点 ] を指定してください。",
    /* T4 */ "[ コマンド ] を指定してください。",
    /* T5 */ "[ 印刷処理 ] を中止しました。[ コマンド ] を指定してください。",
    /* T6 */ "[ 範囲始点 ]を指定してください。<L>任意点 <R>検索点",
    /* T7 */ "[ 範囲終点 ]を指定してください。<L>範囲追加 <R>範囲確定",
    /* T8 */
    "[ 範囲 ]を確定しますか。追加、解除する場合は指定してください。<Enter> 範囲確定 "
    "<L>点、線分、円弧 <R>文字、画像",
    /* T9 */ "[ 反転基準線 ]を指定してください。<L><R>任意線",
    /* T10 */ "[ 基準点 ]を指定してください。<L>任意点 <R>検索点",
    /* T11 */ "[ 配置点 ]を指定してください。 <L>任意点 <R>検索点",
    /* T12 */ "変更する[ 属性 ]を指定してください。<Enter><L><R> 変更選択ダイアログ表示",
    /* T13 */ "消去する [ 点,線,円,文字,画像 ] を指定してください。<L>点,線,円の選択 <R>文字、画像",
    /* T14 */ "削除しましたかな。",
    /* T15 */ "部分消去する [ 線,円 ] を指定してください。<L>選択",
    /* T16 */ "部分消去する［ 始点 ] を指定してください。<L>任意点 <R>検索点",
    /* T17 */ "部分消去する［ 終点 ] を指定してください。<L>任意点 <R>検索点",
    /* T18 */ "[ 伸縮線 ]を指定してください。<L><R>指定",
    /* T19 */ "[ 基準点 ]を指定してください。<L>任意点 <R>検索点、又は指定線",
    /* T20 */ "面取りする［ 線分１ ] を指定してください。<L>指定",
    /* T21 */ "面取りする［ 線分２ ] を指定してください。<L>指定",
    /* T22 */ "[ 基準線 ]を指定してください。<L><R>指定",
    /* T23 */ "[ オフセットの向き ]を指定してください。<L>任意点 <R>検索点 <F3>オフセット指定",
    /* T24 */ "Ｖトリムする［ 線分１ ] を指定してください。<L><R>指定",
    /* T25 */ "Ｖトリムする［ 線分２ ] を指定してください。<L>指定 <R>可能なら連結",
    /* T26 */ "[ 配置点 ]を指定してください。<L>任意点 <R>検索点",
    /* T27 */ "[ 始点 ]を指定してください。<L>任意点 <R>検索点",
    /* T28 */ "[ 終点 ]を指定してください。<L>任意点 <R>検索点",
    /* T29 */ "［ 角度始点 ] を指定してください。<L>任意点 <R>検索点",
    /* T30 */ "［ 角度終点 ] を指定してください。<L>任意点 <R>検索点",
    /* T31 */ "［ 中心点] を指定してください。<L>任意点 <R>検索点",
    /* T32 */ "［ 半径 ] を指定してください。<L>任意点 <R>検索点",
    /* T33 */ "[ 中間点 ]を指定してください。<L>任意点 <R>検索点",
    /* T34 */ "[ 編集文字 ]を指定してください。<L>文字編集 <R>移動",
    /* T35 */ "[ ファイル ]を指定してください。<L>読み込み",
    /* T36 */ "【割込】[ 拡大する範囲の始点 ] を指定してください。（[SPACE KEY] 全画面表示）",
    /* T37 */ "【割込】[ 拡大する範囲の終点 ] を指定してください。<R><ESC>キャンセル",
    /* T38 */ "属性を編集する[ 要素 ] を指定してください。<L>線分、円弧 <R>文字、画像、ポリゴン",
    /* T39 */ "【割込】属性を取得する[ 図形 ] を指定してください。<L>線分、円弧 <R>文字、ポリゴン",
    /* T40 */ "【割込】[ 図形 ]を指定してください。<L><R>検索図形",
    /* T41 */ "【割込】[ 第一点 ]を指定してください。<L>任意点 <R>検索点",
    /* T42 */ "【割込】[ 第二点 ]を指定してください。<L>任意点 <R>検索点",
    /* T43 */ "【割込】[ 基準線１ ] を指定してください。<L><R>",
    /* T44 */ "【割込】[ 線２ ] を指定してください。<L><R>",
    /* T45 */
    "[ 範囲 ]を確定しますか。追加、解除する場合は指定してください。<Enter> 範囲確定 <L><R>文字",
    /* T46 */ "集計した[ データ ]の利用方法選択してください。<L>ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ <R>指定文字変更",
    /* T47 */ "[ 次点 ]を指定してください。<L>任意点 <R>検索点",
    /* T48 */ "文字を書き込む場合は[ 配置点 ]を指定してください。<L>任意点 <R>検索点 <ESC>",
    /* T49 */ "線種等属性を変更[ 図形 ] を指定してしてください。<L>線分、円弧<R>文字、",
    /* T50 */
    "[ 範囲 ]を確定しますか。追加する場合は図形要素を指定してください。<Enter> 範囲確定 <L>追加 "
    "<R>中止",
    /* T51 */ "[ 範囲終点 ]を指定してください。<L>任意点 <R>検索点",
    /* T52 */
    "[ ローカルクリップボードの内容 ]を指定してください。[<L>最新の保存 <R>一つ前の保存 ] + "
    "<Shift>元レイヤを参照",
    /* T53 */ "端点または矢印を追加する[ 線 ] を指定してください。<L>線分",
    /* T54 */ "[ 指示線１ ]を指定してください。<L>指示線１を選択 <R>他データ読み込み",
    /* T55 */ "[ 指示線２ ]を指定してください。<L><R>指示線２を選択",
    /* T56 */ "ハッチの[ 種類 ]を指定してください。<L>変更しない <R>変更する",
    /* T57 */ "範囲の[ 開始点 ]を指定してください。<L>任意点 <R>検索点",
    /* T58 */ "範囲の[ 終了点 ]を指定してください。<L>任意点 <R>検索点 [Ctrl+Q][完了]完了",
    /* T59 */ "処理を [ 実行 ]しますか。<L>開始 <R>追加）",
    /* T60 */ "範囲の[ 範囲始点 ]を指定してください。<L>任意点",
    /* T61 */ "範囲の[ 範囲終点 ]を指定してください。<L>任意点",
    /* T62 */ "寸法線の[ 方向 ]を指定 <L>横 <R>縦、又は角度を指定してください",
    /* T63 */ "引き出し線の[ 基準点 ]を指定してください。<L>任意点 <R>検索点",
    /* T64 */ "寸法線の[ 基準点 ]を指定してください。<L>任意点 <R>検索点",
    /* T65 */ "[ 開始点 ]を指定してください。<L>任意点 <R>検索点",
    /* T66 */ "[ 終了点 ]を指定してください。<L>任意点 <R>検索点 [Ctrl+Q][完了][ESC]完了",
    /* T67 */ "【割込】グリッドの[ 原点 ] を指定してください。<L>任意点 <R>検索点",
    /* T68 */ "【割込】[ 範囲始点 ]を指定してください。<L>任意点 <R>検索点",
    /* T69 */ "【割込】[ 範囲終点 ]を指定してください。<L>範囲追加 <R>範囲確定",
    /* T70 */ "[ 範囲終点 ]を指定してください。<L>範囲追加 <R>範囲確定コピー実行",
    /* T71 */ "<L>実行 <R>中止",
    /* T72 */ "輪郭を描く対象[ 文字 ]を指定してください。<L><R>指定",
    /* T73 */ "[ 名前]を設定しますか。<Enter><L>設定ダイアログ表示 <R>中止",
    /* T74 */ "[ 開始線 ]を指定してください。<L>線指定",
    /* T75 */ "[ 次線 ]を指定してください。<L>線指定<R>完了",
    /* T76 */ "[ ブラシ模様] を指定して[ ポリゴン図形 ] をタッチしてください。<L>貼付",
    /* T77 */ "[ ブラシ部材 ] を指定して[ ポリゴン図形 ] をタッチしてください。<L>貼付",
    /* T78 */ "[ 色 ] を指定して[ ポリゴン図形 ] をタッチしてください。<L><R>ペイント",
    /* T79 */ "編集する[ ポリゴン図形 ]を指定してください。<L><R>指定",
    /* T80 */ "移動する[ ポリゴン要素点 ]を指定してください。<L>指定",
    /* T81 */ "結合対象の[ ポリゴン図形１ ]を指定してください。<L><R>",
    /* T82 */ "結合対象の[ ポリゴン図形２ ]を指定してください。<L><R>",
    /* T83 */ "[ 結合方法 ]の選択",
    /* T84 */ "分割する [ ポリゴン ] を指定してください。<L>選択",
    /* T85 */ "分割線分の［ 始点 ] を指定してください。<L>任意点 <R>検索点",
    /* T86 */ "分割線分の［ 終点 ] を指定してください。<L>任意点 <R>検索点",
    /* T87 */ "図形の[ 種類 ]を指定してください。<L>線<R>線と円",
    /* T88 */
    "線で囲まれた範囲の[ 内部点 "
    "]を指定してください。<L>すべての線を対象として生成<R>書き込み線色から生成",
    /* T89 */ "休憩中、コマンドメニューを選択してください。",
};

constexpr int kDefaultPrompt = 89; // any step of a mode without rows

constexpr TPromptStep P(int text) {
    return Shows(text);
}
constexpr TPromptStep B(int text) {
    return ShowsWithBand(text);
}

// The modes that are not commands of the list: the resting mode and the interrupting tools.
struct TModePrompts {
    int Mode;
    std::span<const TPromptRow> Rows;
};

// The range tools ask for a mirror line at their last steps while the mirror button is down.
constexpr TPromptRow kAreaToolPrompts[] = {
    {TPromptButtons::Mirror, {P(68), B(69), P(8), P(9), B(11)}},
    {TPromptButtons::Any, {P(68), B(69), P(8), P(10), B(11)}},
};

// clang-format off
const TModePrompts kToolPrompts[] = {
    {cmIdle,            PromptSteps<P(1)>},
    {cmProcessAreaAdd,  kAreaToolPrompts},
    {cmProcessAreaSub,  kAreaToolPrompts},
    {cmShowZoom,        PromptSteps<P(36), B(37)>},
    {cmGetColor,        PromptSteps<P(39)>},
    {cmGetLength,       PromptSteps<P(40)>},
    {cmGetAngle,        PromptSteps<P(40)>},
    {cmGetLength2,      PromptSteps<P(41), B(42), B(42)>},
    {cmGetAngle2,       PromptSteps<P(41), B(42), B(42)>},
    {cmGetAngle3,       PromptSteps<P(43), B(44)>},
    {cmToolSetGridX0Y0, PromptSteps<P(67)>},
};
// clang-format on

bool ButtonsMatch(TPromptButtons when, const TToolState& tools) {
    switch (when) {
    case TPromptButtons::Any:
        return true;
    case TPromptButtons::Mirror:
        return tools.SetHantenButton.Down;
    case TPromptButtons::Length:
        return tools.SetLengthButton.Down;
    case TPromptButtons::LengthAndAngle:
        return tools.SetLengthButton.Down && tools.SetAngleButton.Down;
    }
    return false;
}

// The prompt rows of a mode: a tool's own, or those of the command's row among the installed
// ones; none for a mode that is neither.
std::span<const TPromptRow> PromptRowsOf(int mode) {
    for (const TModePrompts& tool : kToolPrompts)
        if (tool.Mode == mode) return tool.Rows;
    if (const TCommandRow* row = ModeHandlers().Row(mode)) return row->Prompts;
    return {};
}

// The row of the mode that the buttons allow, or none when the mode has no rows.
const TPromptRow* FindRow(int mode, const TToolState& tools) {
    for (const TPromptRow& row : PromptRowsOf(mode))
        if (ButtonsMatch(row.When, tools)) return &row;
    return nullptr;
}

} // namespace

const char* PromptText(int number) {
    return number >= 0 && number < kPromptCount ? kPromptTexts[number] : "";
}

bool HasPromptRows(int mode) {
    return !PromptRowsOf(mode).empty();
}

TMode::TMode(int mode, int step) : TMode(mode, step, ToolState()) {}

TMode::TMode(int mode, int step, const TToolState& tools) {
    const TPromptRow* row = FindRow(mode, tools);
    if (!row) {
        PromptNumber = kDefaultPrompt;
    } else if (step >= 0 && step < kPromptSteps) {
        PromptNumber = row->Steps[step].Text;
        RubberBand = row->Steps[step].Band ? 1 : 0;
    }
    Prompt = QString::fromUtf8(PromptText(PromptNumber));
}
