// The SVG picture: QSvgGenerator into memory, its view box the reference device's dots.
#include "platform/SvgPicture.h"

#include <QRegularExpression>
#include <cstdio>

TSvgPicture::TSvgPicture(int widthDots, int heightDots, double mmWidth, double mmHeight, int dpi)
    : mmWidth_(mmWidth), mmHeight_(mmHeight) {
    buffer_.open(QIODevice::WriteOnly);
    generator_.setOutputDevice(&buffer_);
    generator_.setSize(QSize(std::max(1, widthDots), std::max(1, heightDots)));
    generator_.setViewBox(QRect(0, 0, std::max(1, widthDots), std::max(1, heightDots)));
    generator_.setResolution(dpi);
    painter_.begin(&generator_);
    canvas_.SetPainter(&painter_);
    canvas_.SetMapping(TVectorMapping::FlippedY(0, 0));
    canvas_.SetLinesAsPaths(true);
}

std::string TSvgPicture::Finish() {
    if (painter_.isActive()) painter_.end();
    canvas_.SetPainter(nullptr);
    QByteArray svg = buffer_.data();
    // The generator gives the size as whole dots over the resolution; the picture is the size
    // asked for to the hundredth of a millimetre.
    const qsizetype head = svg.indexOf("<svg");
    const qsizetype close = head < 0 ? -1 : svg.indexOf('>', head);
    if (close > head) {
        QString tag = QString::fromUtf8(svg.mid(head, close - head));
        char width[32], height[32];
        std::snprintf(width, sizeof width, "width=\"%.2fmm\"", mmWidth_);
        std::snprintf(height, sizeof height, "height=\"%.2fmm\"", mmHeight_);
        tag.replace(QRegularExpression(QStringLiteral("width=\"[^\"]*\"")), QString(width));
        tag.replace(QRegularExpression(QStringLiteral("height=\"[^\"]*\"")), QString(height));
        svg.replace(head, close - head, tag.toUtf8());
    }
    return svg.toStdString();
}
