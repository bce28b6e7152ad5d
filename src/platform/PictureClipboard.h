// Pictures on the system clipboard: one clipboard content holding a picture as SVG
// ("image/svg+xml") and as PNG, or a bitmap alone as PNG, for the programs that paste either.
#pragma once

#include "platform/Bitmap.h"

#include <string>

// False when there is no GUI application to own a clipboard, as in a console run. The picture
// comes as its SVG document and its PNG bytes.
bool SetClipboardPicture(const std::string& svg, const std::string& png);
bool SetClipboardBitmap(const TBitmap& bitmap);
// The bitmap as PNG bytes; any thread may pack one.
std::string PngBytes(const TBitmap& bitmap);
