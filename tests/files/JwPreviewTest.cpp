// The browser's JW_CAD preview: the header decides drawing or figure, the paper and scale rule,
// the text kinds, the four records, the figure's origin mark and view, the comment blocks, and
// the files it refuses without asking anything.
#include "files/JwPreview.h"
#include "JwFixtures.h"
#include "files/Jwcfile.h"
#include "files/Jwformat.h"
#include "files/PaperCodes.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"

#include <cmath>
#include <limits>

namespace {

// A figure file's one header line (a drawing's first) starts after the header and the blocks, a
// drawing file's records after its tables (float group scales).
constexpr size_t kLine1At = 200;
constexpr size_t kRecordsAt = 2421;

// Replaces token `index` of the header line at `lineAt`.
void SetHeaderToken(std::string& bytes, size_t lineAt, size_t index, const std::string& value) {
    const std::string line(HeaderLineText(std::string_view(bytes).substr(lineAt, 200)));
    std::vector<std::string> tokens;
    for (std::string_view t : SplitHeaderTokens(line))
        tokens.emplace_back(t);
    tokens.at(index) = value;
    std::string text;
    for (const auto& t : tokens)
        text += (text.empty() ? "" : ",") + t;
    std::memset(bytes.data() + lineAt, 0, 199);
    std::memcpy(bytes.data() + lineAt, text.data(), text.size());
}

// A figure of one line from (1, 2) to (3, 4) at scale 1, base point (10, 20), in `name`.
std::string WriteSmallFigure(const TJwFolder& folder, const char* name) {
    TScaleCanvas sc;
    sc.NewDocument();
    sc.Layers().CurrentScale = 1;
    sc.AddLineToBuffer(3, 2, 1, 2, 3, 4, 5, 1, 1);
    const std::string path = folder.Path(name);
    EXPECT_TRUE(WriteJwFigure(sc, path, 10, 20, 2, 2).Ok());
    return path;
}

TScaleCanvas& PreviewCanvas(TScaleCanvas& sc) {
    ViewPixels(sc, 100, 100);
    return sc;
}

} // namespace

TEST(JwPreview, DrawingReadsAtPaperScaleWithItsKindsAndComments) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc, preview;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("plan.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());

    TJwPreview read;
    ASSERT_EQ(ReadJwPreview(PreviewCanvas(preview), path, read), 0);
    EXPECT_EQ(read.Variant, 2);
    EXPECT_EQ(JwCommentText(read.Comment1), "first");
    EXPECT_EQ(JwCommentText(read.Comment2), "");
    ASSERT_EQ(preview.Lines.Count(), 1);
    EXPECT_NEAR(preview.Lines[0]->X2, 110, 1e-3) << "A3 width over 518 divisions, as written";
    EXPECT_NEAR(preview.Arcs[0]->R, 42, 1e-3);
    EXPECT_NEAR(preview.Points[0]->X, 300, 1e-3);
    ASSERT_EQ(preview.Texts.Count(), 2);
    EXPECT_EQ(preview.Texts[0]->TEXT, "ab");
    EXPECT_EQ(preview.TextStyle().TextKindHeight[4], 45);
    EXPECT_EQ(preview.Lines[0]->Show, 1) << "hidden groups show in a preview";
    EXPECT_TRUE(questions.Shown.empty());
}

TEST(JwPreview, PaperCodeChoosesScaleAndWindow) {
    // Code 9 (3A) scales by its own width but shows the A4 window; A0 shows 1.4 times A0.
    struct TCase {
        const char* Name;
        int Code;
        double Width; // scale numerator
        int WindowOf; // paper whose window shows
    } const cases[] = {
        {"A0", 0, 1189, 0}, {"A3", 3, 420, 3}, {"3A", 9, 2523, 4}, {"2A", 8, 1682, 4}};
    TScriptedQuestions questions;
    TJwFolder folder;
    for (const TCase& c : cases) {
        TScaleCanvas sc, preview, window;
        sc.NewDocument();
        SetPaperSize(sc, c.Code);
        sc.AddLine(1, 1, 10, 20, 30, 40, 0, 1, 1);
        const std::string path = folder.Path("paper.jwc");
        ASSERT_TRUE(WriteJwDrawing(sc, path).Ok()) << c.Name;
        std::string bytes = FileBytes(path);
        // Paper divisions 100, so the file's units are width / 100 millimetres.
        SetValueAt<float>(bytes, kRecordsAt, static_cast<float>(10 / (c.Width / 100)));
        SetHeaderToken(bytes, kLine1At, 30, "100");
        PutFileBytes(path, bytes);

        TJwPreview read;
        ASSERT_EQ(ReadJwPreview(PreviewCanvas(preview), path, read), 0) << c.Name;
        EXPECT_NEAR(preview.Lines[0]->X1, 10, 1e-3) << c.Name;
        PreviewCanvas(window);
        const TPaperCode* paper = FindPaperCode(c.WindowOf);
        window.View().SetViewWindow(0, 0, paper->Width * 1.4, paper->Height * 1.4);
        EXPECT_NEAR(preview.View().Wx2, window.View().Wx2, 1e-6) << c.Name;
        EXPECT_NEAR(preview.View().Wy2, window.View().Wy2, 1e-6) << c.Name;
    }
}

