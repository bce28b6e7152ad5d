// Picture placement (mode 27) and figure insertion (mode 26): at step 0 a left click chooses a
// file in the file browser, which opens in the window's last picture or figure folder, and loads
// it into the work buffer; at step 1 every click pastes the buffer at the point (left free,
// right snapped), turned and scaled by the tool state, a figure also over the current group's
// scale. With continuous placement on the command stays at step 1. Each paste is one commit of
// the journal, so a back-step takes back exactly the copy placed last.
//
// A picture is one placed picture at its natural size in millimetres, its first corner on the
// clicked point, reaching right and down. A figure is a JW_CAD figure (".jwk") or a shapes file
// read from a native drawing (".KST", ".abl"); a file neither reader takes leaves the command at
// step 0 with empty work buffers.
#pragma once

#include "document/Command.h"

class TPlaceFileShape : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;

  protected:
    // Shows the browser and loads the chosen file into the work buffer; true when it holds it.
    virtual bool OpenFile(TCommandKit& kit) = 0;
    // The factor the scale tool is divided by: the group scale for figures, 1 for pictures.
    virtual float PasteDivisor(const TCommandKit& kit) const = 0;
    // The right click at step 0.
    virtual void RightAtStart(TCommandKit& kit, const TClick& click) { (void)kit, (void)click; }

  private:
    void Choose(TCommandKit& kit, const TClick& click);
    void Place(TCommandKit& kit, const TClick& click);
};

class TAddImage : public TPlaceFileShape {
  public:
    void Back(TCommandKit& kit) override;
    // The chosen picture as the one placed picture of the work buffer; false for a cancelled
    // choice or a picture of unknown size.
    bool OpenImageFile(TCommandKit& kit);

  protected:
    bool OpenFile(TCommandKit& kit) override { return OpenImageFile(kit); }
    float PasteDivisor(const TCommandKit&) const override { return 1; }
    // Opens the attribute editor on the shape under the click.
    void RightAtStart(TCommandKit& kit, const TClick& click) override;
};

class TAddShape : public TPlaceFileShape {
  public:
    void Back(TCommandKit& kit) override;
    // The chosen figure read into the work buffer; false for a cancelled choice, another file
    // type or a file its reader refused (the buffers are then empty).
    bool OpenShapeFile(TCommandKit& kit);

  protected:
    bool OpenFile(TCommandKit& kit) override { return OpenShapeFile(kit); }
    float PasteDivisor(const TCommandKit& kit) const override;
};
