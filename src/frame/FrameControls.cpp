// The frame's control states by name.
#include "frame/FrameControls.h"

#include <QRegularExpression>

// Turns captions into plain label text and keeps the control states in a map by name, where
// operator[] creates a missing entry and Find does not.
QString LabelText(const QString& caption) {
    // Takes out "(&P)" whole; "[^&]" leaves "(&&)" to the loop, which makes it "(&)".
    static const QRegularExpression accelerator(QStringLiteral("\\(&[^&]\\)"));
    QString text = caption;
    text.remove(accelerator);
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            label += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            label += u'&';
            ++i;
        }
    }
    return label;
}

TControlState& TFrameControls::operator[](std::string_view name) {
    auto it = states_.find(name);
    // Map entries do not move when others are added, so a returned reference stays valid.
    if (it == states_.end()) it = states_.emplace(std::string(name), TControlState{}).first;
    return it->second;
}

const TControlState* TFrameControls::Find(std::string_view name) const {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

void TFrameControls::ForEach(
    const std::function<void(const std::string& name, TControlState& state)>& f) {
    for (auto& [name, state] : states_)
        f(name, state);
}
