// The browser window: its tool bar, view menu, the list and detail views of one model, the keys
// (Enter decides, Esc cancels, F2 renames) and the thumbnails filling in as the workers make
// them, the rows in view first.
#include "dialogs/Viewer.h"

#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/PathForm.h"
#include "platform/TextFields.h"
#include "platform/UserQuestions.h"

#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kDataRole = Qt::UserRole + 1; // the row's place in TFileList::Items
constexpr int kShowMilliseconds = 15;       // thumbnails shown in one go at most

TFileBrowserRunner& Runner() {
    static TFileBrowserRunner runner;
    return runner;
}

// An item of the thumbnail grid keeps to its cell: its name wraps into the room below the
// thumbnail and ends in "…" where that is full. Taller than its cell, the item would stand
// centred on it and lose the top of its thumbnail.
class TGridCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const auto* view = qobject_cast<const QListView*>(parent());
        if (view && view->gridSize().isValid()) size = size.boundedTo(view->gridSize());
        return size;
    }
};

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(54, 20);
    return button;
}

// The view menu's radio items, in the order of their numbers: object name and caption.
using TMenuRows = std::array<std::pair<const char*, const char*>, 4>;
constexpr TMenuRows kViewItems = {{
    {"MBigIcon", "大きいアイコン(&G)"},
    {"MSmallIcon", "小さいアイコン(&M)"},
    {"MList", "一覧(&L)"},
    {"MReport", "詳細(&D)"},
}};
constexpr TMenuRows kSortItems = {{
    {"MSortByName", "名前順(&N)"},
    {"MSortByExt", "拡張子順(&E)"},
    {"MSortBySize", "サイズ(&S)"},
    {"MSortByDate", "日付(&D)"},
}};

// One group of radio items in the menu; choosing item i runs chosen(i).
QActionGroup* AddRadioItems(QMenu* menu, const TMenuRows& rows, std::function<void(int)> chosen) {
    auto* group = new QActionGroup(menu);
    for (int i = 0; i < int(rows.size()); ++i) {
        QAction* action = menu->addAction(QString::fromUtf8(rows[size_t(i)].second));
        action->setObjectName(QString::fromLatin1(rows[size_t(i)].first));
        action->setCheckable(true);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [chosen, i] { chosen(i); });
    }
    return group;
}

} // namespace

