// Texts as Qt is given them beside the canvas: the screen point of each base, its turn, font,
// colour and string, drawn one drawText per text.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <vector>

struct TScreenText {
    QPoint At;
    double Angle;
    int Font; // index into the fonts
    QRgb Pen;
    QString Text;
};

struct TScreenTexts {
    std::vector<QFont> Fonts;
    std::vector<TScreenText> Texts;
};

inline void DrawScreenTexts(QPainter& painter, const TScreenTexts& texts) {
    for (const TScreenText& text : texts.Texts) {
        painter.resetTransform();
        painter.translate(text.At);
        painter.rotate(-text.Angle);
        painter.setFont(texts.Fonts[size_t(text.Font)]);
        painter.setPen(QColor::fromRgb(text.Pen));
        painter.drawText(QPoint(0, 0), text.Text);
    }
}
