// Pictures on the system clipboard through one QMimeData.
#include "platform/PictureClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Qt's PNG writer takes quality q as zlib level (100 - q) * 9 / 91: 80 is level 1.
constexpr int kPngQuality = 80;

bool SetClipboardData(const std::string* svg, const std::string& png) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    if (svg) data->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(*svg));
    data->setData(QStringLiteral("image/png"), QByteArray::fromStdString(png));
    clipboard->setMimeData(data); // the clipboard owns it
    return true;
}

} // namespace

std::string PngBytes(const TBitmap& bitmap) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A light compression: a drawing's picture is mostly paper, which any level packs well, and
    // the default level takes several times as long as drawing the picture.
    bitmap.Image().convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG", kPngQuality);
    return bytes.toStdString();
}

bool SetClipboardPicture(const std::string& svg, const std::string& png) {
    return SetClipboardData(&svg, png);
}

bool SetClipboardBitmap(const TBitmap& bitmap) {
    return SetClipboardData(nullptr, PngBytes(bitmap));
}
