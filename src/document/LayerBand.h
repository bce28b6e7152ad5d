// The group and layer band of a document window as a plain object: which of the 16 groups and of
// the current group's 16 layers are hidden, shown, or shown and searchable, which are written
// to, the current group's scale and name, the current layer's name, the paper size and the
// exclusive mode. The canvas's layer tables are the truth; the band keeps its buttons' states
// and the captions the window shows, and applies every change to the shapes' flags. The window's
// bar of buttons (built above this layer) shows it and hands presses to it.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>

class TScaleCanvas;

// States of a group or layer button.
enum TLayerButtonState : int {
    lbHidden = 0,
    lbShown = 1,      // shown, not searchable
    lbSearchable = 2, // shown and searchable ("read")
    lbWrite = 10,     // the write group or layer
};

// A press as a button's own handling leaves it: a left press advances 0 -> 1 -> 2 -> 0 (the write
// state stays), a right press makes it the write state.
int PressedButtonState(int state, bool right);

// The caption of a group scale: "1/100", or "2/1" below 1.
QString GroupScaleCaption(const TScaleCanvas& sc, int group);

class TLayerBand {
  public:
    explicit TLayerBand(TScaleCanvas& canvas);

    TScaleCanvas& SC;
    std::array<int, 16> GroupButtons{}; // states of G0..G15
    std::array<int, 16> LayerButtons{}; // states of L0..L15
    std::array<bool, 16> GroupMarked{}; // the group holds shapes (caption magenta)
    std::array<bool, 16> LayerMarked{}; // the layer holds shapes
    int GAllTag = 0, LAllTag = 0;       // cycle counters of the all-buttons
    bool ExclusiveLayerMode = false;
    QString ScaleText, GroupText, LayarText, SheetSizeText, PageCaption = "A";
    QString GroupHint, LayerHint;

    // A full redraw of the window; the group-name and layer-name dialogs (by group or layer);
    // set by the window.
    std::function<void()> RedrawAll;
    std::function<void(int group)> EditGroupNames;
    std::function<void(int layer)> EditLayerNames;
    // Told after RefreshAll, so that the bar shows a drawing read or a window activated.
    std::function<void()> Changed;

    // The marks of the groups (of a group's layers) that hold shapes, from a walk over the
    // drawing, or from the layers found occupied by the caller's walk.
    void RefreshGroupButtons();
    void RefreshGroupButtons(const std::array<bool, 256>& occupied);
    void RefreshLayerButtons(int group);
    void RefreshLayerButtons(int group, const std::array<bool, 256>& occupied);
    // Groups, layers, scale, names, paper and mode as the tables say; after a drawing was read
    // and when the window is activated.
    void RefreshAll();
    void ShowGroupScale(int group);
    void ShowGroupName(int group);
    void ShowLayerName(int layer);
    void ShowSheetSize();
    void SelectGroup(int n);
    void SelectLayer(int n);
    // Stores a group's scale and rescales its layers from the current scale.
    void SetGroupScale(int group, double value);
    // The current group's (layer's) name, cut to its slot without splitting a character (CP932).
    void SetGroupName(const std::string& text);
    void SetLayerName(const std::string& text);

    // --- The band's controls -------------------------------------------------------------------
    // A press on G<group> or L<layer in group>: button 0 left, 1 right. The button's state has
    // not been advanced yet; the press does it.
    void GroupMouseDown(int group, int button);
    void LayerMouseDown(int layer, int button);
    void GAllMouseDown();
    void LAllMouseDown();
    void ScaleTextClick();
    void GroupTextClick(int editWidth);
    void LayarTextClick(int editWidth);
    void SheetSizeTextClick();
    void PageChangeButtonClick();
    void SetExclusiveLayerMode(bool on);

  private:
    int StateOf(int show, int search) const;
    void ApplyLayer(int layer, int show, int search);
    void ApplyGroupLayers(int group, bool searchable);
    void ShowOnlyCurrentLayer();
    bool Redraw() const;
};

// Texts of the band.
QString ScaleRefusedMessage(); // "縮尺は０以下を指定できません。"
