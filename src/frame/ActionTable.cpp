// The table of the frame's menus, tool bars and actions, and the commands' actions placed
// among them.
#include "frame/ActionTable.h"

#include "commands/CommandList.h"

#include <string_view>

namespace {

constexpr TMenuRow kMenus[] = {
    {"File1", "ファイル(&F)"}, {"Edit1", "編集(&E)"},         {"View1", "表示(&V)"},
    {"Draw1", "作図(&A)"},     {"Edit2", "図形編集(&P)"},     {"Set1", "設定(&S)"},
    {"Tool1", "道具(&T)"},     {"MacroMenu", "コマンド(&R)"}, {"Window1", "ウィンドウ(&W)"},
    {"Help1", "ヘルプ(&H)"},
};

constexpr TToolBarRow kToolBars[] = {
    {"ToolBar0", "ファイル", TToolBarPlace::Top},
    {"ToolBar11", "線種", TToolBarPlace::Top},
    {"ToolBar1", "ファンクション", TToolBarPlace::Top},
    {"CommandToolBar1", "図1", TToolBarPlace::Left},
    {"CommandToolBar2", "図2", TToolBarPlace::Left},
    {"SubCommandToolBar", "設定", TToolBarPlace::Right},
};

constexpr unsigned C = afCheckable;
constexpr unsigned S = afStandard;
constexpr unsigned N = afSeparatorBefore;

// The frame's own actions. A command's action is not here: its row in the command list says where
// it goes among these (CommandActionRows).
// clang-format off
constexpr TActionRow kActions[] = {
    // File
    {"FileNew1", "新規作成(&N)", "Ctrl+N", "File1", "ToolBar0", 0},
    {"FileOpen1", "開く(&O)...", "Ctrl+O", "File1", "ToolBar0", 0},
    {"FileOpenAction", "もうひとつの開く(&F)...", "", "File1", "", 0},
    {"FileClose1", "閉じる(&C)", "", "File1", "", S},
    {"FileAllClose1", "すべて閉じる(&D)", "", "File1", "", 0},
    {"FileSaveAction", "上書き保存(&S)", "Ctrl+S", "File1", "ToolBar0", N},
    {"FileSaveAsAction", "名前をつけて保存(&A)...", "", "File1", "", 0},
    {"FilePropertyAction", "プロパティ(&G)", "Ctrl+G", "File1", "", 0},
    {"N119", "データ数", "", "File1", "", 0},
    // Enabled once the region export is there to save the paper as a picture.
    {"BMP1", "画像ファイルとして保存(&B)", "", "File1", "", 0},
    {"FileAllPrintAction", "複数印刷...(&R)", "", "File1", "", 0},
    {"FilePrinterSetUpAction", "プリンタの設定...(&E)", "", "File1", "", 0},
    {"FileExit1", "終了(&X)", "", "File1", "", N},
    // Edit
    // Enabled only while the active window offers an undo.
    {"UndoAction", "元に戻る(&U)", "Ctrl+Z", "Edit1", "ToolBar0", S},
    {"EditReplaceAction", "文字置換", "Ctrl+H", "Edit1", "", 0},
    // View
    {"ShowZoomAction", "範囲拡大(&Z)", "", "View1", "ToolBar0", 0},
    {"ShowDefaultlAction", "全体表示(&A)", "Home", "View1", "ToolBar0", 0},
    {"ShowZoomInAction", "拡大(&I)", "PgUp", "View1", "", 0},
    {"ShowZoomOutAction", "縮小(&O)", "PgDown", "View1", "", 0},
    {"ShowMoveToLeftAction", "左へ(&L)", "Left", "View1", "", N},
    {"ShowMoveToRightAction", "右へ(&R)", "Right", "View1", "", 0},
    {"ShowMoveToTopAction", "上へ(&U)", "Up", "View1", "", 0},
    {"ShowMoveToDownAction", "下へ(&D)", "Down", "View1", "", 0},
    {"ShowToolBarAction", "ツールバーの表示(&T)", "", "View1", "", C | N},
    {"ShowFunctionBarAction", "ファンクションバーの表示(&F)", "", "View1", "", C},
    {"ShowStatusBarAction", "ステータスバーの表示(&S)", "", "View1", "", C},
    {"FastScreenAction", "ﾃｸｽﾁｬをﾒﾓﾘに展開し表示", "", "View1", "", C},
    // Draw: the second entries of the line, text and paint commands, and the leader text
    {"AddVHLineAction", "線分＋", "", "Draw1", "CommandToolBar1", 0},
    {"AddTextTateAction", "文字↓", "", "Draw1", "", 0},
    {"AddHikiMojiAction", "引出文字", "", "Draw1", "", 0},
    {"ProcessBrushPaintAction2", "部材ﾍﾟｲﾝﾄ", "", "Draw1", "CommandToolBar2", 0},
    // Shape editing: besides the commands
    {"ProcessPasteAction", "貼付け", "", "Edit2", "", 0},
    // Settings
    {"ToolPenColorAction", "線色", "Ctrl+1", "Set1", "", 0},
    {"ToolPenKindAction", "線種", "Ctrl+2", "Set1", "", 0},
    {"ToolTemplateAction", "文字-", "Ctrl+3", "Set1", "ToolBar11", 0},
    {"ToolBrushAction", "塗り", "Ctrl+4", "Set1", "ToolBar11", 0},
    {"ToolSetGridAction", "グリッド", "", "Set1", "", N},
    {"ToolSetGridX0Y0Action", "グリッド原点", "", "Set1", "", 0},
    {"SetTimerAction", "自動保存の設定", "", "Set1", "", N},
    // The options, each item opening the dialog at its page.
    {"SetUpEditAction", "文字編集(&E)", "", "Set1", "", N},
    {"SetUpCalcAction", "計算方法(&C)", "", "Set1", "", 0},
    {"SetUpMeasureAction", "寸法線と数値型式(&S)", "", "Set1", "", 0},
    // Tool parameters (the function bar)
    {"ToolSetLengthAction", "長さ", "", "", "ToolBar1", 0},
    {"ToolSetAngleAction", "角度", "", "", "ToolBar1", C},
    {"ToolSetScaleAction", "倍率", "", "", "ToolBar1", C},
    {"ToolSetRotateAction", "回転", "", "", "ToolBar1", C},
    {"ToolSetXYAction", "移動量", "", "", "ToolBar1", 0},
    {"ToolSetXButtonAction", "Ｘ", "", "", "ToolBar1", C},
    {"ToolSetYButtonAction", "Ｙ", "", "", "ToolBar1", C},
    {"ToolSetBasePosAction", "基準点", "", "", "ToolBar1", 0},
    {"ToolSetOffsetAction", "２線間隔", "", "", "ToolBar1", 0},
    {"ToolSetMenAction", "Ｒ面取り", "", "", "ToolBar1", C},
    {"ToolSetImageRatioAction", "縦横比固定", "", "", "ToolBar1", C},
    {"ProcessRenzokuAction", "連続", "", "", "ToolBar1", C},
    {"ProcessHantenAction", "反転", "", "", "ToolBar1", C},
    {"ProcessTextBoldAction", "太字", "", "", "ToolBar1", C},
    {"ProcessTextItalicAction", "斜体", "", "", "ToolBar1", C},
    {"ProcessTextUnderAction", "下線", "", "", "ToolBar1", C},
    // The strike-out style of new texts is no switch of the frame: its action shows no button.
    {"ProcessTextStrikeAction", "取消線", "", "", "", C},
    // Tools: measuring and interrupting tools, snaps
    {"GetColorAction", "参照", "", "Tool1", "", 0},
    {"GetLengthAction", "１点ものさし", "", "Tool1", "", N},
    {"GetLengthAction2", "2点ものさし", "", "Tool1", "", 0},
    {"GetAngleAction", "１線分度器", "", "Tool1", "", 0},
    {"GetAngleAction2", "２点分度器", "", "Tool1", "", 0},
    {"GetAngleAction3", "２線分度器", "", "Tool1", "", 0},
    {"GetPointAction1", "交点", "", "Tool1", "SubCommandToolBar", N},
    {"GetPointAction3", "中心点", "", "Tool1", "SubCommandToolBar", 0},
    {"GetPointAction2", "円分割点", "", "Tool1", "SubCommandToolBar", 0},
    {"GetPointAction5", "線上点", "", "Tool1", "SubCommandToolBar", 0},
    {"GetPointAction4", "グリッド点", "", "Tool1", "SubCommandToolBar", C},
    {"CalcMenu", "電卓", "", "Tool1", "", S | N},
    // Command keys
    {"ESCAction", "戻る", "Esc", "", "ToolBar11", 0},
    {"ENTAction", "確定", "", "", "ToolBar11", 0},
    {"ProcessQuitAction", "完了", "", "", "ToolBar11", 0},
    {"ProcessReAreaAction", "前範囲", "", "", "ToolBar11", 0},
    {"ProcessAreaAddAction", "追加", "", "", "ToolBar11", 0},
    {"ProcessAreaSubAction", "除外", "", "", "ToolBar11", 0},
    // Macros
    {"ToolMacroAction", "編集...", "", "MacroMenu", "", 0},
    {"ToolOpenMacroFileAction", "実行...", "", "MacroMenu", "", 0},
    {"CalcAction", "計算", "", "MacroMenu", "", 0},
    // Windows
    {"ShowWindowNext", "次のウインドウに移動(&N)", "Ctrl+PgUp", "Window1", "", 0},
    {"ShowWindowPrevious", "前のウインドウに移動(&L)", "Ctrl+PgDown", "Window1", "", 0},
    {"WindowTileHorizontal1", "水平に並べて表示(&H)", "", "Window1", "", S | N},
    {"WindowTileVertical1", "垂直に並べて表示(&V)", "", "Window1", "", S},
    {"WindowCascade1", "重ねて表示(&C)", "", "Window1", "", S},
    {"CommandToolBar1Action", "図1", "", "Window1", "", C | S | N},
    {"CommandToolBar2Action", "図2", "", "Window1", "", C | S},
    {"SubCommandToolBarAction", "設定", "", "Window1", "", C | S},
    {"SaveToBarPosAction", "ツールバー位置の保存", "", "Window1", "", S | N},
    {"LoadFromBarPosAction", "ツールバー位置の復元", "", "Window1", "", S},
    // Help
    {"Help1Action", "目次(&C)", "", "Help1", "", 0},
    {"HelpAbout1", "バージョン情報(&A)...", "", "Help1", "", S | N},
};
// clang-format on

// The action row a command row describes.
TActionRow ActionOfCommand(const TCommandRow& row) {
    const TCommandItem& item = row.Item;
    return {row.Action, item.Caption, item.Shortcut,
            item.Menu,  item.ToolBar, item.SeparatorBefore ? unsigned(afSeparatorBefore) : 0u};
}

// Where a command's action goes among the rows placed so far: after the action its item follows,
// or first in the menu it names; after the rows placed before at the same place. -1 while the
// place is not among the rows (yet).
int PlaceOf(const std::vector<TActionRow>& rows, const std::vector<const char*>& placedAfter,
            std::string_view after) {
    const auto at = [&](size_t i) {
        return after == rows[i].Name || (after == rows[i].Menu && !after.empty());
    };
    size_t i = 0;
    while (i < rows.size() && !at(i))
        ++i;
    if (i == rows.size()) return -1;
    if (after == rows[i].Name) ++i; // after the action; a menu's first row is taken by the place
    while (i < rows.size() && placedAfter[i] && after == placedAfter[i])
        ++i;
    return int(i);
}

const std::vector<TActionRow>& ActionRowList() {
    static const std::vector<TActionRow> rows = CommandActionRows(kActions, CommandList());
    return rows;
}

} // namespace

