// The text replacement over one drawing: every visible text (or only the selected ones) gets
// its content with the search text replaced and is painted again at once. The undo snapshot and
// the remembered texts are the caller's.
#pragma once

#include <string>

class TScaleCanvas;

struct TTextReplace {
    std::string Search; // CP932, not empty
    std::string Replacement;
    bool CaseSensitive = true;
    bool SelectedOnly = false;
};

// Rewrites the texts of sc; false when the drawing holds no text at all (the caller beeps).
// Each visible text that passes the filter is painted over in the canvas colour, rewritten with
// every other attribute kept and painted again (colour 15 when only selected texts are
// replaced, else its own), and marks the drawing modified, whether or not the search text
// occurred in it. A text whose new content cannot be measured stays as it was.
bool ReplaceInTexts(TScaleCanvas& sc, const TTextReplace& replace);
