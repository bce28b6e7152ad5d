// The region export: a world rectangle of the drawing as a picture of a given physical size, on
// the system clipboard (an SVG with the same picture as PNG, or a bitmap alone) or in a ".bmp" or
// ".jpg" file. The picture's dots are those of a 96 dpi reference device whatever the screen; the
// renderers draw the SVG through the vector canvas and the bitmaps straight onto their pixels.
#pragma once

#include <string>

class TScaleCanvas;

// The reference device's resolution.
inline constexpr int kExportDpi = 96;
// The last copies in the program folder; nothing reads them back. A copy whose file could not be
// written is on the clipboard all the same; the user is told (NoteUnaskedSave).
inline constexpr char kMetafileCopyName[] = "$$$Meta.svg";
inline constexpr char kBitmapCopyName[] = "$$$Meta.bmp";

// The region is two opposite corners in any order (world mm); width and height are the
// picture's size in mm (the height decides the scale, the width only the picture's extent).
// Each gives the number of elements drawn; 0 when nothing was drawn, and -1 when Esc stopped
// the drawing (ESC is then set, and clear in every other case), when the picture would be larger
// than a bitmap may be (a side beyond kMaxPictureSide dots or more than kMaxPicturePixels) or when
// it could not be delivered: in all these cases the clipboard and the files are left as they were.
int CopyRegionAsMetafile(TScaleCanvas& sc, float x1, float y1, float x2, float y2, float width,
                         float height);
int CopyRegionAsBitmap(TScaleCanvas& sc, float x1, float y1, float x2, float y2, float width,
                       float height);
// The file's extension, ".bmp" or ".jpg" without regard to case, chooses the format; any other
// is refused (-1) before anything is drawn. A file that could not be written gives -1 with the
// system's reason in error (CP932), when asked for; error is left alone in every other case.
int SaveRegionAsImage(TScaleCanvas& sc, const std::string& fileName, float x1, float y1, float x2,
                      float y2, float width, float height, std::string* error = nullptr);

// The picture's size in dots at the reference resolution: floor(mm x dpi / 25.4 + 0.5).
int ExportDots(float mm);
