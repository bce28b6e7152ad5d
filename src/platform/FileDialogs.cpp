// The Qt file dialogs and the accessor of the dialogs in use.
#include "platform/FileDialogs.h"
#include "platform/Cp932.h"
#include "platform/ModalOwner.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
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

TFileDialogResult Run(const TFileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(ModalOwner(), request.Title, Cp932ToQString(request.Folder));
    ShowColumnsWhole(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                       : request.Multiple              ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(request.Filter);
    dialog.setNameFilters(filters);
    const int index = request.FilterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.empty()) dialog.selectFile(Cp932ToQString(request.FileName));
    if (request.TypeChange) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &request, filters](const QString& filter) {
                             // The name box of Qt's own dialog; a desktop dialog keeps its name.
                             auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
                             if (!box) return;
                             const QString name =
                                 request.TypeChange(int(filters.indexOf(filter)) + 1, box->text());
                             if (!name.isEmpty()) box->setText(name);
                         });
    }
    TFileDialogResult result;
    result.Accepted = ExecModal(dialog) == QDialog::Accepted;
    result.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.Accepted)
        for (const QString& file : dialog.selectedFiles())
            result.Files.push_back(QStringToCp932(file));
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
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = CaseFreePattern(pattern.trimmed());
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return filters;
}

TFileDialogResult TQtFileDialogs::Open(const TFileDialogRequest& request) {
    return Run(request, QFileDialog::AcceptOpen);
}

TFileDialogResult TQtFileDialogs::Save(const TFileDialogRequest& request) {
    return Run(request, QFileDialog::AcceptSave);
}

TFileDialogResult TQtFileDialogs::ChooseFolder(const TFileDialogRequest& request) {
    QFileDialog dialog(ModalOwner(), request.Title, Cp932ToQString(request.Folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ShowColumnsWhole(dialog);
    TFileDialogResult result;
    result.Accepted = ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (result.Accepted) result.Files.push_back(QStringToCp932(dialog.selectedFiles().first()));
    return result;
}
