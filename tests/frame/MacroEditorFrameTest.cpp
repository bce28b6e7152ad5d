// "編集..." of the command menu: the macro editor on the active drawing and the run of the text
// it shows, from "MacroCom.txt" when the close saved it there, else from memory.
#include "dialogs/MacroDlg.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "frame/Main.h"
#include "macro/Macro.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "support/EventPump.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

std::string FileText(const std::string& path) {
    std::string bytes;
    return LoadFileBytes(path, bytes) ? bytes : std::string("(missing)");
}

// The text kept from an earlier use deletes the drawing's second line, the one typed now its
// first: the line left shows which text ran.
constexpr char kOldText[] = "a=LINE(2).DELETE\r\n";
constexpr char kNewText[] = "a=LINE(1).DELETE";

void AddTwoLines(TMDIChild& document) {
    document.SC.AddLine(1, 1, 10, 10, 110, 10, 0, 1, 1);
    document.SC.AddLine(1, 1, 20, 20, 120, 20, 0, 1, 1);
}

class MacroEditorFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Child");
        ASSERT_TRUE(SaveFileBytes(MacroScratchPath(), kOldText));
    }
    void TearDown() override {
        SetReplaceFileCalls({});
        QFile::remove(QString::fromStdString(MacroScratchPath()));
    }

    // Picks "編集..." and works the editor once it shows.
    void EditAndClose(TKsMainForm& frame, const std::function<void(TMacroDlg&)>& work) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<TMacroDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            shown = true;
            work(*editor);
        });
        frame.ActionNamed("ToolMacroAction")->trigger();
        EXPECT_TRUE(shown);
    }

    // The lines of the drawing as "x1,y1,x2,y2".
    static std::vector<std::string> Lines(TMDIChild& document) {
        std::vector<std::string> lines;
        for (int i = 1; TALine* line = document.SC.GetLine(i); ++i)
            lines.push_back(std::to_string(int(line->X1)) + "," + std::to_string(int(line->Y1)) +
                            "," + std::to_string(int(line->X2)) + "," +
                            std::to_string(int(line->Y2)));
        return lines;
    }

    TScriptedQuestions questions;
};

TEST_F(MacroEditorFrameTest, TheRunIsTheTextShownSavedOrNot) {
    struct TCase {
        const char* name;
        bool checked;
        bool saveFails;
        const char* onDisk; // "MacroCom.txt" after the run
        std::vector<QString> texts; // the messages shown, each as it begins
    };
    const TCase cases[] = {
        {"box checked: saved and run from the file", true, false, "a=LINE(1).DELETE\r\n", {}},
        {"box cleared: the memo runs, the file stays", false, false, kOldText, {}},
        // The disk that refuses the file refuses the run's log too, which is told.
        {"failed save: the memo runs, the file stays",
         true,
         true,
         kOldText,
         {"保存できませんでした", "マクロのログを " + Cp932ToQString(ProgramFolder() + kMacroLogName) +
                                      " に保存できませんでした。\n"}},
    };
    for (const TCase& c : cases) {
        questions.Shown.clear();
        TKsMainForm frame;
        frame.FirstIdle();
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_NE(document, nullptr);
        AddTwoLines(*document);
        if (c.saveFails) {
            TReplaceFileCalls refused;
            refused.Rename = [](const char*, const char*) {
                errno = EACCES;
                return -1;
            };
            SetReplaceFileCalls(refused);
        }
        EditAndClose(frame, [&](TMacroDlg& editor) {
            EXPECT_EQ(editor.Memo1->toPlainText(), "a=LINE(2).DELETE") << c.name;
            editor.Memo1->setPlainText(kNewText);
            editor.CheckBox1->setChecked(c.checked);
            editor.OKBtn->click();
        });
        SetReplaceFileCalls({});
        EXPECT_EQ(Lines(*document), std::vector<std::string>{"20,20,120,20"}) << c.name;
        EXPECT_EQ(FileText(MacroScratchPath()), c.onDisk) << c.name;
        const std::vector<QString> shown = questions.Texts();
        ASSERT_EQ(shown.size(), c.texts.size()) << c.name;
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.texts[i])) << c.name << ": " << shown[i].toStdString();
        ASSERT_TRUE(SaveFileBytes(MacroScratchPath(), kOldText));
    }
}

TEST_F(MacroEditorFrameTest, CancelRunsNothingAndNoDocumentShowsNoEditor) {
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    AddTwoLines(*document);
    CommandEngineOf(document)->CommandStep = 2;
    EditAndClose(frame, [](TMacroDlg& editor) {
        editor.Memo1->setPlainText(kNewText);
        editor.CancelBtn->click();
    });
    EXPECT_EQ(Lines(*document).size(), 2u);
    EXPECT_EQ(CommandEngineOf(document)->CommandStep, 0);
    EXPECT_EQ(frame.ActionNamed("ToolMacroAction")->statusTip(),
              "コマンドラインの命令を編集する。実行することもできます。");
    EXPECT_EQ(FileText(MacroScratchPath()), "a=LINE(1).DELETE\r\n");

    document->SC.Modified = false; // closes without the save question
    frame.MDIClient->currentSubWindow()->close();
    Pump();
    ASSERT_EQ(frame.ActiveDocument(), nullptr);
    frame.ToolMacroActionExecute(); // no editor shows: the test would wait for it
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
