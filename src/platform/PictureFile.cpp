// JPEG decoding and encoding through the IJG 6 API of libjpeg-turbo, straight to and from the
// 0xFFRRGGBB words of the bitmap (CMYK pictures turned into RGB); metafiles through SVG; BMP
// through Qt after our own check of the header against the file's length; the metafile header; the
// case-insensitive path lookup; the screen resolution.
#include "platform/PictureFile.h"

#include "platform/BoundedPainting.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MetafileConverter.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// The bitmap's pixel word in memory order, so that libjpeg reads and writes scan lines in place.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kPixelSpace = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kPixelSpace = JCS_EXT_XRGB;
#endif

// libjpeg's working memory is bounded too (a progressive picture keeps all its coefficients).
constexpr long kMaxJpegWorkingMemory = 512L << 20;
// What drawing a metafile may cost: the processor time of its conversion and that of its painting,
// and the pixels it paints as a multiple of the picture's (of a mebipixel for a small one).
constexpr std::chrono::milliseconds kMetafileTimeBudget{3000};
constexpr std::int64_t kMetafilePixelsPerPixel = 64;
// A metafile's raster stands in for a vector picture: a frame larger than this at the screen's
// resolution is drawn smaller, keeping its shape, rather than filling and painting a quarter of
// a gigabyte for it.
constexpr std::int64_t kMaxMetafilePixels = std::int64_t(4) << 20;
// A source larger than this is refused even when it is decoded scaled down.
constexpr std::int64_t kMaxJpegSourcePixels = kMaxPicturePixels * 4;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp of the call that started the work. Only trivially destructible objects may live
// in the frames between, so the decoder functions below keep their C++ objects in the caller.
struct TJpegError {
    jpeg_error_mgr Manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void SetMessage(char* message, const char* text) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", text);
}

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings are not printed; the ones that say the data ended early stop the decode there, as
// libjpeg would otherwise go on to make up every remaining row in grey (for a damaged header that
// claims a huge picture, seconds of work and hundreds of megabytes for a file that is refused).
void JpegEmitMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    ++info->err->num_warnings;
    const int code = info->err->msg_code;
    if (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER) return; // the file or the scan ended
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    SetMessage(error->Message, "the data ends before the picture does");
    std::longjmp(error->Jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

void InstallErrorManager(TJpegError& error) {
    jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    error.Manager.emit_message = JpegEmitMessage;
    error.Manager.output_message = JpegOutputMessage;
    error.Message[0] = '\0';
}

// One row of CMYK pixels turned into RGB words in place. Adobe's programs, which write the
// Adobe marker, store the channels inverted (255 no ink); others store the ink itself.
void CmykRowToRgb(unsigned char* row, int width, bool inverted) {
    auto* pixels = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        pixels[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

// Decodes into out (when given) or only measures; false with message set on any failure.
bool RunJpegDecode(const std::string_view bytes, int denominator, TBitmap* out, TPictureSize* size,
                   char* message) {
    jpeg_decompress_struct info;
    TJpegError error;
    InstallErrorManager(error);
    info.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        SetMessage(message, error.Message);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(denominator);
    // libjpeg converts no four-channel picture to RGB: the CMYK words are decoded into the
    // bitmap's rows as they are and turned into RGB there.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kPixelSpace;
    jpeg_calc_output_dimensions(&info);
    const std::int64_t width = info.output_width, height = info.output_height;
    const char* refusal = nullptr;
    if (std::int64_t(info.image_width) * info.image_height > kMaxJpegSourcePixels ||
        width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        refusal = "picture too large";
    else if (width < 1 || height < 1)
        refusal = "picture has no pixels";
    if (refusal || !out) {
        jpeg_destroy_decompress(&info);
        if (refusal) SetMessage(message, refusal);
        if (size) *size = {int(width), int(height)};
        return !refusal;
    }
    jpeg_start_decompress(&info);
    // Not filled first: the decoder writes every row or fails, so only the rows the data really
    // holds are ever touched.
    QImage& image = out->Image();
    image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (image.width() != width || image.height() != height) {
        jpeg_destroy_decompress(&info);
        SetMessage(message, "out of memory");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) CmykRowToRgb(row, int(width), info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// A destination manager that appends to a string the caller owns.
struct TJpegSink {
    jpeg_destination_mgr Manager; // first: libjpeg hands back a pointer to it
    std::string* Bytes;
    JOCTET Buffer[16384];
};

void SinkInit(j_compress_ptr info) {
    auto* sink = reinterpret_cast<TJpegSink*>(info->dest);
    sink->Manager.next_output_byte = sink->Buffer;
    sink->Manager.free_in_buffer = sizeof sink->Buffer;
}

// Appends count bytes; false when the string cannot grow.
bool SinkAppend(TJpegSink* sink, size_t count) {
    try {
        sink->Bytes->append(reinterpret_cast<const char*>(sink->Buffer), count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

boolean SinkEmpty(j_compress_ptr info) {
    auto* sink = reinterpret_cast<TJpegSink*>(info->dest);
    if (!SinkAppend(sink, sizeof sink->Buffer)) ERREXIT(info, JERR_OUT_OF_MEMORY);
    SinkInit(info);
    return TRUE;
}

void SinkTerm(j_compress_ptr info) {
    auto* sink = reinterpret_cast<TJpegSink*>(info->dest);
    if (!SinkAppend(sink, sizeof sink->Buffer - sink->Manager.free_in_buffer))
        ERREXIT(info, JERR_OUT_OF_MEMORY);
}

bool RunJpegEncode(const TBitmap& bitmap, int quality, std::string* bytes) {
    jpeg_compress_struct info;
    TJpegError error;
    TJpegSink sink;
    InstallErrorManager(error);
    info.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    sink.Bytes = bytes;
    sink.Manager.init_destination = SinkInit;
    sink.Manager.empty_output_buffer = SinkEmpty;
    sink.Manager.term_destination = SinkTerm;
    info.dest = &sink.Manager;
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 4;
    info.in_color_space = kPixelSpace;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    const QImage& image = bitmap.Image();
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
    throw EPictureError(path.empty() ? why : "cannot read picture \"" + path + "\": " + why);
}

void CheckDenominator(int denominator) {
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
        throw EPictureError("JPEG scale must be 1/1, 1/2, 1/4 or 1/8");
}

std::uint32_t ReadU32(std::string_view b, size_t at) {
    return qFromLittleEndian<quint32>(b.data() + at);
}
std::int32_t ReadI32(std::string_view b, size_t at) {
    return qFromLittleEndian<qint32>(b.data() + at);
}
std::uint16_t ReadU16(std::string_view b, size_t at) {
    return qFromLittleEndian<quint16>(b.data() + at);
}

// The frame of an enhanced metafile header: the EMR_HEADER record, then bounds, frame
// (hundredths of a millimetre) and " EMF". Throws EPictureError.
constexpr qint64 kMetafileHeaderBytes = 44;
TMetafileSize MetafileFrame(std::string_view b) {
    if (b.size() < size_t(kMetafileHeaderBytes) || ReadU32(b, 0) != 1 ||
        ReadU32(b, 40) != 0x464D4520)
        throw EPictureError("not an enhanced metafile");
    // The frame's corners are untrusted: their difference may not even fit an int.
    const std::int64_t width = std::int64_t(ReadI32(b, 32)) - ReadI32(b, 24);
    const std::int64_t height = std::int64_t(ReadI32(b, 36)) - ReadI32(b, 28);
    if (width <= 0 || height <= 0 || width > kMaxMetafileFrame || height > kMaxMetafileFrame)
        throw EPictureError("implausible metafile frame");
    return {int(width), int(height)};
}

// The frame in the pixels of the reference device the header names (its size in pixels and in
// millimetres). Throws EPictureError for a header without a plausible device.
struct TMetafileDevice {
    double Left, Top, Width, Height;
};
constexpr size_t kMetafileDeviceBytes = 88;
TMetafileDevice MetafileDeviceFrame(std::string_view b) {
    if (b.size() < kMetafileDeviceBytes || ReadU32(b, 4) < kMetafileDeviceBytes)
        throw EPictureError("damaged metafile header");
    const double pixelsX = ReadI32(b, 72), pixelsY = ReadI32(b, 76);
    const double mmX = ReadI32(b, 80), mmY = ReadI32(b, 84);
    if (pixelsX < 1 || pixelsY < 1 || mmX < 1 || mmY < 1)
        throw EPictureError("damaged metafile header");
    const double perX = pixelsX / mmX / 100, perY = pixelsY / mmY / 100;
    const double left = ReadI32(b, 24) * perX, top = ReadI32(b, 28) * perY;
    const double right = ReadI32(b, 32) * perX, bottom = ReadI32(b, 36) * perY;
    // Device pixels outside what the converter's whole-number bounds hold are no picture.
    constexpr double kLimit = 5e8;
    if (std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom)}) > kLimit)
        throw EPictureError("implausible metafile frame");
    return {left, top, right - left, bottom - top};
}

// What the converter follows in a metafile before it draws anything, checked against the header
// record and the data: it walks the records by their sizes up to the end-of-file record, and from
// the header it reads the description and the pixel format where their offsets say, trusting the
// file's size and record count. A file that sends it outside is damaged.
constexpr std::uint32_t kEndOfFileRecord = 14;
constexpr size_t kRecordHeadBytes = 8; // type and size
// The fixed fields up to the pixel format's size and offset and the OpenGL flag.
constexpr size_t kHeaderWithPixelFormatBytes = 100;
constexpr size_t kPixelFormatBytes = 40; // the descriptor the converter reads, whatever its size

[[noreturn]] void DamagedMetafileHeader() {
    throw EPictureError("damaged metafile header");
}

[[noreturn]] void DamagedMetafile() {
    throw EPictureError("damaged metafile");
}

// A comment record holds its count of data bytes; one whose data begins "EMF+" holds EMF+
// records, which the converter walks by their sizes (each a type, flags, its size and its data's
// size) as it walks the records around them.
constexpr std::uint32_t kCommentRecord = 70;
constexpr size_t kCommentHeadBytes = 12;
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;
constexpr size_t kEmfPlusHeadBytes = 12;

void CheckMetafileComment(std::string_view record) {
    if (record.size() < kCommentHeadBytes) DamagedMetafile();
    const std::uint32_t dataBytes = ReadU32(record, 8);
    if (dataBytes > record.size() - kCommentHeadBytes) DamagedMetafile();
    if (dataBytes < 4 || ReadU32(record, kCommentHeadBytes) != kEmfPlusSignature) return;
    const std::string_view plus = record.substr(kCommentHeadBytes + 4, dataBytes - 4);
    for (size_t at = 0; plus.size() - at >= kEmfPlusHeadBytes;) {
        const std::uint32_t size = ReadU32(plus, at + 4), data = ReadU32(plus, at + 8);
        if (size < kEmfPlusHeadBytes || size > plus.size() - at || data > size - kEmfPlusHeadBytes)
            DamagedMetafile();
        at += size;
    }
}

// Every record lies inside the data, the walk moves on at each one, and it ends at the
// end-of-file record: the converter reads a record's head wherever its walk has come to, even
// past the data.
void CheckMetafileRecords(std::string_view b) {
    for (size_t at = 0; at < b.size();) {
        if (b.size() - at < kRecordHeadBytes) DamagedMetafile();
        const std::uint32_t type = ReadU32(b, at), size = ReadU32(b, at + 4);
        if (size < kRecordHeadBytes || size > b.size() - at) DamagedMetafile();
        if (type == kEndOfFileRecord) return;
        if (type == kCommentRecord) CheckMetafileComment(b.substr(at, size));
        at += size;
    }
    DamagedMetafile();
}

// The description is two texts of UTF-16 units: the converter reads the first up to its zero
// unit, then the description's count of units after it, which for a whole description runs on
// past its end. Both start inside the header record. Returns where the second reading ends, which
// may lie past the data.
size_t MetafileDescriptionReach(std::string_view b, size_t recordSize) {
    const std::uint32_t count = ReadU32(b, 60), offset = ReadU32(b, 64);
    if (count == 0 && offset == 0) return 0;
    if (offset % 2 != 0 || offset >= recordSize || count > (recordSize - offset) / 2)
        DamagedMetafileHeader();
    size_t end = offset;
    while (end + 2 <= recordSize && ReadU16(b, end) != 0)
        end += 2;
    if (end + 2 > recordSize) DamagedMetafileHeader();
    return end + 2 + 2 * size_t(count);
}

// The header's fixed fields end where its description begins, or with the record when it has
// none; the pixel format's fields are there only when they fit before that end (a header of the
// common 88 bytes has its description's text where they would be).
size_t MetafileHeaderFieldsEnd(std::string_view b, size_t recordSize) {
    const std::uint32_t descriptionOffset = ReadU32(b, 64);
    return descriptionOffset != 0 ? std::min<size_t>(descriptionOffset, recordSize) : recordSize;
}

// Returns how far past the data the converter may read (see MetafileDescriptionReach); throws
// EPictureError for a metafile that would send it outside its header record or its data.
size_t CheckMetafileStructure(std::string_view b) {
    CheckMetafileRecords(b);
    const size_t recordSize = ReadU32(b, 4);
    if (ReadU32(b, 48) > b.size() || ReadU32(b, 52) > b.size() / kRecordHeadBytes)
        DamagedMetafileHeader();
    if (MetafileHeaderFieldsEnd(b, recordSize) >= kHeaderWithPixelFormatBytes) {
        const std::uint32_t size = ReadU32(b, 88), offset = ReadU32(b, 92);
        if ((size != 0 || offset != 0) &&
            (offset > recordSize ||
             std::max<size_t>(size, kPixelFormatBytes) > recordSize - offset))
            DamagedMetafileHeader();
    }
    return MetafileDescriptionReach(b, recordSize);
}

// The BMP header checked against the limits and, for uncompressed pixels, against the length
// of the data: Qt would otherwise hand back a truncated file as a picture.
void CheckBmpHeader(std::string_view b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') Fail("", "not a BMP file");
    const std::uint32_t offBits = ReadU32(b, 10);
    const std::uint32_t headerSize = ReadU32(b, 14);
    std::int64_t width, height;
    unsigned bits, compression = 0;
    if (headerSize == 12) {
        width = ReadU16(b, 18);
        height = ReadU16(b, 20);
        bits = ReadU16(b, 24);
    } else {
        if (headerSize < 40 || b.size() < 34) Fail("", "damaged BMP header");
        width = ReadI32(b, 18);
        height = ReadI32(b, 22);
        bits = ReadU16(b, 28);
        compression = ReadU32(b, 30);
    }
    height = height < 0 ? -height : height;
    if (width < 1 || height < 1) Fail("", "picture has no pixels");
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        Fail("", "picture too large");
    const bool uncompressed = compression == 0 || compression == 3;
    if (uncompressed) {
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            Fail("", "damaged BMP header");
        const std::int64_t stride = (width * bits + 31) / 32 * 4;
        if (std::int64_t(offBits) + stride * height > std::int64_t(b.size()))
            Fail("", "the data ends before the picture does");
    }
}

std::atomic<int> screenOverrideX{0}, screenOverrideY{0};

} // namespace

TPictureKind PictureKindOf(std::string_view fileName) {
    const size_t slash = fileName.find_last_of("/\\");
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return TPictureKind::Unknown;
    const std::string_view extension = fileName.substr(dot);
    if (Cp932SameText(extension, ".jpg")) return TPictureKind::Jpeg;
    if (Cp932SameText(extension, ".bmp")) return TPictureKind::Bmp;
    if (Cp932SameText(extension, ".emf")) return TPictureKind::Emf;
    return TPictureKind::Unknown;
}

TPictureSize JpegSize(std::string_view bytes, int scaleDenominator) {
    CheckDenominator(scaleDenominator);
    TPictureSize size;
    char message[JMSG_LENGTH_MAX];
    if (!RunJpegDecode(bytes, scaleDenominator, nullptr, &size, message)) Fail("", message);
    return size;
}

TBitmap DecodeJpeg(std::string_view bytes, int scaleDenominator) {
    CheckDenominator(scaleDenominator);
    TBitmap bitmap;
    char message[JMSG_LENGTH_MAX];
    if (!RunJpegDecode(bytes, scaleDenominator, &bitmap, nullptr, message)) Fail("", message);
    return bitmap;
}

TBitmap ReadJpegFile(const std::string& path, int scaleDenominator) {
    const std::string bytes = ReadPictureBytes(path);
    try {
        return DecodeJpeg(bytes, scaleDenominator);
    } catch (const EPictureError& e) {
        Fail(path, e.what());
    }
}

TBitmap DecodeBmp(std::string_view bytes) {
    CheckBmpHeader(bytes);
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                    static_cast<int>(bytes.size()), "BMP");
    if (image.isNull()) Fail("", "damaged BMP data");
    TBitmap bitmap;
    bitmap.Image() = image.convertToFormat(QImage::Format_RGB32);
    if (bitmap.Image().isNull()) Fail("", "out of memory");
    return bitmap;
}

TBitmap ReadBmpFile(const std::string& path) {
    const std::string bytes = ReadPictureBytes(path);
    try {
        return DecodeBmp(bytes);
    } catch (const EPictureError& e) {
        Fail(path, e.what());
    }
}

TBitmap ReadPictureFile(const std::string& path) {
    switch (PictureKindOf(path)) {
    case TPictureKind::Jpeg:
        return ReadJpegFile(path);
    case TPictureKind::Bmp:
        return ReadBmpFile(path);
    case TPictureKind::Emf:
        return ReadMetafileFile(path);
    default:
        Fail(path, "not a picture kind that can be read as a bitmap");
    }
}

bool IsBitmapPictureKind(TPictureKind kind) {
    return kind == TPictureKind::Jpeg || kind == TPictureKind::Bmp || kind == TPictureKind::Emf;
}

std::string ReadPictureBytes(const std::string& path) {
    const TFileStamp stamp = FileStampOf(path);
    if (!stamp.Exists) Fail(path, "no such file");
    if (stamp.Size > kMaxPictureFileBytes) Fail(path, "file too large");
    QFile file;
    if (!OpenFileForReading(file, ResolveFilePath(path))) Fail(path, "cannot open the file");
    std::string bytes(static_cast<size_t>(stamp.Size), '\0');
    const qint64 got = file.read(bytes.data(), stamp.Size);
    if (got < 0) Fail(path, "cannot read the file");
    bytes.resize(static_cast<size_t>(got)); // the file may have shrunk meanwhile
    return bytes;
}

TMetafileSize ReadMetafileSize(const std::string& path) {
    QFile file;
    if (!FileExists(path) || !OpenFileForReading(file, ResolveFilePath(path)))
        Fail(path, "cannot open the file");
    const QByteArray header = file.read(kMetafileHeaderBytes);
    try {
        return MetafileFrame(std::string_view(header.constData(), size_t(header.size())));
    } catch (const EPictureError& e) {
        Fail(path, e.what());
    }
}

// The picture is the frame at the screen's resolution, scaled down, keeping its shape, to at most
// kMaxMetafilePixels and the side limit. The frame fills the picture whatever the bounds in the
// header say, and what lies beyond it is cut away before it is stroked. A drawing beyond its
// budget of time and painted pixels is refused like one that cannot be drawn.
TBitmap DecodeMetafile(std::string_view bytes) {
    const TMetafileSize frame = MetafileFrame(bytes);
    // Hundredths of a millimetre at the screen's resolution, within the metafile limits.
    const TScreenResolution dpi = ScreenResolution();
    const double width = frame.MMWidth / 2540.0 * dpi.X, height = frame.MMHeight / 2540.0 * dpi.Y;
    const double fit = std::min({1.0, kMaxPictureSide / width, kMaxPictureSide / height,
                                 std::sqrt(double(kMaxMetafilePixels) / (width * height))});
    const int w = std::max(1, int(width * fit)), h = std::max(1, int(height * fit));

    // The converter places the picture by the bounds of what it holds, which a file may set to
    // anything; the frame is what the picture shows. So the bounds become the frame (in the
    // reference device's pixels) and the frame is what is drawn onto the whole image.
    const TMetafileDevice device = MetafileDeviceFrame(bytes);
    const size_t reach = CheckMetafileStructure(bytes);
    // The copy the converter gets has the bounds set; zeros after the data give a whole
    // description's reading its room.
    std::string contents(bytes);
    contents.resize(std::max(contents.size(), reach), '\0');
    const std::int32_t bounds[4] = {
        std::int32_t(std::floor(device.Left)), std::int32_t(std::floor(device.Top)),
        std::int32_t(std::floor(device.Left)) + std::max(1, int(std::ceil(device.Width))),
        std::int32_t(std::floor(device.Top)) + std::max(1, int(std::ceil(device.Height)))};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(bounds[i], contents.data() + 8 + 4 * i);

    // A converter that fails, ends on a signal or runs past its time leaves no picture.
    const std::optional<QByteArray> document =
        ConvertMetafileToSvg(contents, bytes.size(), w, h, kMetafileTimeBudget);
    if (!document) throw EPictureError("damaged metafile");
    QSvgRenderer renderer(*document);
    if (!renderer.isValid()) throw EPictureError("metafile cannot be drawn");
    // The document's size is the bounds at the converter's scale: the frame at that scale is
    // the view.
    const double scale = renderer.viewBoxF().width() / (bounds[2] - bounds[0]);
    if (!(scale > 0) || !std::isfinite(scale)) throw EPictureError("metafile cannot be drawn");
    renderer.setViewBox(QRectF((device.Left - bounds[0]) * scale, (device.Top - bounds[1]) * scale,
                               device.Width * scale, device.Height * scale));

    TBitmap picture;
    QImage& image = picture.Image();
    image = QImage(w, h, QImage::Format_RGB32);
    if (image.isNull()) throw EPictureError("out of memory");
    image.fill(Qt::white);
    TBoundedPaintDevice bounded(image, kMetafileTimeBudget,
                                kMetafilePixelsPerPixel *
                                    std::max<std::int64_t>(std::int64_t(w) * h, 1 << 20));
    QPainter painter(&bounded);
    renderer.render(&painter, QRectF(0, 0, w, h));
    painter.end();
    if (bounded.OverBudget()) throw EPictureError("metafile too costly to draw");
    return picture;
}

TBitmap ReadMetafileFile(const std::string& path) {
    const std::string bytes = ReadPictureBytes(path);
    try {
        return DecodeMetafile(bytes);
    } catch (const EMetafileConverterMissing&) {
        throw; // no fault of the file
    } catch (const EPictureError& e) {
        Fail(path, e.what());
    }
}

namespace {

// The encoded picture saved, or false with the reason in error (when asked for).
bool SavePictureBytes(const std::string& path, bool encoded, std::string_view bytes,
                      std::string* error) {
    std::string reason = encoded ? std::string() : ErrorText(ENOMEM);
    const bool saved = encoded && SaveFileBytes(ResolveFilePath(path), bytes, reason);
    if (error) *error = saved ? std::string() : reason;
    return saved;
}

} // namespace

bool WriteJpegFile(const std::string& path, const TBitmap& bitmap, int quality,
                   std::string* error) {
    std::string bytes;
    const bool encoded = RunJpegEncode(bitmap, quality, &bytes);
    return SavePictureBytes(path, encoded, bytes, error);
}

bool WriteBmpFile(const std::string& path, const TBitmap& bitmap, std::string* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = bitmap.Image().save(&buffer, "BMP");
    return SavePictureBytes(path, encoded,
                            std::string_view(bytes.constData(), size_t(bytes.size())), error);
}

TScreenResolution ScreenResolution() {
    const int x = screenOverrideX.load(), y = screenOverrideY.load();
    if (x > 0 && y > 0) return {x, y};
    TScreenResolution resolution;
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpiX = qRound(screen->logicalDotsPerInchX());
            const int dpiY = qRound(screen->logicalDotsPerInchY());
            if (dpiX > 0) resolution.X = dpiX;
            if (dpiY > 0) resolution.Y = dpiY;
        }
    }
    return resolution;
}

void SetScreenResolution(int x, int y) {
    screenOverrideX = x;
    screenOverrideY = y;
}
