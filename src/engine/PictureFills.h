// Picture fills: a polygon painted with a picture tile repeated without end and turned about the
// centre of the polygon's box, or with a colour blended over what lies below it. They draw on
// any canvas (the control, the back buffer, a one-layer render) and return nothing.
#pragma once

#include "platform/DrawCanvas.h"
#include "platform/ImageList.h"

#include <span>
#include <string>

// Arguments shared by the texture fills, in pixels of the target:
// - points: the polygon; only its inside by the alternate (even-odd) rule is painted.
// - box: the polygon's extent as (left, y of its lowest world point, right, y of its highest);
//   its centre shows the centre of a tile.
// - tile: (0, 0, tw, th), one picture tile; a side below 1 counts as 1.
// - angle: the turn of the whole pattern in degrees.
// - transparent: pure white (0xFFFFFF) texture pixels leave the target as it was.
// The picture is stretched over the tile by nearest neighbour, as StretchDraw does, unless the
// tile is half the picture's size or less (and nowhere larger): then each tile pixel is the
// average of the picture under it, so a pattern seen from far keeps its colour. Only ".jpg",
// ".bmp" and ".emf" files are read: any other kind and a cell index outside the image list paint
// nothing. A file that cannot be read throws
// EPictureError before anything is painted. The work is one sample per painted pixel whatever
// the tile size, and never more than the part of the box the target can show.

// Painted area: the clip rectangle (the part of the box that can show). The picture is decoded
// from the file on every call.
void FillPolygonWithPictureInRect(TDrawCanvas& canvas, std::span<const TPoint> points,
                                  const TRect& clip, bool transparent, const TRect& tile,
                                  const std::string& fileName, float angle, const TRect& box);
// As FillPolygonWithPictureInRect with the picture of a cache cell.
void FillPolygonFromImageList(TDrawCanvas& canvas, std::span<const TPoint> points,
                              const TRect& clip, bool transparent, const TRect& tile, int cellIndex,
                              const TImageList& imageList, float angle, const TRect& box);
// Painted area: the whole box, as far as the target reaches.
void FillPolygonWithPicture(TDrawCanvas& canvas, std::span<const TPoint> points, bool transparent,
                            const TRect& tile, const std::string& fileName, float angle,
                            const TRect& box);
// As FillPolygonWithPicture with the picture of a cache cell. The clip rectangle only sized the
// repeated square of tiles the pattern was once sampled from; the tile is sampled directly here,
// which paints the same pattern, so the whole box is painted.
void FillPolygonFromImageListInRect(TDrawCanvas& canvas, std::span<const TPoint> points,
                                    const TRect& clip, bool transparent, const TRect& tile,
                                    int cellIndex, const TImageList& imageList, float angle,
                                    const TRect& box);

// The colour blended with strength alpha over what the target shows inside the polygon, within
// rect: per channel below x min(255, 256 - alpha) / 256 + colour x alpha / 256 (TBMPP::TintRect).
// alpha is taken into 1..255; 0 or less paints nothing.
void FillPolygonTranslucent(TDrawCanvas& canvas, std::span<const TPoint> points, int alpha,
                            TColor color, const TRect& rect);
