// A gate the band threads of the banded redraws stop at before each block they draw, until the
// test opens it (see ThreadGate.h): a wait for the bands is seen to end without them.
#pragma once

#include "platform/BandedCanvas.h"
#include "support/ThreadGate.h"

class TBandGate : public TThreadGate {
  public:
    TBandGate() {
        SetBandHook([pass = Pass()] { pass("block"); });
    }
    ~TBandGate() {
        Open();
        SetBandHook({});
    }
};
