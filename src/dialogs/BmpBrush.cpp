// The brush dialog's widgets: the tab pages, the icon lists filled from the choice's listings as
// the thumbnails come, the palette page painted once off screen with the hover frame drawn over it
// by the paint event, and the folder picker.
#include "dialogs/BmpBrush.h"

#include "dialogs/ColorSelectDlg.h"
#include "platform/FileDialogs.h"
#include "platform/PathForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows a TBmpBrushChoice as three tab pages and hands mouse input back to it; the choice holds
// listings, palette and selection, the dialog only widgets and what it needs to display them.
// ShowListings refills a picture list whose version has changed, and the thumbnails follow later
// through a queue that TakeThumbnails empties in short turns. The palette page is copied from an
// off-screen image, renewed when its size or the palette differs. Choosing a picture or a colour,
// or pressing OK, closes the dialog with mrOk.
constexpr int kPaintBoxHeight = 471;
constexpr int kShowMilliseconds = 15; // thumbnails shown in one go at most

QIcon BlankThumbnail() {
    QPixmap blank(kBrushThumbSide, kBrushThumbSide);
    blank.fill(Qt::white);
    return QIcon(blank);
}

// Keeps nothing but a pointer to the dialog, which it does not own: painting and mouse events go
// to the dialog's public methods.
class TCellBox : public QWidget {
  public:
    explicit TCellBox(TBmpBrushDlg* dialog) : QWidget(dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumHeight(kPaintBoxHeight);
        // Without tracking, Qt reports moves only while a button is held, and the hover frame
        // would not follow the mouse.
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // This has to come before the copy, because the image starts empty and no longer fits
        // after a resize.
        dialog_->PaintCellsIfStale();
        QPainter painter(this);
        painter.drawImage(0, 0, dialog_->CellImage());
        // The frame of the cell under the mouse.
        const TBmpBrushChoice& c = dialog_->Choice;
        if (c.HoverCell < 0) return;
        const TRect r = c.CellRect(c.HoverCell);
        // With Left 10 and Right 30 the rectangle is 19 wide. Qt draws a one-pixel outline one
        // pixel past the width, so such a frame ends on 29, inside the cell.
        DrawCellFrame(painter, QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        dialog_->ColorMouseMove(p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        dialog_->ColorMouseUp(event->button(), p.x(), p.y());
    }

  private:
    TBmpBrushDlg* dialog_;
};

// A picture list: large icons captioned with the file names, the selection kept visible.
QListWidget* MakePictureList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kBrushThumbSide, kBrushThumbSide));
    // The extra height leaves room for the caption: a thumbnail side of 48 gives places of 64 x
    // 72.
    list->setGridSize(QSize(kBrushThumbSide + 16, kBrushThumbSide + 24));
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWrapping(true);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setCursor(Qt::PointingHandCursor);
    list->setSpacing(0);
    return list;
}

// A picture list's mouse: a press beside every item clears the selection, as a list view of the
// system does, and every release calls `released`.
class TPictureMouse : public QObject {
  public:
    TPictureMouse(QListWidget* list, std::function<void()> released)
        : QObject(list), list_(list), released_(std::move(released)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            // The filter sits on the list's viewport, so the position is already in the
            // coordinates itemAt expects.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (!list_->itemAt(at)) list_->clearSelection();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            released_();
        }
        // False lets the list handle the event as well; its own selection on the press depends on
        // that.
        return false;
    }

  private:
    QListWidget* list_;
    std::function<void()> released_;
};

} // namespace

