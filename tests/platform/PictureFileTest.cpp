// Picture files: the kind by extension, JPEG (CMYK too), BMP and metafile decoding to 24-bit
// bitmaps, damaged and oversized files refused cleanly, the writers, the metafile header and the
// path lookup.
#include "platform/PictureFile.h"

#include "platform/MetafileConverter.h"

#include "support/HangGuard.h"
#include "support/PictureFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <jpeglib.h>

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0), kBlue = RGBColor(0, 0, 255);
constexpr TColor kGreen = RGBColor(0, 200, 0), kWhite = RGBColor(255, 255, 255);

bool Near(TColor a, TColor b, int tolerance) {
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
           std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// Sets a big-endian 16-bit value at the JPEG frame header (SOF0): height, then width.
std::string WithJpegFrameSize(std::string bytes, int width, int height) {
    const size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(height >> 8), bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8), bytes[sof + 8] = char(width & 0xFF);
    return bytes;
}

std::string WithLittleEndian32(std::string bytes, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A CMYK JPEG of four 8 x 8 blocks side by side, full cyan, magenta, yellow and black ink. As
// Adobe's programs write it, the channels are inverted and the Adobe marker says so; otherwise
// the ink itself is stored and no marker written.
std::string CmykJpeg(bool adobe) {
    constexpr int kWidth = 32, kHeight = 8;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::array<unsigned char, kWidth * 4> row{};
    for (int x = 0; x < kWidth; ++x)
        for (int channel = 0; channel < 4; ++channel) {
            const unsigned char ink = channel == x / 8 ? 255 : 0;
            row[size_t(4 * x + channel)] = adobe ? 255 - ink : ink;
        }
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace

TEST(PictureFile, CmykJpegsAreReadAsRgb) {
    const TColor inks[] = {RGBColor(0, 255, 255), RGBColor(255, 0, 255), RGBColor(255, 255, 0),
                           RGBColor(0, 0, 0)};
    for (bool adobe : {true, false}) {
        const TBitmap picture = DecodeJpeg(CmykJpeg(adobe));
        ASSERT_EQ(picture.Width(), 32) << adobe;
        ASSERT_EQ(picture.Height(), 8) << adobe;
        EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
        for (int block = 0; block < 4; ++block) {
            const TColor pixel = picture.Pixel(8 * block + 4, 4);
            EXPECT_TRUE(Near(pixel, inks[block], 16))
                << (adobe ? "Adobe " : "plain ") << block << ": " << std::hex << pixel;
        }
        EXPECT_EQ(picture.Image().pixel(0, 0) >> 24, 0xFFu) << "padding byte";
    }
}

// A metafile is drawn at its frame's size at the screen's resolution, shapes and all, and reads
// like any other picture file; one that cannot be drawn is refused.
TEST(PictureFile, MetafilesAreDrawnAtTheirFrameSize) {
    TPictureFolder folder;
    const std::string path = folder.Bytes("half.EMF", RedHalfMetafile());
    const TScreenResolution dpi = ScreenResolution();
    const TBitmap picture = ReadPictureFile(path);
    EXPECT_NEAR(picture.Width(), 100 / 25.4 * dpi.X, 1);
    EXPECT_NEAR(picture.Height(), 50 / 25.4 * dpi.Y, 1);
    EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
    const int w = picture.Width(), h = picture.Height();
    EXPECT_TRUE(Near(picture.Pixel(w / 4, h / 2), kRed, 8))
        << std::hex << picture.Pixel(w / 4, h / 2);
    EXPECT_TRUE(Near(picture.Pixel(w * 3 / 4, h / 2), kWhite, 8))
        << std::hex << picture.Pixel(w * 3 / 4, h / 2);
    EXPECT_TRUE(IsBitmapPictureKind(PictureKindOf(path)));
    EXPECT_THROW(ReadPictureFile(folder.Bytes("bare.emf", MetafileHeader(100, 100))),
                 EPictureError);
    EXPECT_THROW(ReadPictureFile(folder.Bytes("text.emf", "not a metafile at all")), EPictureError);
}

// A metafile is drawn in its frame, whatever its bounds say and however far its lines reach:
// the frame's shape, its box where the frame puts it and square as it is, in bounded work.
TEST(PictureFile, MetafilesAreDrawnInTheirFrameQuickly) {
    struct Case {
        const char* name;
        int frameWidth, frameHeight; // hundredths of a millimetre; the device has 10 px a mm
        TMetafileLine line;          // device pixels, as the box
    } cases[] = {
        {"tall frame, line far outside", 75500, 2890000, {10, 10, 80, 2000000}},
        {"tall frame, short line", 75500, 2890000, {10, 10, 700, 700}},
        {"100 mm frame, line far outside", 10000, 10000, {10, 10, 80, 2000000}},
    };
    const TMetafileBox box{200, 300, 600, 700};
    TPictureFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Bytes(
            "line.emf", LineAndBoxMetafile(c.frameWidth, c.frameHeight, 800, 800, c.line, box));
        const double start = ThreadSeconds();
        const TBitmap picture = ReadPictureFile(path);
        // A tenth of a second of the sanitizer build's processor time here: the limit holds on a
        // machine ten times slower, whatever its load.
        EXPECT_LT(ThreadSeconds() - start, 2.0) << c.name;
        const int w = picture.Width(), h = picture.Height();
        EXPECT_NEAR(double(w) / h, double(c.frameWidth) / c.frameHeight, 2.0 / h) << c.name;
        // Device pixels to the picture's through the frame alone, the same both ways.
        const double sx = w / (c.frameWidth / 10.0), sy = h / (c.frameHeight / 10.0);
        EXPECT_NEAR(sx, sy, sx * 0.01) << c.name;
        const auto at = [&](double x, double y) { return picture.Pixel(int(x * sx), int(y * sy)); };
        EXPECT_EQ(at(400, 500), RGBColor(0, 0, 0)) << c.name << ": the box's middle";
        EXPECT_EQ(at(400, 700 + 6 / sy), kWhite) << c.name << ": below the box";
        EXPECT_EQ(at(600 + 6 / sx, 500), kWhite) << c.name << ": right of the box";
    }
}

// Drawing a metafile holds a budget: one that would paint its picture over and over far past it
// is refused in bounded time, like a damaged one.
TEST(PictureFile, MetafileBeyondItsBudgetIsRefused) {
    TPictureFolder folder;
    const std::string path =
        folder.Bytes("costly.emf", LineAndBoxMetafile(10000, 10000, 1000, 1000, {0, 0, 1000, 1000},
                                                      {0, 0, 1000, 1000}, 2000));
    const double start = ThreadSeconds();
    EXPECT_THROW(ReadPictureFile(path), EPictureError);
    EXPECT_LT(ThreadSeconds() - start, 3.0);
}

namespace {

// The red-half metafile with `tail` after the header's common 88 bytes inside the header record,
// its size and the file's size in the header kept true.
std::string WithHeaderTail(const std::string& tail) {
    std::string bytes = RedHalfMetafile();
    bytes.insert(88, tail);
    bytes = WithLittleEndian32(bytes, 4, 88 + std::uint32_t(tail.size()));
    return WithLittleEndian32(bytes, 48, std::uint32_t(bytes.size()));
}

// The red-half metafile with the header's later fields (the pixel format, then the size in
// micrometres: 108 bytes) followed by `extra` bytes inside the header record.
std::string WithLongHeader(const std::string& extra = {}) {
    return WithHeaderTail(std::string(20, '\0') + extra);
}

// The header's description: its count of UTF-16 units (at 60) and its offset (at 64).
std::string WithDescription(std::string bytes, std::uint32_t count, std::uint32_t offset) {
    return WithLittleEndian32(WithLittleEndian32(std::move(bytes), 60, count), 64, offset);
}

// The red-half metafile with a comment record after its header whose data is "EMF+" and then
// `plus` (EMF+ records), its data's count `dataBytes` or, when none is given, the data's own.
std::string WithEmfPlusComment(const std::string& plus, std::uint32_t dataBytes = 0) {
    std::string comment(12, '\0');
    comment += "EMF+" + plus;
    comment = WithLittleEndian32(comment, 0, 70);
    comment = WithLittleEndian32(comment, 4, std::uint32_t(comment.size()));
    comment =
        WithLittleEndian32(comment, 8, dataBytes ? dataBytes : std::uint32_t(plus.size() + 4));
    std::string bytes = RedHalfMetafile();
    bytes.insert(88, comment);
    return WithLittleEndian32(bytes, 52, 6);
}

// An EMF+ comment record (type 0x4003) of `size` bytes that says it holds `data` bytes.
std::string EmfPlusRecord(std::uint32_t size, std::uint32_t data) {
    std::string record(12, '\0');
    record = WithLittleEndian32(record, 0, 0x4003);
    record = WithLittleEndian32(record, 4, size);
    return WithLittleEndian32(record, 8, data);
}

// The metafile with its end record taken away, its records ending with the data.
std::string WithoutEndRecord(const std::string& bytes) {
    const std::string cut = bytes.substr(0, bytes.size() - 20);
    const std::uint32_t records = qFromLittleEndian<quint32>(cut.data() + 52) - 1;
    return WithLittleEndian32(WithLittleEndian32(cut, 48, std::uint32_t(cut.size())), 52, records);
}

// A file for a converter's place: a shell script.
std::string StandInConverter(const TPictureFolder& folder, const char* name, const char* script) {
    const std::string path = folder.Bytes(name, std::string("#!/bin/sh\n") + script + "\n");
    QFile::setPermissions(Cp932ToQString(path), QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

// The converter program put back after a test that runs another in its place.
struct TConverterStandIn {
    explicit TConverterStandIn(const std::string& path) : Previous(SetMetafileConverter(path)) {}
    ~TConverterStandIn() { SetMetafileConverter(Previous); }
    TConverterStandIn(const TConverterStandIn&) = delete;
    TConverterStandIn& operator=(const TConverterStandIn&) = delete;
    const std::string Previous;
};

// A converter's script that writes a picture of 1000 x 500 whose left half is red and ends well.
constexpr char kRedHalfPicture[] =
    "printf '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"500\"><rect "
    "width=\"500\" height=\"500\" fill=\"#FF0000\"/></svg>'";

// UTF-16 text as a description holds it: the program's name and the picture's, each ending in a
// zero unit, and a zero unit after both.
std::string DescriptionUnits(const std::string& program, const std::string& picture) {
    std::string units;
    for (char c : program + '\0' + picture + '\0' + '\0')
        units += std::string{c, '\0'};
    return units;
}

} // namespace

// The converter follows the header's description and pixel format and walks the records by their
// sizes: a header or record that sends it outside the record or the data is refused as a damaged
// metafile before the converter sees it (a converter that draws whatever it gets stands in for
// it there, so that the checks alone refuse); a header with a description and a pixel format
// inside its record is drawn.
TEST(PictureFile, MetafileWhoseHeaderOrRecordsLeadOutsideItIsRefused) {
    const std::string plain = RedHalfMetafile();
    const auto end = std::uint32_t(plain.size());
    const std::string units = DescriptionUnits("KS", "plan");
    const std::string described = WithLongHeader(units);
    const auto unitCount = std::uint32_t(units.size() / 2);
    const auto longEnd = std::uint32_t(WithLongHeader().size());
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"no description at the end of the data", WithDescription(plain, 0, end)},
        {"one unit at the end of the data", WithDescription(plain, 1, end)},
        {"a description past the end of the data", WithDescription(plain, 1, end + 64)},
        {"a description past its record", WithDescription(described, unitCount + 40, 108)},
        {"a description at an odd offset", WithDescription(described, unitCount, 109)},
        {"a description without its end in its record",
         WithDescription(WithLongHeader("KSKS"), 0, 108)},
        {"a pixel format past the end of the data",
         WithLittleEndian32(WithLittleEndian32(WithLongHeader(), 88, 40), 92, longEnd + 8)},
        {"a pixel format past its record",
         WithLittleEndian32(WithLittleEndian32(WithLongHeader(), 88, 40), 92, 100)},
        {"a file size past the data", WithLittleEndian32(plain, 48, end + 4)},
        {"more records than the data holds", WithLittleEndian32(plain, 52, end)},
        {"a record past the end of the data", WithLittleEndian32(plain, end - 20 + 4, 1000)},
        {"a record shorter than its type and size", WithLittleEndian32(plain, end - 20 + 4, 4)},
        {"a header record past the end of the data", WithLittleEndian32(plain, 4, end + 4)},
        {"a comment whose data runs past it", WithEmfPlusComment(EmfPlusRecord(12, 0), 40)},
        {"an EMF+ record past its comment", WithEmfPlusComment(EmfPlusRecord(24, 0))},
        {"an EMF+ record shorter than its head", WithEmfPlusComment(EmfPlusRecord(8, 0))},
        {"an EMF+ record's data past it", WithEmfPlusComment(EmfPlusRecord(12, 4))},
        {"a fragment of a record after the last",
         WithLittleEndian32(plain.substr(0, end - 20) + std::string(6, '\0'), 48, end - 14)},
        {"records up to the end of the data without the end record", WithoutEndRecord(plain)},
    };
    {
        const TPictureFolder folder;
        const TConverterStandIn drawsAnything(
            StandInConverter(folder, "converter", kRedHalfPicture));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            try {
                DecodeMetafile(c.Bytes);
                ADD_FAILURE() << "drawn";
            } catch (const EPictureError& e) {
                EXPECT_NE(std::string(e.what()).find("damaged metafile"), std::string::npos)
                    << e.what();
            }
        }
    }
    // The same fields where they belong: the picture is drawn. A header of the common 88 bytes
    // has its description's text where a longer one has the pixel format.
    const std::string good[] = {
        plain,
        WithDescription(described, unitCount, 108),
        WithDescription(WithHeaderTail(units + std::string(2, '\0')), unitCount, 88),
        WithLittleEndian32(WithLittleEndian32(WithLongHeader(std::string(40, '\0')), 88, 40), 92,
                           108),
        WithEmfPlusComment(EmfPlusRecord(12, 0) + EmfPlusRecord(16, 4) + std::string(4, '\0')),
    };
    for (const std::string& bytes : good) {
        const TBitmap picture = DecodeMetafile(bytes);
        EXPECT_TRUE(Near(picture.Pixel(picture.Width() / 4, picture.Height() / 2), kRed, 8));
    }
}

