// Placing a figure held in the work buffer, as often as wanted, with the frame's rotation, scale
// and continuous settings: step 0 fills the buffer, step 1 places it. Each placement is one
// commit of the journal, so Esc takes back exactly the last one.
//
// - TEditPaste (mode 53, "貼付け"): the left button reads the newest slot of the local figure
//   clipboard, the right the previous one. The figure holds real-world millimetres and is
//   divided by the current scale; with Shift its shapes keep the layers they were copied from,
//   otherwise they go to the current layer.
// - TAddJwInport (mode 88): a JW_CAD drawing chosen in the file browser, read into the work
//   buffer in paper millimetres and placed on the current layer. A browser closed without a
//   choice stays at step 0.
#pragma once

#include "commands/edit/FigureClipboard.h"
#include "document/Command.h"

// Pastes the work buffer with its base at the point, turned and scaled by the frame's tools and
// divided by divisor, as one commit of the journal; onOwnLayers keeps the shapes' own layers,
// otherwise they go to the current layer. Figure and picture placement share it.
void PlaceBufferAt(TCommandKit& kit, TFloatPoint p, float divisor, bool onOwnLayers);

class TFigurePlacement : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  protected:
    // Step 0: fills the emptied work buffer; false when there is nothing to place.
    virtual bool ReadFigure(TCommandKit& kit, const TClick& click) = 0;
    // The divisor of the placement's factors (the figure's real lengths to paper lengths).
    virtual float FactorDivisor(const TCommandKit& kit) const = 0;
    // Whether a Shift click keeps the shapes' own layers.
    virtual bool KeepsLayers() const { return false; }

  private:
    void Place(TCommandKit& kit, const TClick& click);
};

class TEditPaste : public TFigurePlacement {
  protected:
    bool ReadFigure(TCommandKit& kit, const TClick& click) override;
    float FactorDivisor(const TCommandKit& kit) const override;
    bool KeepsLayers() const override { return true; }

  private:
    TShapesBase base_ = kNoShapesBase;
};

class TAddJwInport : public TFigurePlacement {
  protected:
    bool ReadFigure(TCommandKit& kit, const TClick& click) override;
    float FactorDivisor(const TCommandKit& kit) const override;
};
