// The picture routines that placed pictures, texture fills and the dialogs share: the natural
// size of a picture file in millimetres, the preview load, the turn of a whole bitmap, the
// area-averaging resize and the grey conversion. None of them keeps state between calls.
#pragma once

#include "platform/Bitmap.h"
#include "platform/DrawCanvas.h"

#include <string>

// The size a picture file shows at on the screen: pixels x 25.4 / the screen's resolution for
// ".jpg" and ".bmp", the frame in the header for ".emf". Any other extension: false and 0 x 0.
// A file that cannot be read throws EPictureError.
bool GetPictureSizeMM(const std::string& fileName, float& widthMM, float& heightMM);

// A preview of the picture stretched into rect of bitmap, which first becomes |width| x |height|
// of rect (1 x 1 when either is below 1). ".jpg" is decoded at one eighth of its size; ".bmp"
// and ".emf" are read whole. Any other kind gives false and leaves bitmap as it is.
// A file that cannot be read throws EPictureError.
bool LoadPictureToGraphic(const std::string& fileName, TBitmap& bitmap, const TRect& rect);

// The source turned by angle degrees (counter-clockwise on the screen) about its centre, in a
// bitmap just large enough for it; what the source does not cover takes the background colour.
// Pixel centres are mapped exactly, so that turns by multiples of 90 degrees lose no pixel.
TBitmap RotateBitmap(const TBitmap& source, double angle, TColor background);
// The turned bitmap stretched into rect; with transparent, its background pixels are not drawn.
void DrawRotatedBitmap(TDrawCanvas& canvas, const TBitmap& bitmap, TColor background,
                       bool transparent, double angle, const TRect& rect);

// destination becomes width x height, each pixel the average of the bilinear surface of source
// over the pixel's footprint. For shrinking or growing by a factor of 4 or more.
void ResampleBitmap(const TBitmap& source, int width, int height, TBitmap& destination);

// Every pixel becomes its luminance (299 R + 587 G + 114 B) / 1000 on all three channels.
void ToGrayscale(TBitmap& bitmap);
// Below 0 gives 0, above 254 gives 255.
int ClampToByte(int value);
