// The table of the frame's menus, tool bars and actions.
#include "frame/ActionTable.h"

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
    {"FileSaveZukeiAction", "図形保存", "", "File1", "", 0},
    {"FilePropertyAction", "プロパティ(&G)", "Ctrl+G", "File1", "", 0},
    {"N119", "データ数", "", "File1", "", 0},
    // Enabled once the region export is there to save the paper as a picture.
    {"BMP1", "画像ファイルとして保存(&B)", "", "File1", "", 0},
    {"FilePrintAction", "印刷...(&P)", "Ctrl+P", "File1", "ToolBar0", N},
    {"FileAllPrintAction", "複数印刷...(&R)", "", "File1", "", 0},
    {"FilePrinterSetUpAction", "プリンタの設定...(&E)", "", "File1", "", 0},
    {"FileExit1", "終了(&X)", "", "File1", "", N},
    // Edit
    // Enabled only while the active window offers an undo.
    {"UndoAction", "元に戻る(&U)", "Ctrl+Z", "Edit1", "ToolBar0", S},
    {"EditCopy1", "画像コピー", "", "Edit1", "", N},
    {"EditPaste1", "貼付け", "", "Edit1", "", 0},
    {"EditCopyTextAction", "文字コピー", "", "Edit1", "", 0},
    {"EditPasteTextAction", "文字貼付け", "", "Edit1", "", 0},
    {"EditReplaceAction", "文字置換", "Ctrl+H", "Edit1", "", 0},
    {"ProcessCopy2Action", "データコピー", "", "Edit1", "", 0},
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
    // Draw
    {"AddLineAction", "線分／", "", "Draw1", "CommandToolBar1", 0},
    {"AddVHLineAction", "線分＋", "", "Draw1", "CommandToolBar1", 0},
    {"AddCLineAction", "線分－・－", "", "Draw1", "CommandToolBar1", 0},
    {"AddPolyLineAction", "連線", "", "Draw1", "", 0},
    {"AddMenPolyLineAction", "前Ｒ連線", "", "Draw1", "", 0},
    {"AddMenPolyLineAction2", "後Ｒ連線", "", "Draw1", "", 0},
    {"AddRectangleAction", "四角", "", "Draw1", "CommandToolBar1", 0},
    {"AddDoubleLineAction", "２線", "", "Draw1", "CommandToolBar1", 0},
    {"AddOffsetLineAction", "複線", "", "Draw1", "CommandToolBar1", 0},
    {"AddCircleAction", "中心円", "", "Draw1", "CommandToolBar1", N},
    {"AddArcAction", "中心円弧", "", "Draw1", "CommandToolBar1", 0},
    {"AddCircleAction2", "２点円", "", "Draw1", "CommandToolBar1", 0},
    {"AddArcAction2", "３点円弧", "", "Draw1", "CommandToolBar1", 0},
    {"AddPointAction", "実点", "", "Draw1", "", 0},
    {"AddArrowAction", "線端矢", "", "Draw1", "", 0},
    {"AddTextAction", "文字→", "", "Draw1", "CommandToolBar1", N},
    {"AddTextTateAction", "文字↓", "", "Draw1", "", 0},
    {"AddOutLineTextAction", "文字輪郭線", "", "Draw1", "CommandToolBar1", 0},
    {"AddHikiMojiAction", "引出文字", "", "Draw1", "", 0},
    {"AddSunpouAction", "寸法線", "", "Draw1", "", 0},
    {"AddShapeAction", "図形", "", "Draw1", "CommandToolBar2", N},
    {"AddImageAction", "画像", "", "Draw1", "CommandToolBar1", 0},
    {"ProcessHachiAction", "点ハッチ", "", "Draw1", "", N},
    {"ProcessHachi2Action", "ハッチ", "", "Draw1", "", 0},
    {"ProcessSenHenkeiAction", "線変形", "", "Draw1", "", 0},
    {"AddTakakuAction", "ﾎﾟﾘｺﾞﾝ", "", "Draw1", "CommandToolBar1", N},
    {"AddPolygonAction", "点ﾎﾟﾘｺﾞﾝ", "", "Draw1", "", 0},
    {"AddPolygonAction2", "線ﾎﾟﾘｺﾞﾝ", "", "Draw1", "", 0},
    {"AddPolygonBoxAction", "矩形ﾎﾟﾘｺﾞﾝ", "", "Draw1", "CommandToolBar1", 0},
    {"AddPolygonCircleAction", "円ﾎﾟﾘｺﾞﾝ", "", "Draw1", "CommandToolBar1", 0},
    {"AddPolygonArcAction", "楕円ﾎﾟﾘｺﾞﾝ", "", "Draw1", "", 0},
    {"ProcessBrushPaintAction", "ペイント", "", "Draw1", "CommandToolBar2", 0},
    {"ProcessBrushPaintAction2", "部材ﾍﾟｲﾝﾄ", "", "Draw1", "CommandToolBar2", 0},
    {"ProcessBrushBMPPaintAction", "模様貼付", "", "Draw1", "CommandToolBar2", 0},
    {"ProcessBrushBMPPaintAction2", "部材貼付", "", "Draw1", "CommandToolBar2", 0},
    {"ProcessPolyEditAction", "ﾎﾟﾘｺﾞﾝ編集", "", "Draw1", "CommandToolBar1", 0},
    {"ProcessPolyCutAction", "ﾎﾟﾘｺﾞﾝ分割", "", "Draw1", "CommandToolBar1", 0},
    {"ProcessPolyJoinAction", "ﾎﾟﾘｺﾞﾝ結合", "", "Draw1", "CommandToolBar1", 0},
    {"ProcessP2LAction", "ﾎﾟﾘｺﾞﾝ分解", "", "Draw1", "", 0},
    // Shape editing
    {"ProcessMoveAction", "移動", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessCopyAction", "複写", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessParameAction", "変形□", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessChangeAction", "変更", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessCutCopyAction", "切取複写", "", "Edit2", "", 0},
    {"ProcessKillAction", "消去", "", "Edit2", "CommandToolBar2", N},
    {"ProcessKillAreaAction", "切取消去", "", "Edit2", "", 0},
    {"ProcessDeleteAction", "図消去", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessDelAreaAction", "部分消去", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessElasticAction", "線伸縮", "", "Edit2", "CommandToolBar2", N},
    {"ProcessVTrimAction", "Ｖﾄﾘﾑ", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessMentoriAction", "面取り", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessHourakuAction", "接続", "", "Edit2", "", 0},
    {"ProcessTextEditAction", "文編集", "", "Edit2", "CommandToolBar1", N},
    {"ProcessPropertyAction", "属性", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessPropertyChangeAction", "色種変更", "", "Edit2", "CommandToolBar2", 0},
    {"ProcessSetNameAction", "名前", "", "Edit2", "", 0},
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
    {"ProcessTextStrikeAction", "取消線", "", "", "ToolBar1", C},
    // Tools: measuring and interrupting tools, snaps
    {"GetColorAction", "参照", "", "Tool1", "", 0},
    {"GetLengthAction", "１点ものさし", "", "Tool1", "", N},
    {"GetLengthAction2", "2点ものさし", "", "Tool1", "", 0},
    {"GetAngleAction", "１線分度器", "", "Tool1", "", 0},
    {"GetAngleAction2", "２点分度器", "", "Tool1", "", 0},
    {"GetAngleAction3", "２線分度器", "", "Tool1", "", 0},
    {"GetAreaAction", "面積", "", "Tool1", "", N},
    {"GetSumLengthAction", "周長", "", "Tool1", "", 0},
    {"GetSumTextAction", "数値文字集計", "", "Tool1", "", 0},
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

} // namespace

std::span<const TActionRow> FrameActionRows() {
    return kActions;
}

std::span<const TMenuRow> FrameMenuRows() {
    return kMenus;
}

std::span<const TToolBarRow> FrameToolBarRows() {
    return kToolBars;
}
