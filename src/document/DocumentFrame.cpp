// The frame the document windows talk to.
#include "document/DocumentFrame.h"

#include "document/AutosaveRescue.h"
#include "platform/ProgramFolder.h"

#include <QAction>

namespace {

// Holds the one pointer through which document windows reach their frame, and supplies the frame's
// default autosave path and default way of turning Undo off.
TDocumentFrame* gFrame = nullptr;

} // namespace

std::string TDocumentFrame::AutosavePathOf(const TMDIChild&, std::string_view documentName) {
    return ProgramFolder() + AutosaveFileName(documentName);
}

TDocumentFrame* DocumentFrame() {
    return gFrame;
}

TDocumentFrame* SetDocumentFrame(TDocumentFrame* frame) {
    TDocumentFrame* previous = gFrame;
    gFrame = frame;
    return previous;
}

void TDocumentFrame::DisableUndo() {
    // A frame that has no such action is left as it is.
    if (QAction* undo = FindAction(Control::UndoAction)) {
        undo->setEnabled(false);
        undo->setText(QStringLiteral("元に戻る(&U)"));
    }
}
