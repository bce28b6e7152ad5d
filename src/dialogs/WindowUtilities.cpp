// The caption painter (nothing to do under a window manager) and the file list copier.
#include "dialogs/WindowUtilities.h"

#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/UserQuestions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

#include <vector>

// Small window and file helpers. The caption painter is an empty body. The window painter pumps
// events until the window is exposed and then repaints it at once. The copier splits its list
// first, checks the folder, then handles the files one by one in list order, so a cancel leaves
// the files already copied in place.
void DrawWindowCaption(QWidget*) {}

void PaintNow(QWidget& window) {
    if (!window.isVisible()) return;
    constexpr int kExposeLimitMs = 1000;
    QElapsedTimer clock;
    clock.start();
    const auto exposed = [&window] {
        return window.windowHandle() && window.windowHandle()->isExposed();
    };
    // Exposure is reported through events, so each pass handles them before testing. User input
    // stays queued. After the limit the window is painted anyway, so the caller is never held up
    // for good.
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (exposed() || clock.elapsed() >= kExposeLimitMs) break;
        QThread::msleep(2);
    }
    // repaint() paints before it returns, whereas update() would wait for the event loop that the
    // coming work blocks.
    window.repaint();
}

namespace {

std::vector<std::string> SplitFileList(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        // The second byte of a CP932 character can equal the code of '|', so a plain byte search
        // could cut a name in two.
        const size_t bar = Cp932Find(list, '|', start);
        const std::string name = list.substr(start, bar == std::string::npos ? bar : bar - start);
        // Empty pieces are dropped: "a||b|" gives a and b, and an empty list gives no names.
        if (!name.empty()) names.push_back(name);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return names;
}

QString CopyCaption() {
    return QStringLiteral("ファイルのコピー");
}

} // namespace

bool CopyFiles(const std::string& fileList, const std::string& destinationFolder) {
    const std::vector<std::string> names = SplitFileList(fileList);
    if (!FolderExists(destinationFolder)) {
        UserQuestions().ShowMessage(CopyCaption(),
                                    QStringLiteral("コピー先のフォルダ %1 がありません。")
                                        .arg(PathToQString(destinationFolder)),
                                    TMessageKind::Error);
        return false;
    }
    QProgressDialog progress(CopyCaption(), QStringLiteral("キャンセル"), 0,
                             static_cast<int>(names.size()));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    std::string folder = destinationFolder;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    bool ok = true;
    for (size_t i = 0; i < names.size(); ++i) {
        // The value is the number of files already handled. Cancel is tested only between files,
        // so a copy under way is finished first.
        progress.setValue(static_cast<int>(i));
        QApplication::processEvents();
        if (progress.wasCanceled()) return false;
        const std::string& source = names[i];
        const std::string target = folder + std::string(TScaleCanvas::FileNamePart(source));
        // Tested before the question below, so the user is not asked to replace a file with
        // itself.
        if (SameFile(source, target)) continue; // already there
        if (FileExists(target) || FolderExists(target)) {
            const int answer = UserQuestions().AskYesNoCancel(
                CopyCaption(),
                QStringLiteral("%1 は既にあります。置き換えますか？").arg(PathToQString(target)),
                TMessageKind::Confirmation);
            if (answer == mrCancel) return false;
            if (answer == mrNo) continue;
        }
        // A failed copy does not stop the loop: the remaining files are still tried, and the
        // result stays false.
        if (!CopyFileReplacing(source, target)) {
            UserQuestions().ShowMessage(CopyCaption(),
                                        QStringLiteral("%1 を %2 にコピーできませんでした。")
                                            .arg(PathToQString(source), PathToQString(folder)),
                                        TMessageKind::Error);
            ok = false;
        }
    }
    progress.setValue(static_cast<int>(names.size()));
    return ok;
}
