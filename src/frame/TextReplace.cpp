// The text replacement loop.
#include "frame/TextReplace.h"

#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"

namespace {

// Goes through the drawing's texts by number, from 1 up to and including the count, and takes each
// wanted one through erasing, replacing in a copy of its body, storing and repainting.
constexpr int kSelectedTextColor = 15;

bool Wanted(const TAText& text, bool selectedOnly) {
    return text.Show == 1 && (!selectedOnly || (text.Flags & kSelectedFlag) != 0);
}

} // namespace

bool ReplaceInTexts(TScaleCanvas& sc, const TTextReplace& replace) {
    const int count = sc.GetTextCount();
    if (count <= 0) return false;
    for (int i = 1; i <= count; ++i) {
        TAText* text = sc.GetText(i);
        if (!text || !Wanted(*text, replace.SelectedOnly)) continue;
        // Comes before the body changes, while the text still holds the content that was painted.
        sc.RedrawText(text, -1);
        std::string body = text->TEXT;
        Cp932ReplaceAll(body, replace.Search, replace.Replacement, !replace.CaseSensitive);
        if (sc.SetTextBody(text, body) == 0)
            sc.RedrawText(text, replace.SelectedOnly ? kSelectedTextColor : text->COLOR);
        sc.Modified = true;
    }
    return true;
}