TBmpBrushDlg::TBmpBrushDlg(TBmpBrushChoice& choice, QWidget* owner)
    : TModalDialog(owner), Choice(choice) {
    setObjectName(QStringLiteral("BmpBrushDlg"));
    setWindowTitle(QStringLiteral("ブラシの選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(kFormWidth, kFormHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // Button-like tabs 36 wide: the three fit the narrow form beside the command bar.
    PageControl1->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 36px; padding: 2px 0px; }"));
    PageControl1->tabBar()->setUsesScrollButtons(false);
    PageControl1->tabBar()->setExpanding(false);
    ListView1 = MakePictureList(this, "ListView1");
    ListView2 = MakePictureList(this, "ListView2");
    PaintBox1 = new TCellBox(this);
    auto* colours = new QScrollArea(this);
    colours->setObjectName(QStringLiteral("TabSheet2"));
    colours->setWidget(PaintBox1);
    // The box takes the page's size but never less than its minimum height, so a low form scrolls
    // the palette instead of squeezing it.
    colours->setWidgetResizable(true);
    colours->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colours->setFrameShape(QFrame::NoFrame);
    PageControl1->addTab(ListView1, QStringLiteral("模様"));
    PageControl1->addTab(ListView2, QStringLiteral("部材"));
    PageControl1->addTab(colours, QStringLiteral("色"));
    // Set before currentChanged is connected, so the stored page does not come back to Choice as a
    // turn by the user.
    PageControl1->setCurrentIndex(Choice.ActivePage);
    layout->addWidget(PageControl1, 1);

    auto* panel6 = new QWidget(this);
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setFixedHeight(31);
    auto* buttons = new QHBoxLayout(panel6);
    buttons->setContentsMargins(4, 4, 4, 4);
    RefButton = new QToolButton(panel6);
    RefButton->setObjectName(QStringLiteral("RefButton"));
    RefButton->setText(QStringLiteral("参照..."));
    RefButton->setFixedHeight(22);
    RefButton->setMinimumWidth(35); // and as wide as its caption needs
    Button1 = new QPushButton(QStringLiteral("&OK"), panel6);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(76, 22);
    buttons->addWidget(RefButton);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addWidget(panel6);

    for (int page : {bpPattern, bpPart}) {
        QListWidget* list = ListOf(page);
        connect(list, &QListWidget::itemSelectionChanged, this, [this, page, list] {
            // Choice keeps the row number, or -1 when nothing is selected. The rows stand in the
            // order of the listing, so the row is also the index of the file.
            const QList<QListWidgetItem*> selected = list->selectedItems();
            Choice.Lists[size_t(page)].Selected =
                selected.isEmpty() ? -1 : list->row(selected.front());
        });
        // The filter's parent is the list, which deletes it; it watches the viewport because that
        // is where a scroll area's mouse events arrive.
        list->viewport()->installEventFilter(
            new TPictureMouse(list, [this, page] { PictureMouseUp(page); }));
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // A turn made by the program only records the page; one made by the user goes through
        // Choice.PageChanged.
        if (paging_)
            Choice.ActivePage = page;
        else
            PageControl1Change(page);
    });
    connect(RefButton, &QToolButton::clicked, this, [this] { RefButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    // The leading :: is needed: without it the name would mean the member being assigned here, and
    // the call would run into itself.
    AskColor = [this](TColor current) { return ::AskColor(current, this); };
    Choice.ThumbnailsReady = ThumbnailNotice(this, noticePosted_, [this] { TakeThumbnails(); });
    ShowListings();
}

TBmpBrushDlg::~TBmpBrushDlg() {
    // No worker may post to a dialog that is gone.
    Choice.StopThumbnails();
    // Choice is only referenced and can outlive the dialog, so a notice left in it would call into
    // a destroyed object. It is cleared after the stop, when no worker should still be using it.
    Choice.ThumbnailsReady = nullptr;
}

void TBmpBrushDlg::SelectPage(int page) {
    if (!Choice.SelectPage(page)) return;
    // setCurrentIndex emits currentChanged before it returns, so the flag has to be up around the
    // call and down again straight after.
    paging_ = true;
    PageControl1->setCurrentIndex(page);
    paging_ = false;
}

void TBmpBrushDlg::SetPagesVisible(bool patterns, bool parts, bool colours) {
    // Hiding the current tab makes Qt turn to another one; the flag keeps that from passing as the
    // user's turn.
    paging_ = true;
    PageControl1->setTabVisible(bpPattern, patterns);
    PageControl1->setTabVisible(bpPart, parts);
    PageControl1->setTabVisible(bpColor, colours);
    paging_ = false;
}

void TBmpBrushDlg::PageControl1Change(int page) {
    Choice.PageChanged(page);
}

void TBmpBrushDlg::LoadFolders(const std::string& patternFolder, const std::string& partFolder) {
    Choice.LoadFolders(patternFolder, partFolder);
    ShowListings();
}

void TBmpBrushDlg::ShowListings() {
    for (int page : {bpPattern, bpPart})
        if (Choice.Lists[size_t(page)].Version != shownVersions_[size_t(page)]) FillList(page);
}

void TBmpBrushDlg::FillList(int page) {
    QListWidget* list = ListOf(page);
    const TBrushPictureList& pictures = Choice.Lists[size_t(page)];
    shownVersions_[size_t(page)] = pictures.Version;
    // Clearing the list would otherwise report an empty selection and write -1 over the row Choice
    // holds. The blocker lasts until the method returns.
    const QSignalBlocker quiet(list);
    list->setUpdatesEnabled(false);
    list->clear();
    const QIcon blank = BlankThumbnail();
    for (size_t i = 0; i < pictures.Files.Items.size(); ++i) {
        // Thumbnails runs parallel to Files.Items: entry i of both belongs to row i, and
        // ShowThumbnail relies on that when it looks up an item by index.
        const TThumbnail& t = pictures.Thumbnails[i];
        list->addItem(new QListWidgetItem(t.Made ? ThumbnailIcon(t) : blank,
                                          PathToQString(pictures.Files.Items[i].Name)));
    }
    list->setUpdatesEnabled(true);
}

void TBmpBrushDlg::ShowThumbnail(int page, size_t index) {
    const TThumbnail& t = Choice.Lists[size_t(page)].Thumbnails[index];
    if (QListWidgetItem* item = ListOf(page)->item(int(index)); item && t.Made)
        item->setIcon(ThumbnailIcon(t));
}

void TBmpBrushDlg::TakeThumbnails() {
    // New arrivals queue behind those still waiting, so the order is kept. The timer below enters
    // here again and so picks up whatever was made in the meantime.
    for (const auto& shown : Choice.TakeThumbnails())
        arrived_.push_back(shown);
    // A few at a time, so that the lists keep answering while many arrive together.
    QElapsedTimer clock;
    clock.start();
    // The clock is read between thumbnails, not during one: if the first takes 20 ms it is still
    // finished, and the loop stops after it.
    while (!arrived_.empty() && clock.elapsed() < kShowMilliseconds) {
        const auto [page, index] = arrived_.front();
        arrived_.pop_front();
        ShowThumbnail(page, index);
    }
    // A timer of 0 fires once the waiting events are handled, so clicks and painting get their
    // turn. With the dialog as its context the call is dropped if the dialog is destroyed first.
    if (!arrived_.empty()) QTimer::singleShot(0, this, [this] { TakeThumbnails(); });
}

void TBmpBrushDlg::PictureMouseUp(int page) {
    // When PictureClicked returns false, the dialog stays open.
    if (Choice.PictureClicked(page)) SetModalResult(mrOk);
}

void TBmpBrushDlg::RefButtonClick() {
    const int page = Choice.ActivePage;
    // The colour page has no folder to choose.
    if (page != bpPattern && page != bpPart) return;
    TFileDialogRequest request;
    request.Title = QStringLiteral("フォルダを選択し開いてください");
    request.Folder = Choice.Lists[size_t(page)].Files.Folder;
    // The closing slash is taken off, so "/home/a/" becomes "/home/a"; the size test keeps the
    // root "/" from becoming empty.
    if (request.Folder.size() > 1 && request.Folder.back() == '/') request.Folder.pop_back();
    const TFileDialogResult chosen = FileDialogs().ChooseFolder(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    Choice.FolderPicked(page, chosen.Files.front());
    ShowListings();
}

void TBmpBrushDlg::RepaintCells() {
    // The image's size and the palette noted below are the two things PaintCellsIfStale compares,
    // so both must be renewed together with the painting.
    cells_ = QImage(PaintBox1->size(), QImage::Format_RGB32);
    Choice.PaintCells(cells_);
    paintedPalette_ = Choice.Palette;
}

void TBmpBrushDlg::PaintCellsIfStale() {
    // The drawing's palette comes in at every showing; the hover frame alone paints nothing anew.
    if (cells_.size() != PaintBox1->size() || paintedPalette_ != Choice.Palette) RepaintCells();
}

void TBmpBrushDlg::ColorMouseMove(int x, int y) {
    if (Choice.CellWidth == 0 || Choice.CellHeight == 0) return;
    const int index = Choice.HoverAt(x, y);
    // Off the cells nothing changes, so the frame stays on the last cell; within the same cell the
    // repaint is spared.
    if (index < 0 || index == Choice.HoverCell) return;
    Choice.HoverCell = index;
    PaintBox1->update();
}

void TBmpBrushDlg::ColorMouseUp(Qt::MouseButton button, int x, int y) {
    const int index = Choice.CellAt(x, y);
    if (index < 0) return;
    if (button == Qt::LeftButton) {
        Choice.ChooseColor(index);
        SetModalResult(mrOk);
    } else if (button == Qt::RightButton && AskColor) {
        // The chooser starts from the entry's present colour. Cancelled or not, no modal result is
        // set, so the dialog stays open.
        if (const std::optional<TColor> chosen = AskColor(Choice.Palette[size_t(index)])) {
            Choice.EditColor(index, *chosen);
            // Asking for a paint is enough: the edited palette differs from the one noted at the
            // last painting, so the paint event renews the image itself.
            PaintBox1->update();
        }
    }
}
