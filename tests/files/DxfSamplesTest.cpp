// The DXF reader on real files written by other programs: each sample opens with the shapes
// its model space and expanded blocks give, on the smallest sheet that holds it, and is written
// back into a file ezdxf audits clean; the binary one is refused with a message.
#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "files/DxfReadInParts.h"
#include "files/Dxfin.h"
#include "files/Dxfout.h"
#include "files/EzdxfAudit.h"
#include "platform/Cp932.h"
#include "support/ScriptedQuestions.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The samples lie beside the checkout, not in it; KS_SHARED_DATA_DIR in the environment points
// elsewhere. A checkout without them skips these tests and says so.
std::string SampleFolder() {
    const char* fromEnvironment = std::getenv("KS_SHARED_DATA_DIR");
    return std::string(fromEnvironment && *fromEnvironment ? fromEnvironment : KS_SHARED_DATA_DIR) +
           "/dxf";
}

std::string SamplePath(const char* name) {
    return SampleFolder() + "/" + name;
}

#define SKIP_WITHOUT_SAMPLES()                                                                     \
    if (!std::filesystem::is_directory(SampleFolder()))                                            \
    GTEST_SKIP() << "no DXF samples at " << SampleFolder()

struct TSample {
    const char* File;
    int Lines, Arcs, Texts, Points, Polygons;
    int Paper; // the smallest sheet that holds the frame
    // Characters of its texts that CP932 lacks, read as '?' and told in the reader's notice.
    int Replaced = 0;
};

// Expected shapes per file, counted by tests/files/dxf_counts.py with ezdxf 0.18 (Debian
// python3-ezdxf), which expands INSERTs (arrays and ATTRIBs) and DIMENSIONs through their
// blocks itself: lines = LINE and straight segments of polylines, arcs = ARC, CIRCLE,
// ELLIPSE and bulge segments of polylines (a closed one keeps its closing segment), texts = TEXT,
// MTEXT and visible ATTRIB with a text, polygons = closed polylines not all of arcs, whatever
// their number of vertices; model space only.
constexpr TSample kSamples[] = {
    {"ezdxf__AC1003_LINE_Example.dxf", 13, 9, 0, 0, 0, 4},
    {"ezdxf__ASCII_R12.dxf", 2, 0, 1, 0, 0, 4},
    {"ezdxf__Leica_Disto_S910_R12.dxf", 10, 0, 11, 11, 0, 4},
    {"ezdxf__POLI-ALL210_12.DXF", 26, 29, 0, 0, 8, 4},
    {"ezdxf__colors_R2018.dxf", 0, 18, 30, 0, 20, 4},
    {"ezdxf__hatches_1_R2018.dxf", 14, 6, 0, 0, 12, 4},
    {"ezdxf__recover01_damaged.dxf", 1441, 0, 18, 0, 0, 0},
    {"ezdxf__small_r13.dxf", 13, 0, 0, 0, 3, 4},
    {"ezdxf__text_alignments_R2004.dxf", 10, 32, 16, 0, 0, 4},
    {"jscad__acad2017_2Dellipses.dxf", 22, 3, 0, 0, 2, 4},
    {"jscad__acad2017_emptyR12.dxf", 22, 0, 0, 0, 2, 4},
    {"jscad__bjnortier_ellipticalarcs_R2007.dxf", 0, 9, 0, 0, 0, 1},
    // An MTEXT's "≈", "Ω" (the ohm sign), "²" and "³".
    {"jscad__bjnortier_entities_R2010.dxf", 158, 35, 76, 152, 31, 8, 4},
};

