// Picture files: JPEG through libjpeg (CMYK ones turned into RGB), BMP through Qt's reader after
// a check of its header, enhanced metafiles turned into SVG by libemf2svg and drawn by Qt SVG.
// Every bitmap read is a 24-bit TBitmap. Paths are model paths (CP932), resolved by
// ResolveFilePath.
#pragma once

#include "platform/Bitmap.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The kind of a picture file, decided by its extension alone without regard to case.
enum class TPictureKind { Unknown, Jpeg, Bmp, Emf };
TPictureKind PictureKindOf(std::string_view fileName);

// A picture that cannot be read or decoded; what() says which file and why.
class EPictureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A metafile that cannot be drawn because there is no converter program to draw it: Converter is
// the path (the system's bytes) where it was looked for.
class EMetafileConverterMissing : public EPictureError {
  public:
    explicit EMetafileConverterMissing(const std::string& converter)
        : EPictureError("no metafile converter \"" + converter + "\""), Converter(converter) {}
    std::string Converter;
};

// Limits on what a picture file may make us allocate, whatever its header says: a side of at
// most 32767 pixels, at most 64 Mi pixels decoded (256 MiB as a bitmap), at most 256 MiB read.
inline constexpr int kMaxPictureSide = 32767;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(64) << 20;
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t(256) << 20;

// JPEG data decoded at 1 / scaleDenominator of its size (1, 2, 4 or 8; the decoder scales).
// Throws EPictureError for damaged or truncated data and for pictures beyond the limits.
TBitmap DecodeJpeg(std::string_view bytes, int scaleDenominator = 1);
TBitmap ReadJpegFile(const std::string& path, int scaleDenominator = 1);
// The pixel size of JPEG data at that scale, from its header alone. Throws EPictureError.
struct TPictureSize {
    int Width = 0;
    int Height = 0;
};
TPictureSize JpegSize(std::string_view bytes, int scaleDenominator = 1);
// A BMP file, any bit depth Qt reads, as 24 bits. Throws EPictureError.
TBitmap DecodeBmp(std::string_view bytes);
TBitmap ReadBmpFile(const std::string& path);
// The bytes of a picture file, refusing anything but a regular file of at most
// kMaxPictureFileBytes. Throws EPictureError.
std::string ReadPictureBytes(const std::string& path);
// ".jpg", ".bmp" or ".emf" by the path's extension; any other kind throws EPictureError.
TBitmap ReadPictureFile(const std::string& path);
// The kinds ReadPictureFile reads.
bool IsBitmapPictureKind(TPictureKind kind);

// The frame of an enhanced metafile in hundredths of a millimetre, from its header. A frame that
// is empty, turned inside out or wider or higher than kMaxMetafileFrame (100 m) is refused.
inline constexpr int kMaxMetafileFrame = 10'000'000;
struct TMetafileSize {
    int MMWidth = 0;
    int MMHeight = 0;
};
TMetafileSize ReadMetafileSize(const std::string& path); // throws EPictureError
// An enhanced metafile drawn on white at its frame's size at the screen's resolution (scaled
// down, keeping its shape, to the picture limits). Throws EPictureError for a header that is no
// metafile's and for contents that cannot be converted or drawn, EMetafileConverterMissing when
// a metafile that passed its checks finds no converter.
TBitmap DecodeMetafile(std::string_view bytes);
TBitmap ReadMetafileFile(const std::string& path);

// Writers: false when anything failed, and the old file is then untouched; error, when given,
// then holds the system's text for the reason (CP932, for SaveFailedText).
bool WriteJpegFile(const std::string& path, const TBitmap& bitmap, int quality = 90,
                   std::string* error = nullptr);
bool WriteBmpFile(const std::string& path, const TBitmap& bitmap, std::string* error = nullptr);

// ResolveFilePath, FileExists and FileStampOf are in platform/FileSystem.h.

// The screen's logical resolution in dots per inch; 96 where there is no screen or it reports
// no positive value. SetScreenResolution(x, y) overrides it for the process (0 restores it).
struct TScreenResolution {
    int X = 96;
    int Y = 96;
};
TScreenResolution ScreenResolution();
void SetScreenResolution(int x, int y);
