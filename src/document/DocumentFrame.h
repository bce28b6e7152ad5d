// What a document window needs of the frame that holds it: the prompt line, the status bar, the
// frame's actions by name, the last command mode, and the frame's save routines. The frame
// implements it; document windows reach it through DocumentFrame(), which is null while no
// frame exists (tests of the document window may install a fake).
#pragma once

#include "document/ControlNames.h"
#include "platform/Bitmap.h"

#include <QString>
#include <array>
#include <string>
#include <string_view>

class QAction;
class QWidget;
class TMDIChild;

class TDocumentFrame {
  public:
    virtual ~TDocumentFrame() = default;

    // The prompt line.
    virtual void SetPrompt(const QString& text) = 0;
    virtual QString Prompt() const = 0;
    // Panels 0..4 of the status bar.
    virtual void SetStatusText(int panel, const QString& text) = 0;
    virtual QString StatusText(int panel) const = 0;
    // An action of the frame; null when the frame has none of that name.
    virtual QAction* FindAction(TControlName name) const = 0;
    // The frame's Undo off, captioned "元に戻る(&U)": a pending undo belongs to the window that
    // offered it and goes when another window becomes active. The frame keeps it off in the
    // states it shows on its actions; without such states the action itself is set.
    virtual void DisableUndo();
    // The line sample: background colour, line colour, line type.
    virtual void SetLineSample(TColor back, TColor line, int lineType) = 0;
    // The brush dialog's fill colour and style for the drawing's new polygons; the frame's brush
    // button shows the pattern choice again. Without a brush dialog both stay.
    virtual void TakeBrushChoice(int& /*brushColor*/, int& /*brushStyle*/) {}
    // The attribute pick on a polygon: its texture file (which exists; a stretched part picture
    // when part) becomes the brush dialog's current picture, or, without texture, the drawing's
    // palette and the polygon's brush colour become the dialog's colour choice.
    virtual void PickBrushPicture(const std::string& /*file*/, bool /*part*/) {}
    virtual void PickBrushColor(const std::array<TColor, 256>& /*palette*/, int /*brushColor*/) {}

    // The command mode of the latest command action; a window that becomes active starts it.
    virtual int LastCommandMode() const = 0;
    // True while the frame is being resized: paints only present the back buffer.
    virtual bool FrameResizing() const = 0;
    // True while a read, a write or a macro run is under way and lets events through now and
    // then: what can wait (a picture that has arrived) waits for its end.
    virtual bool FrameBusy() const { return false; }

    // Writes the active document as a native drawing file; with userSave off (autosave) no
    // progress is shown and neither Modified nor the recent-file list changes. False when the
    // drawing was not written (the frame has told the user why).
    virtual bool SaveActiveDrawing(const std::string& path, bool userSave) = 0;
    // The autosave file of the document whose file name is documentName: by default the program
    // folder's AutosaveFileName of it; the frame gives each open document one of its own.
    virtual std::string AutosavePathOf(const TMDIChild& document, std::string_view documentName);
    // The save of the close question: the writer of the document's format, in place or after
    // the save dialog as the frame's format table says. Modified is cleared only when the
    // drawing was written.
    virtual void SaveOnClose(TMDIChild& document) = 0;
    // The recent-file list's current file; empty for none.
    virtual void SetCurrentHistoryFile(const std::string& path) = 0;
    // A document window is closing: the frame takes the focus and counts its documents again.
    virtual void DocumentClosing(TMDIChild& document) = 0;
    // The frame's status bar, where the active document's group and layer band sits while the
    // frame's choice says so; null when the frame has none.
    virtual QWidget* StatusBarWidget() const { return nullptr; }
    virtual bool LayerBandInStatusBar() const { return false; }
    virtual void SetLayerBandInStatusBar(bool /*inStatusBar*/) {}

    // The autosave interval (milliseconds) the user chose last in any of the frame's windows, -1
    // while none was chosen. The next start takes that choice whichever window closes last, so a
    // closing window writes it to the settings rather than its own interval.
    void NoteAutosaveChoice(int milliseconds) { chosenAutosaveInterval_ = milliseconds; }
    int ChosenAutosaveInterval() const { return chosenAutosaveInterval_; }

  private:
    int chosenAutosaveInterval_ = -1;
};

TDocumentFrame* DocumentFrame();
// Installs the frame (not owned; nullptr for none) and returns the previous one.
TDocumentFrame* SetDocumentFrame(TDocumentFrame* frame);