namespace {

// Dark pixels of a picture in a box of it.
int DarkPixels(const TBitmap& picture, int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            dark += Near(picture.Pixel(x, y), RGBColor(0, 0, 0), 100);
    return dark;
}

// Text drawn by Qt through the fonts the process has, a face it lacks standing in for the one
// asked for, as the program's drawings ask for the faces of another system.
QImage TextByQt() {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont("Arial", 20));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8("平面図 plan"));
    return image;
}

} // namespace

// A metafile whose text is drawn by glyph index, as printer drivers and office programs write it,
// is drawn with its text; the converter's lookup of the font's file leaves the fonts of the
// program as they were.
TEST(PictureFile, MetafileOfTextByGlyphIndexIsDrawn) {
    const QImage textBefore = TextByQt();
    const TBitmap picture = DecodeMetafile(GlyphIndexTextMetafile());
    const int w = picture.Width(), h = picture.Height();
    // The text stands from (100, 100) on the device of 1000 x 500 pixels, 150 pixels high.
    EXPECT_GT(DarkPixels(picture, w / 10, h / 5, w * 7 / 10, h * 11 / 20), 0);
    EXPECT_EQ(DarkPixels(picture, 0, h * 3 / 5, w, h), 0) << "below the text";
    EXPECT_EQ(TextByQt(), textBefore);
}

