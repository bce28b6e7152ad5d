// The frame the document windows talk to.
#include "document/DocumentFrame.h"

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
