// The Qt file dialogs and the accessor of the dialogs in use.
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/ModalOwner.h"
#include "platform/PathForm.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

TFileDialogs* installed = nullptr;

constexpr int kFileDialogWidth = 860, kFileDialogHeight = 520;

// "*.Kst" as "*.[Kk][Ss][Tt]": file names on Linux compare with case, the system's never did.
QString CaseFreePattern(const QString& pattern) {
    QString result;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QStringLiteral("[%1%2]").arg(c.toUpper(), c.toLower());
        else
            result += c;
    }
    return result;
}

// The extension a pattern gives a file ("Kst" of "*.Kst"), or empty when it names none ("*.*").
QString PatternExtension(const QString& pattern) {
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([^*?\\[\\].]+)$"));
    const QRegularExpressionMatch match = plain.match(pattern.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

// One file type of the system's filter as the Qt dialog shows it.
struct TQtFilter {
    QString Caption;   // as the system gives it; the dialog shows it alone
    QString Filter;    // "caption (patterns)" for the dialog
    QString Extension; // of its first pattern, no dot; empty for "*.*"
};

// In save mode Qt's own dialog gives the name in its name box the extension of the first
// pattern of a type the user chooses: the plain extension goes first, so that the name takes
// "jwc" and not "[Jj][Ww][Cc]", and "*.*" is "*", so that "all files" keeps the name as it is
// (and lists names without a dot too, as "*.*" always did).
std::vector<TQtFilter> QtFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    std::vector<TQtFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        QString extension;
        for (const QString& given : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString pattern = given.trimmed();
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            const QString plain = PatternExtension(pattern);
            if (extension.isEmpty()) extension = plain;
            if (!plain.isEmpty()) patterns << pattern;
            patterns << CaseFreePattern(pattern);
        }
        patterns.removeDuplicates();
        filters.push_back(
            {parts[i], QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' ')), extension});
    }
    return filters;
}

QStringList NamesOf(const std::vector<TQtFilter>& filters) {
    QStringList names;
    for (const TQtFilter& filter : filters)
        names << filter.Filter;
    return names;
}

// The 0-based place of the type Qt reports: the whole filter, or the caption alone when the
// dialog hides the patterns (as it does here); -1 when none.
int IndexOfReported(const std::vector<TQtFilter>& filters, const QString& reported) {
    for (size_t i = 0; i < filters.size(); ++i)
        if (reported == filters[i].Filter || reported.trimmed() == filters[i].Caption.trimmed())
            return int(i);
    return -1;
}

// Qt's own dialog opens small, and its detail columns cut the sizes and types ("4…ト"): it
// opens larger, and once it shows, the columns after the name take the width of what they show,
// the name the rest. A desktop's dialog has no such view and keeps its columns.
void ShowColumnsWhole(QFileDialog& dialog) {
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget() : &dialog;
    const QRect screen = owner->screen()->availableGeometry();
    dialog.resize(std::min(kFileDialogWidth, screen.width() * 9 / 10),
                  std::min(kFileDialogHeight, screen.height() * 9 / 10));
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view) return;
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    });
}

// A name typed without extension takes the extension of the type chosen, or the request's
// default under a type that names none ("all files").
void FollowTypeExtension(QFileDialog& dialog, const TQtFilter* type, const QString& fallback) {
    dialog.setDefaultSuffix(type && !type->Extension.isEmpty() ? type->Extension : fallback);
}

TFileDialogResult Run(const TFileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(ModalOwner(), request.Title, PathToQString(request.Folder));
    ShowColumnsWhole(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                       : request.Multiple              ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const std::vector<TQtFilter> filters = QtFilters(request.Filter);
    const QStringList names = NamesOf(filters);
    dialog.setNameFilters(names);
    const int index = request.FilterIndex - 1;
    const bool indexed = index >= 0 && index < int(filters.size());
    if (indexed) dialog.selectNameFilter(names[index]);
    if (mode == QFileDialog::AcceptSave)
        FollowTypeExtension(dialog, indexed ? &filters[size_t(index)] : nullptr,
                            request.DefaultExt);
    else
        dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.empty()) dialog.selectFile(PathToQString(request.FileName));
    if (mode == QFileDialog::AcceptSave) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &request, &filters](const QString& reported) {
                             const int chosen = IndexOfReported(filters, reported);
                             FollowTypeExtension(dialog,
                                                 chosen >= 0 ? &filters[size_t(chosen)] : nullptr,
                                                 request.DefaultExt);
                             if (!request.TypeChange) return;
                             // The name box of Qt's own dialog; a desktop dialog keeps its name.
                             auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
                             if (!box) return;
                             const QString name = request.TypeChange(chosen + 1, box->text());
                             if (!name.isEmpty()) box->setText(name);
                         });
    }
    TFileDialogResult result;
    result.Accepted = ExecModal(dialog) == QDialog::Accepted;
    result.FilterIndex = IndexOfReported(filters, dialog.selectedNameFilter()) + 1;
    if (result.Accepted)
        for (const QString& file : dialog.selectedFiles())
            result.Files.push_back(PathFromQString(file));
    if (result.Files.empty()) result.Accepted = false;
    return result;
}

} // namespace

TFileDialogs& FileDialogs() {
    if (installed) return *installed;
    static TQtFileDialogs qtDialogs;
    return qtDialogs;
}

TFileDialogs* SetFileDialogs(TFileDialogs* dialogs) {
    TFileDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

QStringList QtNameFilters(const QString& filter) {
    return NamesOf(QtFilters(filter));
}

TFileDialogResult TQtFileDialogs::Open(const TFileDialogRequest& request) {
    return Run(request, QFileDialog::AcceptOpen);
}

TFileDialogResult TFileDialogs::Save(const TFileDialogRequest& request) {
    TFileDialogResult chosen = ChooseSaveName(request);
    if (!chosen.Accepted || chosen.Files.empty() || request.WriterConfirms) return chosen;
    const std::string& path = chosen.Files.front();
    // Told before the question: a file that cannot be written is not worth agreeing to.
    if (const int refusal = ReplaceRefusal(path)) {
        UserQuestions().ShowMessage(QStringLiteral("エラー"),
                                    SaveFailedText(path, ErrorText(refusal)), TMessageKind::Error);
        chosen.Accepted = false;
    } else if (FileExists(path) && !AskOverwrite(path)) {
        chosen.Accepted = false;
    }
    return chosen;
}

TFileDialogResult TQtFileDialogs::ChooseSaveName(const TFileDialogRequest& request) {
    return Run(request, QFileDialog::AcceptSave);
}

TFileDialogResult TQtFileDialogs::ChooseFolder(const TFileDialogRequest& request) {
    QFileDialog dialog(ModalOwner(), request.Title, PathToQString(request.Folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ShowColumnsWhole(dialog);
    TFileDialogResult result;
    result.Accepted = ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (result.Accepted) result.Files.push_back(PathFromQString(dialog.selectedFiles().first()));
    return result;
}
