// The pages of a printed PDF read back with pdftoppm (poppler-utils) at a resolution, without
// smoothing, in page order; the first page is kept under build-test/artifacts as
// print-<name>.png, scaled to 150 dots per inch at most.
#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

inline std::vector<QImage> ReadPdfPages(const QString& pdf, const QString& folder,
                                        const QString& name, int dpi) {
    const QString stem = folder + "/" + name;
    EXPECT_EQ(QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-aa", "no", "-aaVector",
                                             "no", "-png", pdf, stem}),
              0);
    std::vector<QImage> pages;
    for (const QString& file : QDir(folder).entryList({name + "-*.png"}, QDir::Files, QDir::Name))
        pages.push_back(QImage(folder + "/" + file));
    QDir().mkpath(KS_ARTIFACTS_DIR);
    if (!pages.empty()) {
        const QImage& first = pages.front();
        (dpi > 150
             ? first.scaled(first.size() * 150 / dpi, Qt::KeepAspectRatio, Qt::SmoothTransformation)
             : first)
            .save(QString(KS_ARTIFACTS_DIR) + "/print-" + name + ".png");
    }
    return pages;
}
