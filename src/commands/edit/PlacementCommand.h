// What copy, move, stretch and cut-copy share after the range: the base point of step 3, the
// destination of step 4 and its displacement (document/Displacement), the paste of the work
// buffer as one commit of the journal, the mirrored paste, and the typed displacement of the
// frame's distance entry, which reaches the running command through InstallTypedDisplacement.
#pragma once

#include "document/Displacement.h"
#include "document/RangeCommand.h"

class TPlacementCommand : public TRangeCommand {
  public:
    // The typed displacement (mm of the drawing's scale) of the frame's distance entry.
    virtual void Displace(TCommandKit& kit, float dx, float dy) = 0;

  protected:
    using TRangeCommand::TRangeCommand;
    bool UsesTransforms() const override { return true; }

    // Step 3: the mirror (while the mirror button is down and the command has one) or the base
    // point, after which FillBuffer fills the emptied work buffer and step 4 waits for the
    // destination; step 4: Place. Every click clears the typed-displacement mark.
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    virtual void FillBuffer(TCommandKit& kit) = 0;
    virtual void Place(TCommandKit& kit, const TClick& click) = 0;
    virtual bool HasMirror() const { return true; }
    virtual void Mirror(TCommandKit& kit, const TClick& click) { (void)kit, (void)click; }

    // Step 3: the base point, free (left) or snapped (right), into (GX1, GY1) and the ghost's
    // base; the band anchored on it, the copy count 1, the range actions off. False when the
    // snap found nothing.
    bool TakeBasePoint(TCommandKit& kit, const TClick& click);
    // Step 4: the destination, free or snapped (the on-line kind takes the foot on the line),
    // into (GX2, GY2); the ghost erased. False when the snap found nothing.
    bool TakeDestination(TCommandKit& kit, const TClick& click, TFloatPoint& p);
    // The placement from the base point to p (document/Displacement).
    TPlacementValues PlacementTo(TCommandKit& kit, TFloatPoint p, bool fixedDistance,
                                 int times = 1) const;
    // The typed displacement in world millimetres, remembered in the ghost's displacement.
    TPlacementValues TypedPlacement(TCommandKit& kit, float dx, float dy) const;
    // Adds the work buffer placed by p to the drawing as a new commit (the new shapes selected);
    // stretched moves only the caught ends of lines.
    void Paste(TCommandKit& kit, const TPlacementValues& p, bool stretched = false);
    // Adds the line, arc, text and point buffers (and the polygon buffer when asked) mirrored
    // about the line through the axis's ends, as a new commit.
    void PasteMirrored(TCommandKit& kit, const TALine& axis, bool polygons);
    // Copies the selected lines, arcs, texts, points and polygons into emptied buffers (a mirror
    // leaves pictures where they are).
    static void CopyMirroredKinds(TScaleCanvas& sc);
    // The work buffer drawn in colour 15 where it lies.
    void ShowBuffer(TCommandKit& kit) const;
    // Step 4 again with its ghost, the transform actions on and the range actions off.
    static void WaitForDestination(TCommandKit& kit);
    // Step 0 after a placement: the transform and range actions off, the copy count 1, the
    // back-step on.
    static void PlacementDone(TCommandKit& kit);
    // The end of step 0's back-step: the destination step again for the same work buffer, or
    // step 0 with nothing left to take back.
    static void BackFromPlacement(TCommandKit& kit, bool placeAgain);
    // The mirror step's axis: a copy of the visible line under the click (the current layer's
    // first; a mirrored move may delete the line itself), the journal cleared for the mirror's
    // commit. Without a line within reach: a full redraw, the step-3 prompt again, the range and
    // transform actions off, and false.
    bool TakeMirrorAxis(TCommandKit& kit, const TClick& click, TALine& axis);

    TFloatPoint Base;
};

// Hands the frame's typed displacement to the running copy, move, stretch or cut-copy.
void InstallTypedDisplacement();
