// The frame's controls that the command logic writes (enables, captions, checks, presses) or that
// the forms look up by name: one constant per control, whose identifier is the control's object
// name, so that a misspelt control is a compile error instead of a state no widget shows or an
// action not found. The document engine, the commands and the frame write control states and find
// actions only through a TControlName; a name a table holds (a dispatch row's action, a
// command-bar button of the command list) is wrapped explicitly or looked up with the frame's
// ActionNamed where the table is read, and the frame's tests check those names against the
// widgets and actions.
#pragma once

#include <string_view>

class TControlName {
  public:
    explicit constexpr TControlName(const char* name) : name_(name) {}
    constexpr const char* Name() const { return name_; }
    constexpr operator std::string_view() const { return name_; }

  private:
    const char* name_;
};

// The identifier and the object name are spelt once.
// clang-format off
#define KS_CONTROL(name) inline constexpr TControlName name{#name}
// clang-format on

namespace Control {
// Tool actions and their buttons (the tool bar "設定").
KS_CONTROL(ToolSetLengthAction);
KS_CONTROL(ToolSetAngleAction);
KS_CONTROL(ToolSetScaleAction);
KS_CONTROL(ToolSetRotateAction);
KS_CONTROL(ToolSetXButtonAction);
KS_CONTROL(ToolSetYButtonAction);
KS_CONTROL(ToolSetXYAction);
KS_CONTROL(ToolSetBasePosAction);
KS_CONTROL(ToolSetGridAction);
KS_CONTROL(ToolSetOffsetAction);
KS_CONTROL(ToolSetImageRatioAction);
KS_CONTROL(ProcessHantenAction);
KS_CONTROL(ProcessRenzokuAction);
KS_CONTROL(SetRotate90Button);
KS_CONTROL(SetMojiBasePosButton);
// Step actions.
KS_CONTROL(ProcessQuitAction);
KS_CONTROL(ReAreaButton);
KS_CONTROL(ENTButton);
KS_CONTROL(ESCAction);
KS_CONTROL(ENTAction);
KS_CONTROL(ProcessReAreaAction);
KS_CONTROL(UndoAction);
// The range tools and the range filter.
KS_CONTROL(ProcessAreaAddAction);
KS_CONTROL(ProcessAreaSubAction);
KS_CONTROL(AreaToolButton);
KS_CONTROL(AreaSelectMenu);
// The measuring tools and the snap kinds.
KS_CONTROL(GetColorAction);
KS_CONTROL(GetAngleAction);
KS_CONTROL(GetAngleAction2);
KS_CONTROL(GetLengthAction);
KS_CONTROL(GetLengthAction2);
KS_CONTROL(GetPointAction1);
KS_CONTROL(GetPointAction2);
KS_CONTROL(GetPointAction3);
KS_CONTROL(GetPointAction4);
KS_CONTROL(GetPointAction5);
// Labels: the running command's name and the arrow style.
KS_CONTROL(NowCommandText);
KS_CONTROL(Label1);
// Command-bar buttons a dispatch presses itself (the others come from the command list).
KS_CONTROL(ComVHLButton);
KS_CONTROL(ComPrnButton);
KS_CONTROL(ComCopy2Button);
KS_CONTROL(ComPaste2Button);
// Actions the forms look up to enable, check or place a widget beside.
KS_CONTROL(FileNew1);
KS_CONTROL(FileOpen1);
KS_CONTROL(FileOpenAction);
KS_CONTROL(FileClose1);
KS_CONTROL(FileExit1);
KS_CONTROL(FilePrinterSetUpAction);
KS_CONTROL(Help1Action);
KS_CONTROL(HelpAbout1);
KS_CONTROL(CalcMenu);
KS_CONTROL(WindowTileHorizontal1);
KS_CONTROL(WindowTileVertical1);
KS_CONTROL(WindowCascade1);
KS_CONTROL(ShowWindowNext);
KS_CONTROL(ShowWindowPrevious);
KS_CONTROL(ShowZoomInAction);
KS_CONTROL(ShowZoomOutAction);
KS_CONTROL(FastScreenAction);
KS_CONTROL(ToolTemplateAction);
KS_CONTROL(ToolBrushAction);
KS_CONTROL(ToolMacroAction);
} // namespace Control

#undef KS_CONTROL