TViewForm::TViewForm(QWidget* owner, int top, int left, int bottom, int right)
    : TModalDialog(owner, mrCancel), showRect_(QPoint(left, top), QPoint(right - 1, bottom - 1)) {
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(QStringLiteral("ファイルの選択"));
    resize(597, 425);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = MakeButton(this, "ToolButton1", QStringLiteral("参照(&R)"),
                             QStringLiteral("ディレクトリの設定"));
    ToolButton2 = MakeButton(this, "ToolButton2", QStringLiteral("表示(&C)"),
                             QStringLiteral("表示・並べ替え"));
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral("決定"), QStringLiteral("決定"));
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue"));
    SpeedButton2 =
        MakeButton(this, "SpeedButton2", QStringLiteral("×"), QStringLiteral("キャンセル"));
    SpeedButton2->setStyleSheet(QStringLiteral("font-weight: bold; color: black"));
    bar->addWidget(ToolButton1);
    bar->addSeparator();
    bar->addWidget(ToolButton2);
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(96);
    bar->addWidget(gap);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    layout->addWidget(bar);

    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("サイズ"),
                                       QStringLiteral("更新日時"), QStringLiteral("コメント１"),
                                       QStringLiteral("コメント2")});
    ListView = new QListView(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setItemDelegate(new TGridCellDelegate(ListView));
    ReportView = new QTreeView(this);
    ReportView->setObjectName(QStringLiteral("ReportView"));
    ReportView->setRootIsDecorated(false);
    ReportView->setUniformRowHeights(true);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(ListView), static_cast<QAbstractItemView*>(ReportView)}) {
        view->setModel(model_);
        view->setToolTip(QStringLiteral("関連づけられていれば実行できます。"));
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        // A rename is typed in an editor the view makes inside itself: a file name, which may
        // hold any character.
        MarkPathField(view);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            ViewPopup->popup(view->viewport()->mapToGlobal(at));
        });
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { PrioritiseVisible(); });
    }
    // Both views share one selection, and the item a key moves to (arrows, type-ahead) is the
    // one chosen.
    ReportView->setSelectionModel(ListView->selectionModel());
    connect(ListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !filling_)
                    ListView->selectionModel()->select(
                        current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            });
    for (const auto& [column, width] : {std::pair{0, 200}, {1, 80}, {2, 140}, {3, 200}, {4, 200}})
        ReportView->setColumnWidth(column, width);
    model_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(ReportView->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // 名前, サイズ and 更新日時 sort; the comment columns do nothing.
        if (column == 0) CmSort(skName);
        if (column == 1) CmSort(skSize);
        if (column == 2) CmSort(skDate);
    });
    connect(model_, &QStandardItemModel::itemChanged, this,
            [this](QStandardItem* item) { ItemEdited(item); });
    stack_ = new QStackedWidget(this);
    stack_->addWidget(ListView);
    stack_->addWidget(ReportView);
    layout->addWidget(stack_, 1);

    auto* status = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 1, 2, 1);
    StatusPanel0 = new QLabel(status);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setMinimumWidth(150);
    StatusPanel1 = new QLabel(status);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    statusLayout->addWidget(StatusPanel0);
    statusLayout->addWidget(StatusPanel1, 1);
    layout->addWidget(status);

    fileIcon_ = style()->standardIcon(QStyle::SP_FileIcon);
    folderIcon_ = style()->standardIcon(QStyle::SP_DirIcon);
    BuildMenu();
    ToolButton2->setMenu(ViewPopup);
    ToolButton2->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { MenuFoldClick(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { CmRefreshView(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    cache_ = &SharedThumbnailCache();
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    workers_ = std::make_unique<TThumbnailWorkers>(
        *cache_, threads, ThumbnailNotice(this, noticePosted_, [this] { TakeThumbnails(); }));
    SetView(bvBigIcon);
}

TViewForm::~TViewForm() {
    workers_.reset(); // the threads end before the form goes
}

void TViewForm::BuildMenu() {
    ViewPopup = new QMenu(this);
    ViewPopup->setObjectName(QStringLiteral("ViewPopup"));
    QMenu* show = ViewPopup->addMenu(QStringLiteral("表示(&V)"));
    show->setObjectName(QStringLiteral("Show2"));
    viewGroup_ = AddRadioItems(show, kViewItems, [this](int i) { SetView(i); });
    show->addSeparator();
    QAction* refresh = show->addAction(QStringLiteral("最新の情報に更新(&R)"));
    refresh->setObjectName(QStringLiteral("R3"));
    connect(refresh, &QAction::triggered, this, [this] { CmRefreshView(); });

    QMenu* sort = ViewPopup->addMenu(QStringLiteral("並び替え(&S)"));
    sort->setObjectName(QStringLiteral("S1"));
    sortGroup_ = AddRadioItems(sort, kSortItems, [this](int i) { CmSort(i); });
    sortGroup_->actions().front()->setChecked(true);
}

void TViewForm::SetListColor(TColor color) {
    const QColor background(RedOf(color), GreenOf(color), BlueOf(color));
    const TColor inverse = 0xFFFFFF - color;
    const QColor text(RedOf(inverse), GreenOf(inverse), BlueOf(inverse));
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(ListView), static_cast<QAbstractItemView*>(ReportView)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text, text);
        view->setPalette(palette);
    }
}

void TViewForm::SetFolder(const std::string& path) {
    const std::string folder = WithTrailingSlash(path);
    if (folder == List.Folder) return;
    ListFolder(folder);
}

void TViewForm::CmRefreshView() {
    const std::string folder = List.Folder;
    List.Folder.clear();
    SetFolder(folder);
}

void TViewForm::ListFolder(const std::string& path) {
    std::string error;
    if (!List.List(path, error)) {
        UserQuestions().ShowMessage(windowTitle(), Cp932ToQString(error), TMessageKind::Error);
        return;
    }
    StatusPanel0->setText(QStringLiteral(" 【選択中のディレクトリ】"));
    StatusPanel1->setText(PathToQString(path));
    thumbnails_.clear();
    FillModel();
    StartThumbnails();
}

void TViewForm::FillModel() {
    filling_ = true;
    const std::string selected = [this] {
        const QModelIndex current = ListView->currentIndex();
        return current.isValid() ? List.Items[size_t(current.row())].Name : std::string();
    }();
    model_->setRowCount(0);
    // The rows go in unseen, then the views lay them out once: a row at a time, a folder of a
    // few hundred files would take the views' layout as many times.
    model_->blockSignals(true);
    for (size_t i = 0; i < List.Items.size(); ++i) {
        const TListedFile& f = List.Items[i];
        QList<QStandardItem*> row;
        auto* name = new QStandardItem(IconOf(f), PathToQString(f.Name));
        name->setData(static_cast<qulonglong>(i), kDataRole);
        row << name;
        auto* size = new QStandardItem(SizeText(f.Data.Size));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row << size << new QStandardItem(DateText(f.Data.Date))
            << new QStandardItem(Cp932ToQString(f.Comment1))
            << new QStandardItem(Cp932ToQString(f.Comment2));
        for (int c = 1; c < 5; ++c)
            row[c]->setEditable(false);
        model_->appendRow(row);
    }
    model_->blockSignals(false);
    emit model_->layoutChanged();
    filling_ = false;
    const int again = RowOf(selected);
    if (again >= 0) SelectRow(again);
}

int TViewForm::RowOf(const std::string& name) const {
    for (size_t i = 0; i < List.Items.size(); ++i)
        if (List.Items[i].Name == name) return int(i);
    return -1;
}

void TViewForm::SelectRow(int row) {
    const QModelIndex index = model_->index(row, 0);
    ListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    CurrentView()->scrollTo(index);
}

bool TViewForm::HasThumbnail(int row) const {
    return view_ == bvBigIcon && row >= 0 && size_t(row) < List.Items.size() &&
           thumbnails_.count(List.Items[size_t(row)].Name) > 0;
}

// The thumbnail shows in the large-icon view; the other views show the type icon.
QIcon TViewForm::IconOf(const TListedFile& f) const {
    if (view_ == bvBigIcon)
        if (const auto found = thumbnails_.find(f.Name); found != thumbnails_.end())
            return found->second;
    return f.Data.IsFolder() ? folderIcon_ : fileIcon_;
}

// A change of an item puts the item's text back into an open editor of it: a rename being typed
// when the row's thumbnail arrives keeps what has been typed, and where.
void TViewForm::ShowIcon(int row) {
    const TListedFile& f = List.Items[size_t(row)];
    filling_ = true;
    QStandardItem* item = model_->item(row, 0);
    auto* editor = qobject_cast<QLineEdit*>(CurrentView()->indexWidget(item->index()));
    const QString typed = editor ? editor->text() : QString();
    const int cursor = editor ? editor->cursorPosition() : 0;
    item->setIcon(IconOf(f));
    item->setText(PathToQString(f.Name));
    if (editor && editor->text() != typed) {
        editor->setText(typed);
        editor->setCursorPosition(cursor);
    }
    model_->item(row, 3)->setText(Cp932ToQString(f.Comment1));
    model_->item(row, 4)->setText(Cp932ToQString(f.Comment2));
    filling_ = false;
}

void TViewForm::StartThumbnails() {
    std::vector<TThumbnailJob> jobs;
    const std::uint64_t paletteHash = PaletteHash(Palette);
    for (size_t i = 0; i < List.Items.size(); ++i) {
        TListedFile& f = List.Items[i];
        // A folder named like a drawing keeps its folder icon.
        if (f.Thumbnail == TThumbnailKind::None || f.Data.IsFolder()) continue;
        TThumbnailJob job{i, f.Thumbnail, {List.PathOf(i), f.Data.Size, f.Data.Date, paletteHash}};
        if (const TThumbnail* cached = cache_->Find(job.Key)) {
            if (cached->Made) thumbnails_[f.Name] = ThumbnailIcon(*cached);
            f.Comment1 = cached->Comment1;
            f.Comment2 = cached->Comment2;
            ShowIcon(int(i));
            continue;
        }
        jobs.push_back(std::move(job));
    }
    arrived_.clear();
    listing_ = workers_->Start(std::move(jobs), Palette);
    PrioritiseVisible();
}

void TViewForm::PrioritiseVisible() {
    QAbstractItemView* view = CurrentView();
    if (!view->isVisible() || model_->rowCount() == 0) return;
    const QRect area = view->viewport()->rect();
    QModelIndex first = view->indexAt(area.topLeft() + QPoint(1, 1));
    QModelIndex last = view->indexAt(area.bottomRight() - QPoint(1, 1));
    const int from = first.isValid() ? first.row() : 0;
    const int to = last.isValid() ? last.row() : model_->rowCount() - 1;
    workers_->Prioritise(size_t(from), size_t(to));
}

void TViewForm::TakeThumbnails() {
    for (TThumbnailResult& r : workers_->TakeResults())
        if (r.Listing == listing_) arrived_.push_back(std::move(r));
    // A few at a time, so that the list keeps answering while many arrive together.
    QElapsedTimer clock;
    clock.start();
    while (!arrived_.empty() && clock.elapsed() < kShowMilliseconds) {
        TThumbnailResult r = std::move(arrived_.front());
        arrived_.pop_front();
        cache_->Keep(r.Key, r.Thumbnail);
        if (r.Index >= List.Items.size() || List.PathOf(r.Index) != r.Key.Path) continue;
        TListedFile& f = List.Items[r.Index];
        f.Comment1 = r.Thumbnail.Comment1;
        f.Comment2 = r.Thumbnail.Comment2;
        if (r.Thumbnail.Made) thumbnails_[f.Name] = ThumbnailIcon(r.Thumbnail);
        ShowIcon(int(r.Index));
    }
    if (!arrived_.empty()) QTimer::singleShot(0, this, [this] { TakeThumbnails(); });
}

bool TViewForm::ThumbnailsPending() const {
    // Made is not shown: a result may wait in the workers while its notice is on its way.
    return !workers_->AllTaken() || !arrived_.empty();
}

QAbstractItemView* TViewForm::CurrentView() const {
    return view_ == bvReport ? static_cast<QAbstractItemView*>(ReportView)
                             : static_cast<QAbstractItemView*>(ListView);
}

void TViewForm::SetView(int view) {
    view_ = std::clamp(view, int(bvBigIcon), int(bvReport));
    viewGroup_->actions()[view_]->setChecked(true);
    if (view_ == bvReport) {
        stack_->setCurrentWidget(ReportView);
    } else {
        stack_->setCurrentWidget(ListView);
        const bool icons = view_ != bvList;
        ListView->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
        ListView->setFlow(view_ == bvSmallIcon || icons ? QListView::LeftToRight
                                                        : QListView::TopToBottom);
        ListView->setWrapping(true);
        ListView->setResizeMode(QListView::Adjust);
        ListView->setMovement(QListView::Static);
        const int side = view_ == bvBigIcon ? kThumbSize : 16;
        ListView->setIconSize(QSize(side, side));
        ListView->setGridSize(view_ == bvBigIcon ? QSize(130, 130) : QSize());
        ListView->setSpacing(view_ == bvBigIcon ? 0 : 2);
        ListView->setWordWrap(view_ == bvBigIcon);
    }
    for (int r = 0; r < model_->rowCount(); ++r)
        ShowIcon(r);
    CurrentView()->setFocus();
    PrioritiseVisible();
}

void TViewForm::CmSort(int kind) {
    if (kind >= 0 && kind < 4) sortGroup_->actions()[kind]->setChecked(true);
    List.Sort(kind);
    // The workers know the items by their place in the listing: start them again for the new
    // order (what is made already comes from the cache).
    FillModel();
    StartThumbnails();
}

void TViewForm::ItemEdited(QStandardItem* item) {
    if (filling_ || item->column() != 0) return;
    const size_t index = item->data(kDataRole).toULongLong();
    if (index >= List.Items.size()) return;
    // The text as listed is the name as it is: a name that is no UTF-8 shows other characters
    // than its bytes, and only a text the user changed names another file.
    if (item->text() == PathToQString(List.Items[index].Name)) return;
    const std::string newName = PathFromQString(item->text());
    if (newName == List.Items[index].Name) return;
    QString message;
    if (!List.Rename(index, newName, message))
        UserQuestions().ShowMessage(windowTitle(), message, TMessageKind::Error);
    // The list shows the folder as it now is; the renamed file stays chosen.
    const std::string keep = message.isEmpty() ? newName : List.Items[index].Name;
    QMetaObject::invokeMethod(
        this,
        [this, keep] {
            CmRefreshView();
            const int row = RowOf(keep);
            if (row >= 0) SelectRow(row);
        },
        Qt::QueuedConnection);
}

void TViewForm::MenuFoldClick() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("フォルダを選択し開いてください");
    request.Folder = List.Folder;
    if (request.Folder.size() > 1 && request.Folder.back() == '/') request.Folder.pop_back();
    const TFileDialogResult chosen = FileDialogs().ChooseFolder(request);
    if (chosen.Accepted && !chosen.Files.empty()) SetFolder(chosen.Files.front());
}

