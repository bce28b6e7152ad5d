// The document order list: a check list with its move, check and sort buttons.
#include "dialogs/ListSortDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

// Lets the user tick and order the documents of a print job. The list widget holds the whole
// state: rows are moved and checked in place, and Items reads them back in their present order.
// Each button leads to a public method or to a modal result, so code can drive the dialog as the
// buttons do. SelectedRow is shared by the moves and CheckAll and may select the first row on the
// way. Automatic default is switched off for the buttons, so Enter stays with OK wherever the
// focus is.
TListSortDlg::TListSortDlg(QWidget* owner) : TModalDialog(owner) {
    setWindowTitle(QStringLiteral("印刷するﾌｧｲﾙを選択してください。"));
    auto* layout = new QHBoxLayout(this);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName("CheckListBox1");
    CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(CheckListBox1, 1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    auto* buttons = new QGridLayout(Panel1);
    auto make = [this](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromUtf8(caption), Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    SpeedButton1 = make("SpeedButton1", "上へ");
    SpeedButton2 = make("SpeedButton2", "下へ");
    Button4 = make("Button4", "全選択(&S)");
    Button5 = make("Button5", "全解除(&N)");
    Button3 = make("Button3", "ﾃﾞﾌｫﾙﾄ(&D)");
    Button1 = make("Button1", "&OK");
    Button2 = make("Button2", "ｷｬﾝｾﾙ(&C)");
    Button1->setDefault(true);
    int row = 0;
    for (QPushButton* button :
         {SpeedButton1, SpeedButton2, Button4, Button5, Button3, Button1, Button2})
        buttons->addWidget(button, row++, 0);
    layout->addWidget(Panel1);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { MoveUp(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { MoveDown(); });
    connect(Button4, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(Button5, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(Button3, &QPushButton::clicked, this, [this] { SortDefault(); });
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TListSortDlg::AddItem(const QString& text, bool checked) {
    int row = 0;
    // Stops at the first greater text, so equal texts keep the order in which they were added: "B"
    // added to "A", "B", "C" goes to row 2. The place is alphabetical only while the rows are
    // still in sorted order.
    while (row < CheckListBox1->count() && CheckListBox1->item(row)->text() <= text)
        ++row;
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The list owns the item from here on.
    CheckListBox1->insertItem(row, item);
}

std::vector<std::pair<QString, bool>> TListSortDlg::Items() const {
    std::vector<std::pair<QString, bool>> items;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem* item = CheckListBox1->item(i);
        items.emplace_back(item->text(), item->checkState() == Qt::Checked);
    }
    return items;
}

int TListSortDlg::SelectedRow() {
    if (CheckListBox1->count() == 0) return -1;
    if (CheckListBox1->currentRow() < 0) CheckListBox1->setCurrentRow(0);
    return CheckListBox1->currentRow();
}

void TListSortDlg::MoveSelected(int by) {
    // Must be read before SelectedRow, which sets a current row itself and would hide that there
    // was none.
    const bool hadSelection = CheckListBox1->currentRow() >= 0;
    const int row = SelectedRow();
    if (row < 0 || !hadSelection) return; // the first press only selects the first item
    const int target = row + by;
    // At either end the press does nothing; the item does not wrap round.
    if (target < 0 || target >= CheckListBox1->count()) return;
    // takeItem removes the item without deleting it, so its check mark moves with it. The target
    // fits the shortened list in both directions: with A, B, C, taking B leaves A, C, and
    // inserting at 2 gives A, C, B, at 0 B, A, C.
    QListWidgetItem* item = CheckListBox1->takeItem(row);
    CheckListBox1->insertItem(target, item);
    // Taking the item out moved the current row elsewhere; setting it again lets repeated presses
    // carry the same item on.
    CheckListBox1->setCurrentRow(target);
}

void TListSortDlg::MoveUp() {
    MoveSelected(-1);
}

void TListSortDlg::MoveDown() {
    MoveSelected(1);
}

void TListSortDlg::CheckAll(bool on) {
    // Called only for its side effect, that the first item becomes selected when none was.
    SelectedRow();
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TListSortDlg::SortDefault() {
    // The item is remembered by pointer, not by row: sorting changes rows but keeps the item
    // objects, with their check marks.
    const QListWidgetItem* selected = CheckListBox1->currentItem();
    CheckListBox1->sortItems(Qt::AscendingOrder);
    if (selected) CheckListBox1->setCurrentItem(const_cast<QListWidgetItem*>(selected));
}
