// A gate the picture decodes of the pool stop at, on their worker threads, until the test opens
// it (see ThreadGate.h): each arrives with its path.
#pragma once

#include "platform/PictureDecodes.h"
#include "support/ThreadGate.h"

#include <string>

class TDecodeGate : public TThreadGate {
  public:
    TDecodeGate() { SetPictureDecodeHook(Pass()); }
    ~TDecodeGate() {
        Open();
        SetPictureDecodeHook({});
    }

    // Waits until a decode of a path ending in `name` has come to the gate, at most kHoldLimit;
    // answers whether it came.
    bool WaitFor(const std::string& name) const {
        return TThreadGate::WaitFor([&](const std::vector<std::string>& arrived) {
            for (const std::string& path : arrived)
                if (path.ends_with(name)) return true;
            return false;
        });
    }
};