void TViewForm::SpeedButton1Click() {
    const QModelIndexList selected = ListView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        UserQuestions().ShowMessage(windowTitle(), QStringLiteral("選択されていません"),
                                    TMessageKind::Information);
        return;
    }
    const size_t index = model_->index(selected.front().row(), 0).data(kDataRole).toULongLong();
    if (index >= List.Items.size()) return SetModalResult(mrCancel);
    FileName = List.PathOf(index);
    SetModalResult(mrYes);
}

void TViewForm::showEvent(QShowEvent* event) {
    setGeometry(showRect_.normalized());
    TModalDialog::showEvent(event);
    // Shown, the form lists its folder with the filters now in force.
    CmRefreshView();
    CurrentView()->setFocus();
}

bool TViewForm::Renaming() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (ListView->viewport()->isAncestorOf(focus) ||
                     ReportView->viewport()->isAncestorOf(focus));
}

void TViewForm::keyPressEvent(QKeyEvent* event) {
    // The rename's editor lets its Enter pass on once it has taken the name: it ends the
    // rename, nothing more.
    if (Renaming()) return event->accept();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return SpeedButton1Click();
    case Qt::Key_Escape:
        return SpeedButton2Click();
    default:
        TModalDialog::keyPressEvent(event);
    }
}

// Enter and Esc pressed on a view reach the form. While a rename is open the editor has the
// keys, and its Enter and Esc end only the rename.
bool TViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ListView || watched == ReportView)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The view menu from the keyboard, at the current item.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            auto* view = static_cast<QAbstractItemView*>(watched);
            const QRect item = view->visualRect(view->currentIndex());
            const QPoint at = item.isValid() ? item.center() : QPoint(8, 8);
            ViewPopup->popup(view->viewport()->mapToGlobal(at));
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
    }
    return TModalDialog::eventFilter(watched, event);
}

TFileBrowserResult BrowseForFile(const TFileBrowserRequest& request) {
    if (Runner()) return Runner()(request);
    const QRect area = request.Area;
    TViewForm form(ModalOwner(), area.top(), area.left(), area.top() + area.height(),
                   area.left() + area.width());
    TFileList& list = form.List;
    list.BmpFilter = request.Bmp ? 0 : 2;
    list.JpgFilter = request.Jpg ? 0 : 2;
    list.JwcFilter = request.Jwc ? 0 : 2;
    list.JwkFilter = request.Jwk ? 0 : 2;
    list.KstFilter = request.Kst ? 0 : 2;
    list.AblFilter = request.Abl ? 0 : 2;
    form.Palette = request.Palette;
    form.SetListColor(request.Palette[0]);
    if (request.Detail) form.SetView(bvReport);
    form.SetFolder(request.Folder);
    TFileBrowserResult result;
    result.Chosen = form.ShowModal() == mrYes;
    if (result.Chosen) result.FileName = form.FileName;
    result.Folder = form.List.Folder;
    return result;
}

TFileBrowserRunner SetFileBrowserRunner(TFileBrowserRunner runner) {
    TFileBrowserRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}
