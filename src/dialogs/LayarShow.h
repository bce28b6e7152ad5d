// TLayarForm: a drawing split by layer or by group into a 4 x 4 grid of small previews, each
// with an editable name above it. Layer mode shows the 16 layers of one group with their names
// (8 bytes each); group mode shows the 16 groups, each with all its layers, with the group names
// (16 bytes each). The dialog copies the shapes into its own canvases and never changes the
// drawing; ShowLayarForm stores the names after OK.
//
// Results: 6 after OK (or Enter), 2 after Close, Esc or the close box.
#pragma once

#include "dialogs/ModalDialog.h"

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TPreviewGrid;
class TScaleCanvas;

class TLayarForm : public TModalDialog {
  public:
    // index: in layer mode a layer whose group is shown; groupMode: 0 layer mode, else groups.
    TLayarForm(int index, TScaleCanvas* canvas, unsigned char groupMode);
    ~TLayarForm() override;

    TScaleCanvas* Canvas = nullptr; // not owned
    int Index = 0;
    unsigned char GroupMode = 0;
    // The 16 names as edited (CP932), taken from the fields when the dialog closes.
    std::array<std::string, 16> Names;

    // One name into the document's table: cut to 8 (16) bytes, never inside a double-byte
    // character, the rest of the slot zero. True when the stored name differs from the old one.
    bool StoreLayarName(int layer, const std::string& text);
    bool StoreGroupName(int group, const std::string& text);
    // One name from the document's table: the slot's bytes up to the first zero.
    std::string GetLayarName(int layer) const;
    std::string GetGroupName(int group) const;
    // The names, the caption and the 16 previews from the drawing.
    void FillPreviews();
    // The cells laid out for the grid's width and every preview's view set from the drawing's.
    void LayOut();

    TPreviewGrid* Grid = nullptr;
    std::array<QLineEdit*, 16> NameEdits{};
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    // The name of the layer (group) the form was opened for: the one the user means to rename.
    QWidget* FieldFocusedFirst() override;

  private:
    // The first layer (layer mode) or 0, and the layer number's divisor of the mode.
    int Base() const;
    int Divisor() const;
    bool shown_ = false;
};

// Shows the dialog over the drawing; after OK the 16 names go into the drawing (layer mode: the
// layers of `index`'s group, group mode: the groups), and a changed name marks it modified.
// True after OK.
bool ShowLayarForm(TScaleCanvas& canvas, int index, bool groupMode);
