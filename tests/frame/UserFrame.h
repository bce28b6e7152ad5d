// The frame as a user meets it, headless: it starts with the commands and interrupting tools
// registered as the program registers them, commands are picked from their actions and the mouse
// presses and releases on the active document window's canvas.
#pragma once

#include "commands/CommandList.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InterruptTools.h"
#include "frame/Main.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// The frame as the program starts it: the drawing windows' settings of earlier runs erased, the
// commands and interrupting tools registered, shown and past its first idle.
inline std::unique_ptr<TKsMainForm> StartUserFrame() {
    TIniFile(SettingsFilePath()).EraseSection("Child");
    InstallCommandList();
    RegisterInterruptTools();
    auto frame = std::make_unique<TKsMainForm>();
    frame->resize(900, 700);
    frame->show();
    frame->FirstIdle();
    return frame;
}

class TUserFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame = StartUserFrame();
        QApplication::processEvents();
        window = frame->ActiveDocument();
        ASSERT_TRUE(window);
        engine = CommandEngineOf(window);
        ASSERT_TRUE(engine);
        surface = window->Surface();
    }
    void TearDown() override {
        frame.reset();
        ModeHandlers().Clear();
    }

    void Pick(const char* action) {
        QAction* a = frame->ActionNamed(action);
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    void Click(Qt::MouseButton button, QPoint p) {
        QTest::mouseClick(surface, button, Qt::NoModifier, p);
    }

    TScriptedQuestions questions; // outlives the frame, which may still ask while it closes
    std::unique_ptr<TKsMainForm> frame;
    TMDIChild* window = nullptr;
    TCommandEngine* engine = nullptr;
    QWidget* surface = nullptr;
};
