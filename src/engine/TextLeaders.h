// The trailing leaders of a text ("・" and "･" filling the end of a text box): where they start,
// what comes before them, and the longest run spread over their width. The text renderer and
// the text outlines both lay a run out by them.
#pragma once

#include "platform/Cp932.h"

#include <cstddef>
#include <string_view>

namespace TextLeaders {

// Runs longer than this are cut before they are spread over the width of their leaders.
constexpr size_t kLongestSpreadRun = 1000;

// The leaders: "・" (double-byte) and "･" (single-byte).
constexpr unsigned char kLeaderLead = 0x81, kLeaderTrail = 0x45, kHalfLeader = 0xA5;

// The length of the character starting at i: 2 for a lead byte with its trail, else 1.
inline size_t CharLength(std::string_view text, size_t i) {
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

inline bool IsLeader(std::string_view text, size_t i, size_t length) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (length == 2)
        return b == kLeaderLead && static_cast<unsigned char>(text[i + 1]) == kLeaderTrail;
    return b == kHalfLeader;
}

// Characters before the trailing leaders, the bytes they take, and all characters.
struct TLeaderSplit {
    int Before = 0;
    size_t BeforeBytes = 0;
    int Characters = 0;
};

inline TLeaderSplit FindTrailingLeaders(std::string_view text) {
    TLeaderSplit split;
    bool inLeaders = false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = CharLength(text, i);
        if (IsLeader(text, i, length)) {
            if (!inLeaders) {
                split.Before = split.Characters;
                split.BeforeBytes = i;
                inLeaders = true;
            }
        } else {
            inLeaders = false;
        }
        ++split.Characters;
        i += length;
    }
    if (!inLeaders) {
        split.Before = split.Characters;
        split.BeforeBytes = text.size();
    }
    return split;
}

} // namespace TextLeaders