TEST(JwPreview, HeaderDecidesFigureAndItsView) {
    TScriptedQuestions questions;
    TJwFolder folder;
    // A figure stored under a drawing's extension is read as a figure.
    const std::string path = WriteSmallFigure(folder, "figure.jwc");
    struct TCase {
        const char* Name;
        const char* Scale;
        double Side; // of the square window
    } const cases[] = {{"scale 2", "2", 50},
                       {"scale 0", "0", 100},
                       {"scale nan", "nan", 100},
                       {"scale inf", "inf", 100},
                       {"a site plan at 1:2000", "0.0005", 200000},
                       {"a detail at 2000:1", "2000", 0.05}};
    for (const TCase& c : cases) {
        std::string bytes = FileBytes(path);
        SetHeaderToken(bytes, kLine1At, 6, c.Scale);
        PutFileBytes(path, bytes);
        TScaleCanvas preview;
        TJwPreview read;
        ASSERT_EQ(ReadJwPreview(PreviewCanvas(preview), path, read), 0) << c.Name;
        EXPECT_EQ(read.Variant, kJwPreviewFigure) << c.Name;
        ASSERT_EQ(preview.Lines.Count(), 1) << c.Name;
        EXPECT_EQ(preview.Lines[0]->X2, 3) << c.Name << ": a figure is not scaled";
        ASSERT_EQ(preview.Arcs.Count(), 1) << c.Name << ": the origin mark";
        const TAArc& mark = *preview.Arcs[0];
        EXPECT_EQ(mark.COLOR, 16) << c.Name;
        EXPECT_NEAR(mark.R, c.Side * 0.02, 1e-5) << c.Name;
        EXPECT_TRUE(std::isfinite(preview.View().Wx1) && std::isfinite(preview.View().Wy2))
            << c.Name;
        EXPECT_NEAR(preview.View().Wx2 - preview.View().Wx1, c.Side, c.Side * 1e-6) << c.Name;
    }
    EXPECT_TRUE(questions.Shown.empty()) << "a preview's view is set at any magnification";
}

// A scale and base point whose window is no finite number: nothing to show, and said so.
TEST(JwPreview, AFigureOfNoFiniteWindowIsUnframed) {
    TScriptedQuestions questions;
    TJwFolder folder;
    const std::string path = WriteSmallFigure(folder, "figure.jwk");
    std::string bytes = FileBytes(path);
    SetHeaderToken(bytes, kLine1At, 4, "1e300");
    SetHeaderToken(bytes, kLine1At, 6, "1e-300");
    PutFileBytes(path, bytes);
    TScaleCanvas preview;
    TJwPreview read;
    EXPECT_EQ(ReadJwPreview(PreviewCanvas(preview), path, read), kJwPreviewUnframed);
    EXPECT_EQ(read.Variant, kJwPreviewFigure);
    EXPECT_EQ(preview.Lines.Count() + preview.Arcs.Count(), 0);
    EXPECT_TRUE(std::isfinite(preview.View().Wx1) && std::isfinite(preview.View().Fact));
    EXPECT_TRUE(questions.Shown.empty());
}

TEST(JwPreview, TextKindsAboveTenTakeKindOnesSizes) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc, preview;
    sc.NewDocument();
    sc.TextStyle().TextKindHeight[1] = 33;
    AddKindText(sc, "k", 2, 0, 0, 0, 5, 5);
    const std::string path = folder.Path("kinds.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    std::string bytes = FileBytes(path);
    bytes[kRecordsAt + 20] = static_cast<char>(200); // the only record is the text; its kind byte
    PutFileBytes(path, bytes);
    TJwPreview read;
    ASSERT_EQ(ReadJwPreview(PreviewCanvas(preview), path, read), 0);
    ASSERT_EQ(preview.Texts.Count(), 1);
    EXPECT_FLOAT_EQ(preview.Texts[0]->HEIGHT, 3.3f);
}

TEST(JwPreview, RefusedFilesLeaveAnEmptyCanvasAndAskNothing) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string good = folder.Path("good.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, good).Ok());
    const std::string whole = FileBytes(good);
    struct TCase {
        const char* Name;
        std::string Bytes;
    } const cases[] = {{"not JW_CAD", std::string(2000, 'x')},
                       {"cut short", whole.substr(0, whole.size() / 2)},
                       {"header only", whole.substr(0, 40)},
                       {"empty", ""}};
    for (const TCase& c : cases) {
        const std::string path = folder.Path("bad.jwc");
        PutFileBytes(path, c.Bytes);
        TScaleCanvas preview;
        preview.AddLine(1, 1, 0, 0, 1, 1, 0, 1, 1);
        TJwPreview read;
        EXPECT_EQ(ReadJwPreview(PreviewCanvas(preview), path, read), -1) << c.Name;
        EXPECT_EQ(read.Variant, 0) << c.Name;
        EXPECT_EQ(preview.Lines.Count(), 0) << c.Name;
    }
    TScaleCanvas preview;
    TJwPreview read;
    EXPECT_EQ(ReadJwPreview(preview, folder.Path("missing.jwc"), read), -1);
    EXPECT_TRUE(questions.Shown.empty());
}
