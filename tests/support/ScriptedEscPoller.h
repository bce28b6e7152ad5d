// The Esc poller of the tests: "Esc after k polls". The first k polls answer false, every
// later one true (the key stays down); a negative k never presses Esc. Installed for the
// lifetime of the object.
#pragma once

#include "platform/EscPoller.h"

class TScriptedEscPoller : public TEscPoller {
  public:
    explicit TScriptedEscPoller(int escAfter = -1) : escAfter_(escAfter), installer_(*this) {}

    bool EscPressed() override {
        ++polls_;
        return escAfter_ >= 0 && polls_ > escAfter_;
    }
    // Starts a new script and a new count.
    void EscAfter(int polls) {
        escAfter_ = polls;
        polls_ = 0;
    }
    int Polls() const { return polls_; }

  private:
    int escAfter_;
    int polls_ = 0;
    TEscPollerInstaller installer_;
};
