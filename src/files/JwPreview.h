// The file browser's reading of a JW_CAD drawing (.jwc) or figure (.jwk) for its thumbnail: only
// what a picture needs (text kinds, paper and scale, lines, arcs, texts, points) goes into a
// canvas kept for rendering, with the file's two comment blocks for the detail columns. It
// stands on the checked parse of Jwformat and asks the user nothing, so it runs on any thread
// with a canvas of its own.
#pragma once

#include "files/Jwformat.h"

#include <array>
#include <string>

class TScaleCanvas;

struct TJwPreview {
    // 1 drawing, 2 drawing whose group scales are floats, 10 figure; 0 when nothing was read.
    int Variant = 0;
    std::array<char, kJwCommentSize> Comment1{};
    std::array<char, kJwCommentSize> Comment2{};
};

inline constexpr int kJwPreviewFigure = 10;
// ReadJwPreview's result for a figure whose scale and base point give no finite window.
inline constexpr int kJwPreviewUnframed = -2;

// Reads the file into the emptied canvas: 0 when read, -1 when it cannot be read, is no JW_CAD
// file or is damaged, kJwPreviewUnframed for a figure no finite window shows (the canvas is
// then as NewDocument left it; the comments are read). The header decides drawing or figure,
// whatever the extension. A drawing is scaled by its paper width over its paper divisions and
// shown 1.4 times its paper (A4 for paper codes above 4); a figure is shown at its own scale
// around its origin, which gets a small circle in colour 16, at whatever magnification that
// scale gives.
int ReadJwPreview(TScaleCanvas& canvas, const std::string& path, TJwPreview& preview);

// A comment block as text: its bytes up to the first zero byte (CP932).
std::string JwCommentText(const std::array<char, kJwCommentSize>& block);
