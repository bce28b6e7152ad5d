// What every reader harness shares: headless Qt, a program folder of its own, questions and an
// Esc poller that answer at once, the input written to a file for readers that take a path, and
// the check that a refused file left the canvas as it was.
#pragma once

#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/EscPoller.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// Messages are dropped; every question is answered Yes, so the readers' follow-up paths run.
class TFuzzQuestions : public TUserQuestions {
  public:
    void ShowMessage(const QString&, const QString& text, TMessageKind) override { Last = text; }
    int AskYesNo(const QString&, const QString&, TMessageKind) override { return mrYes; }
    int AskYesNoCancel(const QString&, const QString&, TMessageKind) override { return mrYes; }
    std::optional<QString> InputBox(const QString&, const QString&,
                                    const QString& defaultText) override {
        return defaultText;
    }
    QString Last;
};

class TFuzzEscPoller : public TEscPoller {
  public:
    bool EscPressed() override { return false; }
};

// The process-wide set-up, made once by LLVMFuzzerInitialize.
struct TFuzzWorld {
    QApplication* App = nullptr;
    QTemporaryDir* Folder = nullptr;
    TFuzzQuestions Questions;
    TFuzzEscPoller Esc;

    // The path of a file in the harness's own folder.
    std::string Path(const char* name) const {
        return QDir(Folder->path()).filePath(QString::fromUtf8(name)).toStdString();
    }
};

inline TFuzzWorld& FuzzWorld() {
    static TFuzzWorld world;
    return world;
}

inline void StartFuzzWorld(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TFuzzWorld& world = FuzzWorld();
    world.App = new QApplication(*argc, *argv);
    world.Folder = new QTemporaryDir();
    if (!world.Folder->isValid()) std::abort();
    // The world lives as long as the process; its folder goes with it, whichever way it exits.
    std::atexit([] { delete FuzzWorld().Folder; });
    SetProgramFolder(world.Folder->path());
    SetUserQuestions(&world.Questions);
    SetEscPoller(&world.Esc);
}

// Writes the input to the harness's file; aborts when it cannot, since every run would be void.
inline void WriteFuzzFile(const std::string& path, const std::uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();
}

// The shapes of the drawing and of the work buffer, by kind.
struct TShapeCounts {
    int Drawing[6];
    int Buffer[6];
    bool operator==(const TShapeCounts&) const = default;
};

inline TShapeCounts CountShapes(const TScaleCanvas& sc) {
    return {{sc.Points.Count(), sc.Lines.Count(), sc.Arcs.Count(), sc.Texts.Count(),
             sc.Images.Count(), sc.Polygons.Count()},
            {sc.PointBuffer.Count(), sc.LineBuffer.Count(), sc.ArcBuffer.Count(),
             sc.TextBuffer.Count(), sc.ImageBuffer.Count(), sc.PolygonBuffer.Count()}};
}

// What the open command does after a read: the whole paper with a 3 mm margin in the window,
// then the drawing drawn, so a file that reads but cannot be shown is found too.
inline void ShowAsOpened(TScaleCanvas& sc) {
    const TFloatRect paper = sc.DocumentSettings().PaperFrame;
    sc.View().ResetView();
    sc.View().SetViewWindow(paper.X1 - 3, paper.Y1 - 3, paper.X2 + 3, paper.Y2 + 3);
    sc.Redraw(true, true);
}

// Forgets the last message shown, before a read.
inline void ForgetMessages() {
    FuzzWorld().Questions.Last.clear();
}

// A refused file must be told to the user.
inline void ExpectTold(const char* what) {
    if (FuzzWorld().Questions.Last.isEmpty()) {
        std::fprintf(stderr, "%s refused the file without a message\n", what);
        std::abort();
    }
}

// A refused file must leave the canvas's shapes as they were (a half-read drawing is a fault),
// and say why.
inline void ExpectUntouched(const TShapeCounts& before, const TScaleCanvas& sc, const char* what) {
    if (!(CountShapes(sc) == before)) {
        std::fprintf(stderr, "%s refused the file but changed the shapes\n", what);
        std::abort();
    }
    ExpectTold(what);
}

// Fails the run with a word on what went wrong.
[[noreturn]] inline void FuzzFault(const char* what, const char* fault) {
    std::fprintf(stderr, "%s: %s\n", what, fault);
    std::abort();
}

// A round trip of one format, from a drawing its reader accepted: the writer writes it (or
// refuses it with a message), the reader accepts what the writer made, and a second round gives
// the same shapes as the first (the format keeps what it carries; keepsAll when that is every
// shape, so that the first read is kept too). write(canvas) writes the harness's file and read
// (canvas) reads it; both give false on failure.
template <class Write, class Read>
void ExpectRoundTrip(TScaleCanvas& first, Write write, Read read, bool keepsAll, const char* what) {
    static TScaleCanvas second(200, 150), third(200, 150);
    ForgetMessages();
    if (!write(first)) {
        ExpectTold(what);
        return;
    }
    second.NewDocument();
    if (!read(second)) FuzzFault(what, "the reader refused what the writer wrote");
    if (keepsAll && !(CountShapes(first) == CountShapes(second)))
        FuzzFault(what, "the drawing read back lost or gained shapes");
    if (!write(second)) FuzzFault(what, "the writer refused what it wrote before");
    third.NewDocument();
    if (!read(third)) FuzzFault(what, "the reader refused the second writing");
    if (!(CountShapes(second) == CountShapes(third)))
        FuzzFault(what, "the second round changed the drawing");
}
