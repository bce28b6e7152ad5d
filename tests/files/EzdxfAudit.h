// ezdxf's audit of a DXF file the writer made (tests/files/dxf_audit.py), for the writer's tests:
// the audit's errors and fixes and the entities it finds, to compare with the canvas written.
#pragma once

#include "engine/ScaleCanvas.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The first interpreter that has ezdxf, or empty.
inline QString PythonWithEzdxf() {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

// Audits the file and expects no errors, no fixes and the canvas's lines, arcs, texts, points
// and polygons as LINE, ARC/CIRCLE/ELLIPSE, TEXT, POINT and LWPOLYLINE entities.
inline void ExpectCleanAuditWithCounts(const QString& python, const QString& path,
                                       TScaleCanvas& sc) {
    QProcess audit;
    audit.start(python, {QStringLiteral(KS_TEST_SOURCE_DIR "/files/dxf_audit.py"), path});
    ASSERT_TRUE(audit.waitForFinished(120000));
    const QString report = QString::fromUtf8(audit.readAllStandardError());
    ASSERT_EQ(audit.exitCode(), 0) << report.toStdString();
    const QStringList numbers =
        QString::fromUtf8(audit.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(numbers.size(), 7) << report.toStdString();
    EXPECT_EQ(numbers[0].toInt(), 0) << "audit errors\n" << report.toStdString();
    EXPECT_EQ(numbers[1].toInt(), 0) << "audit fixes\n" << report.toStdString();
    EXPECT_EQ(numbers[2].toInt(), sc.GetLineCount());
    EXPECT_EQ(numbers[3].toInt(), sc.GetArcCount());
    EXPECT_EQ(numbers[4].toInt(), sc.GetTextCount());
    EXPECT_EQ(numbers[5].toInt(), sc.GetPointCount());
    EXPECT_EQ(numbers[6].toInt(), sc.GetPolygonCount());
}
