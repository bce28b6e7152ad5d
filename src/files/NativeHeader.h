// The 21 header sections of the native drawing file: every document setting of a drawing, one
// data line per section. One table of sections drives the writer and the reader; the numeric
// header values (HEAD2, HEAD3, HEAD4) are the slot tables the JW_CAD header lines share
// (HeaderValues.h), written here in the native forms.
//
// Reading is staged: every field of every header section is converted first and the stores are
// collected; only when all of it converted are they made on the canvas (THeaderChanges), so a
// damaged header changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TScaleCanvas;
class TNativeFile;

// Stores waiting for a read to succeed, made in the order they were collected.
class THeaderChanges {
  public:
    void Add(std::function<void(TScaleCanvas&)> change) { changes_.push_back(std::move(change)); }
    void Apply(TScaleCanvas& canvas) const;
    bool Empty() const { return changes_.empty(); }

  private:
    std::vector<std::function<void(TScaleCanvas&)>> changes_;
};

// The tags in writing order.
std::span<const char* const> HeaderSectionTags();

// The identification line's text and the 21 sections, each as start tag, data line, end tag;
// the element counts are refreshed first.
void WriteDrawingHeader(std::string& out, TScaleCanvas& canvas);

// Converts the data lines of the 21 sections into changes, in reading order, ending with the
// copy of the five layer-state tables (the user's, also of a drawing saved in the exclusive mode)
// into the saved states and the mode shown again (TLayerTables::SettleReadLayerStates). A field
// that is not the number its place asks for throws EConvertError; `line` is then the 0-based number
// of its line.
void ReadHeaderSections(const TNativeFile& file, TScaleCanvas& canvas, THeaderChanges& changes,
                        int& line);

// The default font name written for a text kind without one ("ＭＳ ゴシック" as CP932 bytes).
const std::string& DefaultTextKindFont();
