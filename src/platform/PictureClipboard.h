// Pictures on the system clipboard: one clipboard content holding a picture as SVG
// ("image/svg+xml") and as PNG, or a bitmap alone as PNG, for the programs that paste either.
#pragma once

#include "platform/Bitmap.h"

#include <string>

// False when there is no GUI application to own a clipboard, as in a console run.
bool SetClipboardPicture(const std::string& svg, const TBitmap& bitmap);
bool SetClipboardBitmap(const TBitmap& bitmap);
// The bitmap as PNG bytes.
std::string PngBytes(const TBitmap& bitmap);
