// Pictures on the system clipboard through one QMimeData.
#include "platform/PictureClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

bool SetClipboardData(const std::string* svg, const TBitmap& bitmap) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    if (svg) data->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(*svg));
    data->setData(QStringLiteral("image/png"), QByteArray::fromStdString(PngBytes(bitmap)));
    clipboard->setMimeData(data); // the clipboard owns it
    return true;
}

} // namespace

std::string PngBytes(const TBitmap& bitmap) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bitmap.Image().convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG");
    return bytes.toStdString();
}

bool SetClipboardPicture(const std::string& svg, const TBitmap& bitmap) {
    return SetClipboardData(&svg, bitmap);
}

bool SetClipboardBitmap(const TBitmap& bitmap) {
    return SetClipboardData(nullptr, bitmap);
}
