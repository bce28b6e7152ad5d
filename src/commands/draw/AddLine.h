// The line command (mode 16: a line between two clicks) and the centre-line command (mode 18: the
// first click is the middle, the second one end). A commit adds the arrowheads of the frame's
// arrow style and the line; the back-step after a commit takes back exactly what it added and
// waits for a new second point, at the second point it drops the first one.
#pragma once

#include "document/Command.h"

class TAddLine : public TCommand {
  public:
    TAddLine() = default;
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  protected:
    explicit TAddLine(bool centre) : centre_(centre) {}

  private:
    void TakeFirstPoint(TCommandKit& kit, const TClick& click);
    void TakeSecondPoint(TCommandKit& kit, const TClick& click);
    bool centre_ = false;
};

class TAddCLine : public TAddLine {
  public:
    TAddCLine() : TAddLine(true) {}
};