// What the converter hands back is a picture only when it ended by itself with status 0 within
// its processor time, having written no more than a picture file may hold: a converter that
// crashes, fails, runs on or writes without end is refused as a damaged metafile, and the
// program goes on.
TEST(PictureFile, MetafileIsDrawnOnlyByAConverterThatEndsWell) {
    TPictureFolder folder;
    const std::string picture = kRedHalfPicture;
    const struct {
        const char* Name;
        std::string Script;
    } refused[] = {
        {"ends on a signal", "kill -SEGV $$"},
        {"writes a picture and fails", picture + "; exit 3"},
        {"works without end", "while :; do :; done"},
        {"writes without end", "exec yes"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        const TConverterStandIn standIn(StandInConverter(folder, "converter", c.Script.c_str()));
        try {
            DecodeMetafile(RedHalfMetafile());
            ADD_FAILURE() << "drawn";
        } catch (const EPictureError& e) {
            EXPECT_STREQ(e.what(), "damaged metafile");
        }
    }
    const TConverterStandIn standIn(StandInConverter(folder, "drawing", kRedHalfPicture));
    const TBitmap drawn = DecodeMetafile(RedHalfMetafile());
    EXPECT_TRUE(Near(drawn.Pixel(drawn.Width() / 4, drawn.Height() / 2), kRed, 8));
    // Records that end with the data but for the end record, whose walk the converter would
    // follow past it, never reach the converter.
    EXPECT_THROW(DecodeMetafile(WithoutEndRecord(RedHalfMetafile())), EPictureError);
}

// The converter is looked for beside the running program and nowhere else: this test program has
// none beside it, so a sound metafile finds no converter, and says where it looked, as it does
// for a converter named that is not there.
TEST(PictureFile, MetafileFindsNoConverterButTheOneBesideTheProgram) {
    const QString besideThis = QCoreApplication::applicationDirPath() + "/korvelshaper-emf2svg";
    ASSERT_FALSE(QFile::exists(besideThis));
    TPictureFolder folder;
    const struct {
        const char* Name;
        std::string Converter, Expected;
    } cases[] = {
        {"beside the program", {}, besideThis.toStdString()},
        {"named", folder.Path() + "none", folder.Path() + "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TConverterStandIn standIn(c.Converter);
        try {
            DecodeMetafile(RedHalfMetafile());
            ADD_FAILURE() << "drawn";
        } catch (const EMetafileConverterMissing& e) {
            EXPECT_EQ(e.Converter, c.Expected);
        }
        EXPECT_THROW(ReadMetafileFile(folder.Bytes("sound.emf", RedHalfMetafile())),
                     EMetafileConverterMissing);
    }
}

TEST(PictureFile, KindIsTheExtensionWithoutRegardToCase) {
    struct Case {
        const char* name;
        TPictureKind kind;
    } cases[] = {
        {"a.jpg", TPictureKind::Jpeg},
        {"PLAN.JPG", TPictureKind::Jpeg},
        {"x.Bmp", TPictureKind::Bmp},
        {"./a.files\\t.emf", TPictureKind::Emf},
        {"a.jpeg", TPictureKind::Unknown},
        {"a.png", TPictureKind::Unknown},
        {"noextension", TPictureKind::Unknown},
        {"dir.jpg/file", TPictureKind::Unknown},
        {"dir.bmp\\file", TPictureKind::Unknown},
        {"", TPictureKind::Unknown},
        {"a.jpg.txt", TPictureKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureKindOf(c.name), c.kind) << c.name;
}

TEST(PictureFile, DecodesSizesAndColoursAt24Bits) {
    TPictureFolder folder;
    const TBitmap source = TwoColourBitmap(64, 40, kRed, kBlue);
    struct Case {
        const char* name;
        std::string path;
        int scale, width, height, tolerance;
    } cases[] = {
        {"bmp", folder.Bmp("a.bmp", source), 1, 64, 40, 0},
        {"jpg", folder.Jpeg("a.jpg", source), 1, 64, 40, 12},
        {"jpg upper case", folder.Jpeg("B.JPG", source), 1, 64, 40, 12},
        {"jpg one eighth", folder.Jpeg("c.jpg", source), 8, 8, 5, 12},
        {"jpg one half", folder.Jpeg("d.jpg", source), 2, 32, 20, 12},
    };
    for (const Case& c : cases) {
        const TBitmap picture =
            c.scale == 1 ? ReadPictureFile(c.path) : ReadJpegFile(c.path, c.scale);
        ASSERT_EQ(picture.Width(), c.width) << c.name;
        ASSERT_EQ(picture.Height(), c.height) << c.name;
        EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32) << c.name;
        const int w = c.width, h = c.height;
        EXPECT_TRUE(Near(picture.Pixel(w / 8, h / 2), kRed, c.tolerance)) << c.name;
        EXPECT_TRUE(Near(picture.Pixel(w - 1 - w / 8, h / 2), kBlue, c.tolerance)) << c.name;
        EXPECT_EQ(picture.Image().pixel(0, 0) >> 24, 0xFFu) << c.name; // padding byte kept
    }
}

TEST(PictureFile, BmpOfOtherDepthsBecomes24Bits) {
    TPictureFolder folder;
    QImage indexed =
        TwoColourBitmap(10, 6, kGreen, kWhite).Image().convertToFormat(QImage::Format_Indexed8);
    const std::string path = folder.Path() + "indexed.bmp";
    ASSERT_TRUE(indexed.save(Cp932ToQString(path), "BMP"));
    const TBitmap picture = ReadBmpFile(path);
    EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.Pixel(1, 1), kGreen);
    EXPECT_EQ(picture.Pixel(8, 4), kWhite);
}

TEST(PictureFile, DamagedTruncatedAndHugeFilesFailCleanly) {
    TPictureFolder folder;
    const TBitmap source = TwoColourBitmap(48, 32, kRed, kBlue);
    const std::string jpeg = FileBytes(folder.Jpeg("good.jpg", source));
    const std::string bmp = FileBytes(folder.Bmp("good.bmp", source));
    ASSERT_GT(jpeg.size(), 200u);
    ASSERT_GT(bmp.size(), 200u);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
    } cases[] = {
        {"empty jpg", "empty.jpg", ""},
        {"text named jpg", "text.jpg", "this is not a picture"},
        {"jpg cut in half", "half.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"jpg header only", "head.jpg", jpeg.substr(0, 180)},
        {"jpg of 60000 x 60000", "huge.jpg", WithJpegFrameSize(jpeg, 60000, 60000)},
        {"jpg of no width", "zero.jpg", WithJpegFrameSize(jpeg, 0, 32)},
        {"empty bmp", "empty.bmp", ""},
        {"bmp signature only", "sig.bmp", "BM"},
        {"bmp cut in half", "half.bmp", bmp.substr(0, bmp.size() / 2)},
        {"bmp of 100000 x 100000", "huge.bmp",
         WithLittleEndian32(WithLittleEndian32(bmp, 18, 100000), 22, 100000)},
        {"bmp of width 0", "zero.bmp", WithLittleEndian32(bmp, 18, 0)},
        {"bmp of 0x7FFFFFFF rows", "rows.bmp", WithLittleEndian32(bmp, 22, 0x7FFFFFFF)},
        {"jpg data named bmp", "jpeg.bmp", jpeg},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Bytes(c.file, c.bytes);
        EXPECT_THROW(ReadPictureFile(path), EPictureError) << c.name;
    }
    EXPECT_THROW(ReadPictureFile(folder.Path() + "missing.jpg"), EPictureError);
    EXPECT_THROW(ReadPictureFile(folder.Path() + "good.png"), EPictureError);
    EXPECT_THROW(ReadJpegFile(folder.Path() + "good.jpg", 3), EPictureError);
    try {
        ReadPictureFile(folder.Path() + "half.jpg");
    } catch (const EPictureError& e) {
        EXPECT_NE(std::string(e.what()).find("half.jpg"), std::string::npos) << e.what();
    }
}

TEST(PictureFile, JpegSizeReadsTheHeaderAtTheScale) {
    TPictureFolder folder;
    const std::string jpeg = FileBytes(folder.Jpeg("a.jpg", TwoColourBitmap(100, 30, kRed, kRed)));
    struct Case {
        int scale, width, height;
    } cases[] = {{1, 100, 30}, {2, 50, 15}, {4, 25, 8}, {8, 13, 4}};
    for (const Case& c : cases) {
        const TPictureSize size = JpegSize(jpeg, c.scale);
        EXPECT_EQ(size.Width, c.width) << "1/" << c.scale;
        EXPECT_EQ(size.Height, c.height) << "1/" << c.scale;
    }
}

TEST(PictureFile, WritersReplaceWholeFilesOrLeaveThemAlone) {
    TPictureFolder folder;
    const TBitmap picture = TwoColourBitmap(20, 10, kGreen, kWhite);
    const std::string bmpPath = folder.Path() + "out.bmp";
    ASSERT_TRUE(WriteBmpFile(bmpPath, picture));
    const TBitmap back = ReadBmpFile(bmpPath);
    EXPECT_EQ(back.Image(), picture.Image());
    const std::string jpgPath = folder.Path() + "out.jpg";
    ASSERT_TRUE(WriteJpegFile(jpgPath, picture));
    EXPECT_TRUE(Near(ReadJpegFile(jpgPath).Pixel(2, 5), kGreen, 12));
    EXPECT_FALSE(WriteJpegFile(folder.Path() + "no/such/folder/x.jpg", picture));
    EXPECT_FALSE(WriteBmpFile(folder.Path() + "no/such/folder/x.bmp", picture));
    EXPECT_EQ(QDir(folder.Dir.path()).entryList(QDir::Files).size(), 2);
}

// A few hundred bytes whose header claims 8000 x 8000 pixels: refused at the first byte past the
// end of the data, without decoding or touching the rest of the picture's 256 MB.
TEST(PictureFile, ATruncatedJpegClaimingAHugePictureStopsWhereItsDataEnds) {
    TPictureFolder folder;
    const std::string small =
        FileBytes(folder.Jpeg("small.jpg", TwoColourBitmap(48, 32, kRed, kBlue)));
    const std::string claims = WithJpegFrameSize(small, 8000, 8000);
    const std::string path = folder.Bytes("claims.jpg", claims);
    ASSERT_LT(small.size(), 1000u);
    ASSERT_EQ(JpegSize(claims).Width, 8000) << "the header alone is sound";
    rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    try {
        ReadJpegFile(path);
        ADD_FAILURE() << "a truncated picture was accepted";
    } catch (const EPictureError& e) {
        EXPECT_NE(std::string(e.what()).find("the data ends before the picture does"),
                  std::string::npos)
            << e.what();
    }
    getrusage(RUSAGE_SELF, &after);
    // Decoding on to the claimed end would touch the whole 256 MB picture.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L * 1024) << "kB more at the peak";
}

TEST(PictureFile, MetafileSizeComesFromItsHeader) {
    TPictureFolder folder;
    const TMetafileSize size = ReadMetafileSize(folder.Bytes("a.emf", MetafileHeader(10000, 5000)));
    EXPECT_EQ(size.MMWidth, 10000);
    EXPECT_EQ(size.MMHeight, 5000);
    EXPECT_THROW(ReadMetafileSize(folder.Bytes("b.emf", "short")), EPictureError);
    EXPECT_THROW(ReadMetafileSize(folder.Bytes("c.emf", std::string(88, 'x'))), EPictureError);
    EXPECT_THROW(ReadMetafileSize(folder.Path() + "missing.emf"), EPictureError);

    // Frames whose corners are far apart or the wrong way round are refused, never wrapped.
    struct TCase {
        const char* name;
        std::int32_t left, top, right, bottom;
    } const implausible[] = {
        {"width past the int range", -2, 0, 2147483647, 100},
        {"height past the int range", 0, -2147483647 - 1, 100, 2147483647},
        {"turned inside out", 100, 0, 0, 100},
        {"empty", 0, 0, 0, 100},
        {"wider than 100 m", 0, 0, kMaxMetafileFrame + 1, 100},
    };
    for (const TCase& c : implausible) {
        std::string header = MetafileHeader(0, 0);
        const std::int32_t corners[] = {c.left, c.top, c.right, c.bottom};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k)
                header[size_t(24 + 4 * i + k)] =
                    char((std::uint32_t(corners[i]) >> (8 * k)) & 0xFF);
        EXPECT_THROW(ReadMetafileSize(folder.Bytes("bad.emf", header)), EPictureError) << c.name;
    }
    const TMetafileSize largest =
        ReadMetafileSize(folder.Bytes("big.emf", MetafileHeader(kMaxMetafileFrame, 1)));
    EXPECT_EQ(largest.MMWidth, kMaxMetafileFrame);
}

