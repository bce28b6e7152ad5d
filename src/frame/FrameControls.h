// The frame's actions and buttons as plain state: enabled, shown, pressed, checked, caption and
// hint, by the control's name. The command dispatch, the step routing and the tool toggles write
// it; the frame window shows it on the QAction or tool button of the same name. The values that
// commands read (locks, toggles, snap kind ...) are not here but in the tool state.
#pragma once

#include "document/ControlNames.h"

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>

struct TControlState {
    bool Enabled = true;
    bool Visible = true;
    bool Down = false;    // tool buttons outside the tool state (the command-bar buttons)
    bool Checked = false; // actions outside the tool state
    QString Caption;
    QString Hint;
};

// A caption as a label shows it: without the accelerator markup of menus and buttons ("印刷...(&P)"
// gives "印刷...", "&&" one "&").
QString LabelText(const QString& caption);

class TFrameControls {
  public:
    // The state of a control; a name not seen yet gets a default state.
    TControlState& operator[](std::string_view name);
    // The state of a control, or nullptr when no one has written it.
    const TControlState* Find(std::string_view name) const;

    // The writers take a control's constant (document/ControlNames.h), or a table's name wrapped
    // in TControlName where the table is read.
    void SetEnabled(TControlName name, bool enabled) { (*this)[name].Enabled = enabled; }
    void SetVisible(TControlName name, bool visible) { (*this)[name].Visible = visible; }
    void SetDown(TControlName name, bool down) { (*this)[name].Down = down; }
    void SetChecked(TControlName name, bool checked) { (*this)[name].Checked = checked; }
    void SetCaption(TControlName name, const QString& caption) { (*this)[name].Caption = caption; }
    void SetHint(TControlName name, const QString& hint) { (*this)[name].Hint = hint; }

    // Visits every control in name order.
    void ForEach(const std::function<void(const std::string& name, TControlState& state)>& f);

  private:
    std::map<std::string, TControlState, std::less<>> states_;
};
