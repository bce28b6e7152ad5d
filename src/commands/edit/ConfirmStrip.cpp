// The OK/Cancel strip of the destructive commands.
#include "commands/edit/ConfirmStrip.h"

#include "dialogs/OKCancelDlg.h"
#include "document/InputDlg.h"
#include "platform/ModalResult.h"

#include <memory>

namespace {

TConfirmStripRunner& Runner() {
    static TConfirmStripRunner runner;
    return runner;
}

} // namespace

bool ConfirmOnStrip(const QString& question) {
    if (Runner()) return Runner()(question);
    // The strip opens where the input bar does, over the command panel right of its label, and
    // keeps within the frame as the bar does.
    const QPoint origin = InputBarOrigin() ? InputBarOrigin()() : QPoint();
    std::unique_ptr<TOKCancelDlg> strip(TOKCancelDlg::CreateAt(nullptr, origin.x(), origin.y()));
    if (InputBarBounds()) strip->Bounds = InputBarBounds()();
    strip->setWindowTitle(question);
    return strip->ShowModal() == mrOk;
}

TConfirmStripRunner SetConfirmStripRunner(TConfirmStripRunner runner) {
    TConfirmStripRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}
