// The range-editing step protocol, once for every command that works on a range of shapes (copy,
// move, stretch, cut-copy, and the attribute, naming, erase and range-copy commands):
//
//   step 0  first corner of the range (the click itself, either button)
//   step 1  second corner: the shapes are selected by the command's rule, shown highlighted;
//           left goes on to step 2, right straight to step 3
//   step 2  single picks toggle shapes in or out (left: point, line, arc; right: text, picture,
//           polygon); Enter (Confirm) closes the range at step 3
//   step 3+ the command's own steps (ClickAfterRange)
//
// Previous range (ReArea, step 0) takes the shapes still selected as the range and goes on at
// step 2. BackInRange is the back-step of steps 1 to 3, the same for every range command. A
// command derives from TRangeCommand, says its rule in the constructor, and writes only what
// follows the range; its row carries `.EnterStep = 2, .Enter = TEnterAction::Confirm`.
#pragma once

#include "document/Command.h"
#include "engine/FloatRect.h"

// How step 1 selects.
enum class TRangeRule : unsigned char {
    Filter,   // the frame's range filter (Area0 .. Area10)
    Inside,   // wholly inside, whatever the filter; a line with one end inside gets it caught
    Crossing, // lines not wholly beyond one side with both ends caught, other kinds inside
    Polygons, // searchable polygons with every vertex inside, no other kind
    Texts,    // searchable texts wholly inside, no other kind
};

// Where the range starts.
enum class TRangeStart : unsigned char {
    AtStep0,      // first corner at step 0, picks at step 2
    AfterOwnStep, // the command's own step 0, corners at steps 1 and 2, no picks
};

class TRangeCommand : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) final;
    // Enter at step 2: the range is closed, step 3, the transform actions on.
    void Confirm(TCommandKit& kit) override;
    // Previous range at step 0: the shapes still selected become the range (step 2).
    void ReArea(TCommandKit& kit) override;

  protected:
    explicit TRangeCommand(TRangeRule rule = TRangeRule::Filter,
                           TRangeStart start = TRangeStart::AtStep0)
        : rule_(rule), start_(start) {}

    // A click at step 0 of a command whose range starts after its own step.
    virtual void ClickBeforeRange(TCommandKit& kit, const TClick& click) { (void)kit, (void)click; }
    // The corners of step 1 (or 2) have given Range; nothing is selected by it yet.
    virtual void RangeTaken(TCommandKit& kit) { (void)kit; }
    // A click at step 3 or later.
    virtual void ClickAfterRange(TCommandKit& kit, const TClick& click) = 0;
    // Draws the selection after step 1 and previous range: colour 15 in the shapes' own line
    // types. Commands that work on caught ends show those too.
    virtual void ShowSelection(TCommandKit& kit);
    // Whether a right-button pick at step 2 reaches polygons, a left-button one points.
    virtual bool PicksPolygons() const { return true; }
    virtual bool PicksPoints() const { return true; }
    // A single pick at step 2: toggles the shape under the click (see PicksPolygons).
    virtual void PickSingle(TCommandKit& kit, const TClick& click);
    // The right button has closed the range at step 1 (the command is at step 3 now).
    virtual void RangeClosed(TCommandKit& kit) { (void)kit; }
    // Whether the command places what the range holds with the frame's transforms (scale,
    // rotation, distance, continuous placing), which the range then switches on and off.
    virtual bool UsesTransforms() const { return false; }

    // The back-step of steps 1 to 3: back to step 0 with nothing selected (1, 2), or from the
    // closed range back to the picks (3). False at any other step. After an own step: step 1
    // goes back to step 0 with nothing selected, steps 2 and 3 to the first corner again.
    bool BackInRange(TCommandKit& kit);
    // The transform actions on or off, for a command that uses them.
    void EnableTransforms(TCommandKit& kit, bool enabled) const;

    // The range of the last step 1, world millimetres, X1 <= X2 and Y1 <= Y2.
    TFloatRect Range;

  private:
    void TakeFirstCorner(TCommandKit& kit, const TClick& click);
    void TakeSecondCorner(TCommandKit& kit, const TClick& click);
    void SelectRange(TCommandKit& kit);

    // The step of the first corner: 0, or 1 after the command's own step.
    int FirstCornerStep() const { return start_ == TRangeStart::AtStep0 ? 0 : 1; }

    TRangeRule rule_;
    TRangeStart start_;
};

// The highlight colour of selected shapes and of the ghost.
inline constexpr int kRangeHighlightColor = 15;