std::vector<TActionRow> CommandActionRows(std::span<const TActionRow> frame,
                                          std::span<const TCommandRow> commands) {
    std::vector<TActionRow> rows(frame.begin(), frame.end());
    std::vector<const char*> placedAfter(rows.size(), nullptr);
    std::vector<const TCommandRow*> waiting;
    for (const TCommandRow& row : commands)
        if (row.Action && row.Item.Caption) waiting.push_back(&row);
    // A place may be another command's action: passes go on while some row finds its place.
    for (bool placed = true; placed && !waiting.empty();) {
        placed = false;
        for (auto it = waiting.begin(); it != waiting.end();) {
            const int at = PlaceOf(rows, placedAfter, (*it)->Item.After);
            if (at < 0) {
                ++it;
                continue;
            }
            rows.insert(rows.begin() + at, ActionOfCommand(**it));
            placedAfter.insert(placedAfter.begin() + at, (*it)->Item.After);
            it = waiting.erase(it);
            placed = true;
        }
    }
    for (const TCommandRow* row : waiting) // a place nowhere: the command table test reports it
        rows.push_back(ActionOfCommand(*row));
    return rows;
}

std::span<const TActionRow> FrameActionRows() {
    return ActionRowList();
}

std::span<const TMenuRow> FrameMenuRows() {
    return kMenus;
}

std::span<const TToolBarRow> FrameToolBarRows() {
    return kToolBars;
}
