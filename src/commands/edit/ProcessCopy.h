// Copy (mode 5) and move (mode 6): a range, a base point and a destination; the selection is
// pasted there, turned, scaled, locked to an axis or moved by a fixed distance as the tools say,
// again at every click while continuous placing is on, or mirrored about a picked line, or moved
// by a typed displacement. Copy keeps the source shapes; move takes them away. Every placement is
// one commit of the journal, which the back-steps take back.
#pragma once

#include "commands/edit/PlacementCommand.h"

#include <unordered_set>
#include <vector>

class TProcessCopy : public TPlacementCommand {
  public:
    void Back(TCommandKit& kit) override;
    void Displace(TCommandKit& kit, float dx, float dy) override;

  protected:
    void FillBuffer(TCommandKit& kit) override;
    void Place(TCommandKit& kit, const TClick& click) override;
    void Mirror(TCommandKit& kit, const TClick& click) override;

  private:
    // The source shapes, the selection the work buffer was filled from. A placement selects its
    // copies instead, so that the previous range takes them; a back-step that takes the copies
    // away gives the selection back to the sources, and the next base point copies them again.
    void RememberSources(const TScaleCanvas& sc);
    void SelectSources(TScaleCanvas& sc) const;
    std::unordered_set<const void*> sources_; // observers, matched against the drawing's lists

    bool lastWithoutRepeat_ = false; // the last placement was a mirror or a typed one
};

class TProcessMove : public TPlacementCommand {
  public:
    void Back(TCommandKit& kit) override;
    void Displace(TCommandKit& kit, float dx, float dy) override;

  protected:
    void FillBuffer(TCommandKit& kit) override;
    void Place(TCommandKit& kit, const TClick& click) override;
    void Mirror(TCommandKit& kit, const TClick& click) override;

  private:
    // Takes the shapes where they are now away: the last placement, or the source shapes.
    void LiftShapes(TCommandKit& kit);
    // Puts the shapes back at the placement before the last one, or where they came from.
    void PutBack(TCommandKit& kit);
    // The placements of the running run (a continuous move has several), newest last.
    std::vector<TPlacementValues> placed_;
    bool lastWithoutRepeat_ = false;
};
