// The frame the document windows talk to.
#include "document/DocumentFrame.h"

#include <QAction>

namespace {

TDocumentFrame* gFrame = nullptr;

} // namespace

TDocumentFrame* DocumentFrame() {
    return gFrame;
}

TDocumentFrame* SetDocumentFrame(TDocumentFrame* frame) {
    TDocumentFrame* previous = gFrame;
    gFrame = frame;
    return previous;
}

void TDocumentFrame::DisableUndo() {
    if (QAction* undo = FindAction(Control::UndoAction)) {
        undo->setEnabled(false);
        undo->setText(QStringLiteral("元に戻る(&U)"));
    }
}