TEST(DxfSamples, EachFileOpensWithTheShapesOfItsModelSpaceAndBlocks) {
    SKIP_WITHOUT_SAMPLES();
    for (const TSample& sample : kSamples) {
        SCOPED_TRACE(sample.File);
        TScriptedQuestions questions;
        TScaleCanvas sc;
        sc.NewDocument();
        TDXFin reader(sc);
        ASSERT_EQ(reader.ReadDxf(SamplePath(sample.File)), 0) << reader.Message().toStdString();
        EXPECT_EQ(sc.GetLineCount(), sample.Lines);
        EXPECT_EQ(sc.GetArcCount(), sample.Arcs);
        EXPECT_EQ(sc.GetTextCount(), sample.Texts);
        EXPECT_EQ(sc.GetPointCount(), sample.Points);
        EXPECT_EQ(sc.GetPolygonCount(), sample.Polygons);
        if (sample.Replaced == 0) {
            EXPECT_TRUE(questions.Shown.empty()) << questions.Shown.front().text.toStdString();
        } else {
            ASSERT_EQ(questions.Shown.size(), 1u);
            EXPECT_TRUE(questions.Shown[0].text.endsWith(
                QStringLiteral(" : CP932 にない文字 %1 個を「?」に置き換えました。")
                    .arg(sample.Replaced)))
                << questions.Shown[0].text.toStdString();
        }
        EXPECT_EQ(sc.DocumentSettings().PaperSize, sample.Paper);
        // The paper frame holds something, whatever the file said of its extents.
        EXPECT_LT(sc.DocumentSettings().PaperFrame.X1, sc.DocumentSettings().PaperFrame.X2);
        EXPECT_LT(sc.DocumentSettings().PaperFrame.Y1, sc.DocumentSettings().PaperFrame.Y2);
    }
}

// What the writer makes of each sample, ezdxf audits without errors or fixes and finds the same
// shapes in.
TEST(DxfSamples, EachFileWrittenBackPassesEzdxfsAuditWithTheSameShapes) {
    SKIP_WITHOUT_SAMPLES();
    const QString python = PythonWithEzdxf();
    if (python.isEmpty()) GTEST_SKIP() << "python3 with ezdxf (Debian python3-ezdxf) is missing";
    QTemporaryDir dir;
    for (const TSample& sample : kSamples) {
        SCOPED_TRACE(sample.File);
        TScriptedQuestions questions;
        TScaleCanvas sc;
        sc.NewDocument();
        ASSERT_EQ(TDXFin(sc).ReadDxf(SamplePath(sample.File)), 0);
        const QString path = dir.filePath(QString::fromUtf8(sample.File));
        ASSERT_EQ(TDXFout(sc).WriteDxf(path.toStdString()), 0);
        ExpectCleanAuditWithCounts(python, path, sc);
    }
}

// Each sample, damaged ones included, read with its entities cut into many parts read side by
// side, gives what one reading gives.
TEST(DxfSamples, EachFileReadInPartsGivesWhatOneReadingGives) {
    SKIP_WITHOUT_SAMPLES();
    for (const TSample& sample : kSamples) {
        SCOPED_TRACE(sample.File);
        ExpectSameInParts({}, {512, 4096}, SamplePath(sample.File));
    }
}

// The diameter dimensions of a real file show their sign as φ, not as '?'.
TEST(DxfSamples, DiameterDimensionsShowPhi) {
    SKIP_WITHOUT_SAMPLES();
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    ASSERT_EQ(TDXFin(sc).ReadDxf(SamplePath("jscad__bjnortier_entities_R2010.dxf")), 0);
    std::set<std::string> texts;
    for (int i = 1; i <= sc.GetTextCount(); ++i)
        texts.insert(sc.GetText(i)->TEXT);
    for (const char* shown : {"φ40", "φ27.3205", "φR40", "φ81°", "φφ60"})
        EXPECT_EQ(texts.count(Cp932Literal(shown)), 1u) << shown;
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.starts_with('?'); }),
              0);
}

TEST(DxfSamples, BinaryFileIsRefusedWithAMessageAndNothingRead) {
    SKIP_WITHOUT_SAMPLES();
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    TDXFin reader(sc);
    EXPECT_EQ(reader.ReadDxf(SamplePath("ezdxf__bin_dxf_r2000_BINARY.dxf")), -1);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(questions.Shown[0].text.contains(QStringLiteral("バイナリ形式")));
    EXPECT_EQ(questions.Shown[0].caption, DxfReadCaption());
    EXPECT_EQ(sc.GetLineCount() + sc.GetArcCount() + sc.GetTextCount(), 0);
}

} // namespace
