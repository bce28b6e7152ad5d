// The frame's native writer: the autosave and snapshot writes go through the native drawing
// file's writer silently and leave the drawing modified; a user save clears Modified only when
// the file was written.
#include "document/ChildWin.h"
#include "files/Scalecanvasio.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The three saves share one document and must run in this order: Modified, set by the added line,
// has to survive the autosave and then the failed save, so that the last save can be seen to clear
// it.
TEST(FrameNativeSave, AutosaveAndUserSaveWriteTheActiveDrawing) {
    TScriptedQuestions questions;
    TKsMainForm frame;
    frame.FirstIdle();
    QApplication::processEvents();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->SC.AddLine(7, 1, 1, 2, 3, 4, 0, 1, 1), 0);
    ASSERT_TRUE(document->SC.Modified);

    QTemporaryDir dir;
    const std::string autosave = QStringToCp932(dir.filePath("AutoNONAME1.bak"));
    EXPECT_TRUE(frame.SaveActiveDrawing(autosave, false));
    EXPECT_TRUE(document->SC.Modified) << "an autosave is no save of the user";
    EXPECT_TRUE(frame.isEnabled());
    // Reading the autosave into a second canvas checks what is in the file, beyond the true that
    // was returned. GetLine counts from 1, and X2 is 3 from the 1, 2, 3, 4 passed to AddLine.
    TScaleCanvas copy;
    copy.NewDocument();
    ASSERT_EQ(TScaleCanvasIO(copy).ReadDrawing(autosave), 0);
    ASSERT_EQ(copy.GetLineCount(), 1);
    EXPECT_EQ(copy.GetLine(1)->X2, 3);

    // The folder no/such was not created under the temporary folder, so the write fails with
    // ENOENT, whose text the message must carry.
    EXPECT_FALSE(frame.SaveActiveDrawing(QStringToCp932(dir.filePath("no/such/a.KST")), true));
    EXPECT_TRUE(document->SC.Modified) << "a failed save leaves the drawing modified";
    ASSERT_FALSE(questions.Shown.empty());
    const QString told = questions.Shown.back().text;
    EXPECT_TRUE(told.contains(QStringLiteral("保存できませんでした")));
    EXPECT_TRUE(told.contains(Cp932ToQString(ErrorText(ENOENT)))) << "the system's reason";
    EXPECT_FALSE(told.contains(QStringLiteral("元のファイル"))) << "there was no file before";
    EXPECT_EQ(frame.StatusText(0), "【ファイルを保存できませんでした】");

    EXPECT_TRUE(frame.SaveActiveDrawing(QStringToCp932(dir.filePath("plan.KST")), true));
    EXPECT_FALSE(document->SC.Modified);
}

} // namespace