TEST(PictureFile, ModelPathsFindFilesWhateverTheirCase) {
    TPictureFolder folder;
    ASSERT_TRUE(QDir(folder.Dir.path()).mkpath("Plan.files/Sub"));
    const std::string brick = folder.Bytes("Plan.files/Sub/Brick.JPG", "x");
    // 0x95 0x5C is one character whose trail byte is a backslash: not a separator.
    const std::string table = folder.Bytes(Cp932Literal("表.bmp"), "x");
    const std::string base = folder.Path();
    struct Case {
        const char* name;
        std::string given;
        std::string expected;
    } cases[] = {
        {"exact", brick, brick},
        {"other case", base + "plan.FILES/sub/brick.jpg", brick},
        {"backslashes", base + "PLAN.files\\SUB\\brick.jpg", brick},
        {"trail byte 0x5C", base + Cp932Literal("表.BMP"), table},
        {"missing keeps the name", base + "plan.files\\none.jpg", base + "plan.files/none.jpg"},
        {"missing folder", base + "nowhere\\Brick.JPG", base + "nowhere/Brick.JPG"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFilePath(c.given), c.expected) << c.name;
    EXPECT_TRUE(FileExists(base + "PLAN.FILES\\SUB\\BRICK.JPG"));
    EXPECT_FALSE(FileExists(base + "plan.files\\sub"));
    EXPECT_FALSE(FileExists(base + "plan.files\\sub\\none.jpg"));
}

TEST(PictureFile, ScreenResolutionIsPositiveAndCanBeOverridden) {
    const TScreenResolution screen = ScreenResolution();
    EXPECT_GT(screen.X, 0);
    EXPECT_GT(screen.Y, 0);
    SetScreenResolution(144, 72);
    EXPECT_EQ(ScreenResolution().X, 144);
    EXPECT_EQ(ScreenResolution().Y, 72);
    SetScreenResolution(0, 0);
    EXPECT_EQ(ScreenResolution().X, screen.X);
}
