// Small pictures for the picture tests: bitmaps of solid blocks, written into a temporary folder
// as JPEG (through libjpeg) or BMP (through Qt), and byte-level damage done to such files.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

// A bitmap of width x height split into a left and a right half of two colours.
inline TBitmap TwoColourBitmap(int width, int height, TColor left, TColor right) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, x < width / 2 ? left : right);
    return bitmap;
}

inline std::string FileBytes(const std::string& path) {
    QFile file(Cp932ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline void PutFileBytes(const std::string& path, const std::string& bytes) {
    QFile file(Cp932ToQString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size())) << path;
}

// A temporary folder whose path is a model string ending with '/', as DocumentFolder is.
struct TPictureFolder {
    QTemporaryDir Dir;
    std::string Path() const { return QStringToCp932(Dir.path()) + "/"; }
    std::string Jpeg(const std::string& name, const TBitmap& bitmap) const {
        const std::string path = Path() + name;
        EXPECT_TRUE(WriteJpegFile(path, bitmap, 95)) << path;
        return path;
    }
    std::string Bmp(const std::string& name, const TBitmap& bitmap) const {
        const std::string path = Path() + name;
        EXPECT_TRUE(bitmap.Image().save(Cp932ToQString(path), "BMP")) << path;
        return path;
    }
    std::string Bytes(const std::string& name, const std::string& bytes) const {
        const std::string path = Path() + name;
        PutFileBytes(path, bytes);
        return path;
    }
};

// An enhanced metafile header whose frame is width x height hundredths of a millimetre.
inline std::string MetafileHeader(int width, int height) {
    std::string bytes(88, '\0');
    auto put = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    put(0, 1);  // EMR_HEADER
    put(4, 88); // record size
    put(24, 0); // frame left, top, right, bottom
    put(28, 0);
    put(32, std::uint32_t(width));
    put(36, std::uint32_t(height));
    put(40, 0x464D4520); // " EMF"
    return bytes;
}

// Little-endian 32-bit words appended to a metafile's bytes.
inline void PutWords(std::string& bytes, std::initializer_list<std::int32_t> words) {
    for (std::int32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes += char((std::uint32_t(word) >> (8 * i)) & 0xFF);
}

// An enhanced metafile of 100 x 50 mm on a 1000 x 500 pixel device whose left half is a red
// rectangle: header, a red brush, its selection, the rectangle, the end.
inline std::string RedHalfMetafile() {
    std::string bytes;
    const auto put = [&bytes](std::initializer_list<std::int32_t> words) {
        PutWords(bytes, words);
    };
    constexpr std::int32_t kRecords = 5, kBytes = 88 + 24 + 12 + 24 + 20;
    // The header: type, size, bounds, frame (0.01 mm), " EMF", version, bytes, records,
    // handles, no description, no palette, the device in pixels and in millimetres.
    // clang-format off
    put({1, 88, 0, 0, 999, 499, 0, 0, 10000, 5000, 0x464D4520, 0x10000, kBytes, kRecords,
         2, 0, 0, 0, 1000, 500, 100, 50});
    // clang-format on
    put({39, 24, 1, 0, 0x0000FF, 0}); // EMR_CREATEBRUSHINDIRECT: handle 1, solid, red (COLORREF)
    put({37, 12, 1});                 // EMR_SELECTOBJECT
    put({43, 24, 0, 0, 500, 500});    // EMR_RECTANGLE
    put({14, 20, 0, 0, 20});          // EMR_EOF
    return bytes;
}

// An enhanced metafile on a device of 10 pixels a millimetre whose frame is frameWidth x
// frameHeight hundredths of a millimetre and whose bounds say boundsWidth x boundsHeight pixels,
// holding a black box filled `boxes` times and a black line (device pixels).
struct TMetafileLine {
    int X1, Y1, X2, Y2;
};
struct TMetafileBox {
    int Left, Top, Right, Bottom;
};
inline std::string LineAndBoxMetafile(int frameWidth, int frameHeight, int boundsWidth,
                                      int boundsHeight, TMetafileLine line, TMetafileBox box,
                                      int boxes = 1) {
    std::string bytes;
    const auto put = [&bytes](std::initializer_list<std::int32_t> words) {
        PutWords(bytes, words);
    };
    const std::int32_t records = 5 + boxes, size = 88 + 12 + 24 * boxes + 32 + 20;
    // clang-format off
    put({1, 88, 0, 0, boundsWidth, boundsHeight, 0, 0, frameWidth, frameHeight, 0x464D4520,
         0x10000, size, records, 1, 0, 0, 0, 1000, 1000, 100, 100});
    // clang-format on
    put({37, 12, std::int32_t(0x80000004)}); // EMR_SELECTOBJECT: the stock black brush
    for (int i = 0; i < boxes; ++i)
        put({43, 24, box.Left, box.Top, box.Right, box.Bottom}); // EMR_RECTANGLE
    put({27, 16, line.X1, line.Y1});                             // EMR_MOVETOEX
    put({54, 16, line.X2, line.Y2});                             // EMR_LINETO
    put({14, 20, 0, 0, 20});                                     // EMR_EOF
    return bytes;
}

// An enhanced metafile of 100 x 50 mm on a 1000 x 500 pixel device holding one text drawn by
// glyph index, as printer drivers and office programs write it: a font of 150 pixels ("Arial",
// which the converter finds through fontconfig as whatever font stands for it), its selection,
// and EMR_EXTTEXTOUTW with ETO_GLYPH_INDEX and six glyphs of that font at (100, 100), the text's
// upper left corner.
inline std::string GlyphIndexTextMetafile() {
    // EMR_EXTCREATEFONTINDIRECTW with a whole LOGFONT_PANOSE.
    constexpr std::int32_t kFontBytes = 12 + 320;
    constexpr std::int32_t kGlyphs = 6, kTextBytes = 76 + 2 * kGlyphs + 4 * kGlyphs;
    constexpr std::int32_t kBytes = 88 + kFontBytes + 12 + kTextBytes + 20;
    std::string bytes;
    // clang-format off
    PutWords(bytes, {1, 88, 0, 0, 999, 499, 0, 0, 10000, 5000, 0x464D4520, 0x10000, kBytes, 5,
                     2, 0, 0, 0, 1000, 500, 100, 50});
    // The font: handle 1, height -150 (the glyphs' size), weight 400, then the face name.
    PutWords(bytes, {82, kFontBytes, 1, -150, 0, 0, 0, 400, 0, 0});
    // clang-format on
    std::string face(320 - 28, '\0');
    const std::string name = "Arial";
    for (size_t i = 0; i < name.size(); ++i)
        face[2 * i] = name[i];
    bytes += face;
    PutWords(bytes, {37, 12, 1}); // EMR_SELECTOBJECT
    // EMR_EXTTEXTOUTW: bounds, compatible graphics mode, no scales, then the text: its reference
    // point, count, offset, ETO_GLYPH_INDEX, no rectangle, the offset of the advances.
    PutWords(bytes, {84, kTextBytes, 100, 100, 700, 250, 1, 0, 0, 100, 100, kGlyphs, 76, 0x10, 0, 0,
                     0, 0, 76 + 2 * kGlyphs});
    for (std::int32_t glyph : {36, 37, 38, 39, 40, 41})
        bytes += std::string{char(glyph), '\0'};
    for (int i = 0; i < kGlyphs; ++i)
        PutWords(bytes, {100});
    PutWords(bytes, {14, 20, 0, 0, 20}); // EMR_EOF
    return bytes;
}
