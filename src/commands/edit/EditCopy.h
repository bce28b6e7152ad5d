// Picture copy (mode 52): a range of the drawing goes to the clipboard as a picture of the size
// the user types (an SVG with its PNG, or a bitmap alone, by the frame's picture kind), then the
// shapes lying wholly inside are captured with a base point into the local figure clipboard. It
// interrupts the running command, which comes back after the base point.
#pragma once

#include "document/Command.h"

class TEditCopy : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void TakeFirstCorner(TCommandKit& kit, TFloatPoint corner);
    void TakeSecondCorner(TCommandKit& kit, TFloatPoint corner, int button);
    // The size bar and the copy; false when the size was cancelled or refused.
    bool CopyPicture(TCommandKit& kit, int button);
    void TakeBasePoint(TCommandKit& kit, TFloatPoint base);
};

// The width and height typed into the size bar, in that order ("100,50"); the message that
// refuses them, empty when both are above 0.
struct TTypedPictureSize {
    double Width = 0, Height = 0;
    QString Refusal;
};
TTypedPictureSize ParsePictureSize(const QString& typed);
