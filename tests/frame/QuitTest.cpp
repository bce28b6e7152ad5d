// Quitting: the program ends as the user ends it (終了, いいえ to every changed drawing) with
// every kind of window, timer and worker the frame has alive, and the frame goes at once after,
// as the program's entry lets it go when the event loop returns. The sanitizer build catches a
// call on a part of the frame, a window or a worker that has gone.
#include "commands/CommandList.h"
#include "document/ChildWin.h"
#include "document/InterruptTools.h"
#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "frame/Main.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/DecodeGate.h"
#include "support/EventPump.h"
#include "support/ModeHandlersGuard.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Quit, EndsWithEveryKindOfWindowAndWorkerAlive) {
    TModeHandlersGuard handlers;
    TScriptedQuestions questions;
    TPictureFolder folder;
    folder.Bmp("held.bmp", TBitmap(40, 30));
    TDecodeGate gate;
    TIniFile(SettingsFilePath()).EraseSection("Child");
    InstallCommandList();
    RegisterInterruptTools();
    const QWidgetList before = QApplication::topLevelWidgets();
    auto frame = std::make_unique<TKsMainForm>();
    frame->resize(900, 700);
    frame->show();
    frame->FirstIdle();
    for (int i = 0; i < 4; ++i)
        frame->FileNew1Execute(); // the first in place of the untouched start-up drawing
    const std::vector<TMDIChild*> documents = frame->Documents();
    ASSERT_EQ(documents.size(), 4u);

    // A drawing whose picture is being decoded on a worker, held there until after the exit.
    TMDIChild& picture = *documents[1];
    picture.SC.DocumentSettings().DocumentFolder = folder.Path();
    ASSERT_EQ(picture.SC.AddImage("./held.bmp", 0, 10, 10, 60, 50, 0, 1, 1), 0);
    // A drawing drawn in bands: its band threads wait for the next redraw.
    TMDIChild& banded = *documents[2];
    SetRedrawBands(banded.SC, 2);
    for (TMDIChild* document : {&picture, &banded}) {
        frame->ActivateDocumentWindow(document);
        document->RedrawAll();
    }
    ASSERT_TRUE(gate.WaitFor("held.bmp"));
    // The active drawing's layer band over the frame's status bar, its autosave counting down.
    frame->MDIBand = true;
    frame->ActivateDocumentWindow(documents[3]);
    ASSERT_EQ(frame->ActiveDocument(), documents[3]);
    Pump();
    for (size_t changed : {1u, 2u, 3u})
        documents[changed]->SC.Modified = true;
    // A drawing handed over by a later start, still to open.
    frame->ReceivePath(folder.Path() + "handed.kst");

    questions.Answers = {mrNo, mrNo, mrNo};
    frame->ActionNamed("FileExit1")->trigger();
    EXPECT_EQ(questions.Shown.size(), 3u) << "one question for each changed drawing";
    EXPECT_FALSE(frame->isVisible()) << "the frame has closed";
    std::vector<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : frame->MDIClient->findChildren<QMdiSubWindow*>())
        windows.emplace_back(window);
    EXPECT_GE(windows.size(), 4u) << "the closed windows wait for the event loop to delete them";

    frame.reset();
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(window))
            << "a window the frame made outlives it: " << window->metaObject()->className();
    for (const QPointer<QMdiSubWindow>& window : windows)
        EXPECT_TRUE(window.isNull()) << "every window went with the frame";
    // What was posted to the frame, its windows and their canvases finds them gone; the decode
    // ends and its news goes nowhere.
    gate.Open();
    const std::string held = folder.Path() + "held.bmp";
    EXPECT_TRUE(DecodePictureAside(held, FileStampOf(held)).get()->Readable);
    Pump();
}

} // namespace
