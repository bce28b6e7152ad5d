// The band's bar of controls over the window's TLayerBand.
#include "dialogs/LayerBar.h"

#include "dialogs/LayarShow.h"
#include "dialogs/controls/LayarButton.h"
#include "document/ChildWin.h"
#include "document/LayerBand.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace {

// Builds the row of layer and group controls for a document window and keeps it in step with the
// window's TLayerBand. A press goes through Then to a method of the band, and Refresh afterwards
// copies the band's captions, button states, marks and hints into the controls; the band's Changed
// callback is tied to the same Refresh. The bar keeps no copy of that state. The callbacks it puts
// into the band capture the bar, so they can be called only while it exists.
const QString kScaleHint = QStringLiteral("縮尺の設定|<L>設定ダイアログの表示");
const QString kGroupNameHint = QStringLiteral("グループ名の設定|<L>設定ダイアログの表示");
const QString kLayerNameHint = QStringLiteral("レイヤ名の設定|<L>設定ダイアログの表示");
const QString kSheetHint = QStringLiteral("用紙サイズの設定|<L>変更(A-0,1,2,3,4)");
const QString kPageHint =
    QStringLiteral("ｸﾞﾙｰﾌﾟ・ﾚｲﾔ編集ﾓｰﾄﾞ切り替えﾎﾞﾀﾝ|【P】排他ﾓｰﾄﾞ／【A】共用ﾓｰﾄﾞ");

// The short part of a hint "short|long" for the tool tip.
QString TipOf(const QString& hint) {
    // Both parts are kept, with the bar turned into a line break: "a|b" gives a tip of two lines.
    // A hint without a bar is returned whole.
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar) + "\n" + hint.mid(bar + 1);
}

// A text button of the band. Its width follows its text, never under the given one: the band
// always has its full width (arrows at its ends bring what does not fit into sight), so a name
// of any length its slot holds shows whole.
QToolButton* TextButton(QWidget* parent, const char* name, const QString& hint, int width) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(TipOf(hint));
    button->setMinimumWidth(width);
    button->setFixedHeight(16);
    return button;
}

// A single hexadecimal digit: 10 gives "A", 15 gives "F".
QString Digit(int i) {
    return QString::number(i, 16).toUpper();
}

TColor MarkColour(bool marked) {
    return marked ? RGBColor(0xFF, 0x00, 0xFF) : RGBColor(0, 0, 0);
}

} // namespace

// The way for a control to change the band: the change is made first, then all controls are
// redrawn from the result. The template can be defined here because its callers are all in this
// source file.
template <class F> void TLayerBar::Then(F&& change) {
    change(window_.Layers);
    Refresh();
}

TLayerBar::TLayerBar(TMDIChild& window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName("LayerBar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    TLayerBand& band = window_.Layers;
    band.RedrawAll = [this] { window_.RedrawAll(); };
    // The name buttons of the current layer and group open the previews with their names.
    band.EditLayerNames = [this](int layer) {
        // The dialog stores all sixteen names after OK, so the current layer's name is shown again
        // even if another one was edited. After a cancel nothing needs showing.
        if (ShowLayarForm(window_.SC, layer, false))
            window_.Layers.ShowLayerName(window_.SC.Layers().CurrentLayer);
    };
    band.EditGroupNames = [this](int group) {
        if (ShowLayarForm(window_.SC, group, true))
            window_.Layers.ShowGroupName(window_.SC.Layers().CurrentGroup);
    };

    ScaleText = TextButton(this, "ScaleText", kScaleHint, 44);
    QObject::connect(ScaleText, &QToolButton::clicked, this,
                     [this] { Then([](TLayerBand& b) { b.ScaleTextClick(); }); });
    GroupText = TextButton(this, "GroupText", kGroupNameHint, 60);
    QObject::connect(GroupText, &QToolButton::clicked, this, [this] {
        // The view's width is read at the click, not when the bar is built, so the band gets its
        // present value.
        Then([this](TLayerBand& b) { b.GroupTextClick(window_.SC.View().Width / 2); });
    });
    LayarText = TextButton(this, "LayarText", kLayerNameHint, 44);
    QObject::connect(LayarText, &QToolButton::clicked, this, [this] {
        Then([this](TLayerBand& b) { b.LayarTextClick(window_.SC.View().Width / 2); });
    });

    // One handler serves the mouse release of all 34 group and layer buttons.
    const auto up = [this] { ButtonUp(); };
    row->addWidget(ScaleText);
    row->addWidget(GroupText);
    // The -1 takes the place of a button number, as this button stands for no single group. The
    // last argument is false in the group row and true in the layer row.
    GAll = new TLayarButton(this, "G", -1, false);
    GAll->setObjectName("GAll");
    GAll->OnMouseDown = [this](int) { Then([](TLayerBand& b) { b.GAllMouseDown(); }); };
    GAll->OnMouseUp = up;
    row->addWidget(GAll);
    for (int i = 0; i < 16; ++i) {
        G[size_t(i)] = new TLayarButton(this, Digit(i), i, false);
        // Captions are hexadecimal but object names are decimal: the button showing A is named
        // G10.
        G[size_t(i)]->setObjectName(QString("G%1").arg(i));
        // i is captured by value because the handler outlives the loop. The inner lambda may
        // capture by reference, since Then runs it at once.
        G[size_t(i)]->OnMouseDown = [this, i](int button) {
            Then([&](TLayerBand& b) { b.GroupMouseDown(i, button); });
        };
        G[size_t(i)]->OnMouseUp = up;
        row->addWidget(G[size_t(i)]);
    }
    row->addSpacing(4);
    row->addWidget(LayarText);
    LAll = new TLayarButton(this, "L", -1, true);
    LAll->setObjectName("LAll");
    LAll->OnMouseDown = [this](int) { Then([](TLayerBand& b) { b.LAllMouseDown(); }); };
    LAll->OnMouseUp = up;
    row->addWidget(LAll);
    for (int i = 0; i < 16; ++i) {
        L[size_t(i)] = new TLayarButton(this, Digit(i), i, true);
        L[size_t(i)]->setObjectName(QString("L%1").arg(i));
        L[size_t(i)]->OnMouseDown = [this, i](int button) {
            Then([&](TLayerBand& b) { b.LayerMouseDown(i, button); });
        };
        L[size_t(i)]->OnMouseUp = up;
        row->addWidget(L[size_t(i)]);
    }

    // The window's own paper label and page button are the band's too.
    if (auto* sheet = window_.findChild<QLabel*>("SheetSizeText")) {
        // The label and the page button belong to the window and are found by name. They must
        // exist before the bar is built to get their tips and handlers; without them the bar still
        // works.
        sheet->setToolTip(TipOf(kSheetHint));
        // A QLabel has no clicked signal, so its presses are caught in eventFilter.
        sheet->installEventFilter(this);
    }
    if (auto* page = window_.findChild<QToolButton*>("PageChangeButton")) {
        page->setToolTip(TipOf(kPageHint));
        QFont bold = page->font();
        bold.setBold(true);
        page->setFont(bold);
        QObject::connect(page, &QToolButton::clicked, this,
                         [this] { Then([](TLayerBand& b) { b.PageChangeButtonClick(); }); });
    }
    // Set after every button has been made, because Refresh uses their pointers unchecked.
    band.Changed = [this] { Refresh(); };
    band.RefreshAll();
}

bool TLayerBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == "SheetSizeText") {
        Then([](TLayerBand& b) { b.SheetSizeTextClick(); });
        // The press counts as handled and does not reach the label. Any mouse button will do.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TLayerBar::ButtonUp() {
    // The window may have no command object, and then a release does nothing.
    if (window_.Commands) window_.Commands->DrawRubberBand();
}

void TLayerBar::Refresh() {
    const TLayerBand& band = window_.Layers;
    ScaleText->setText(band.ScaleText);
    GroupText->setText(band.GroupText.isEmpty() ? QStringLiteral(" ") : band.GroupText);
    LayarText->setText(band.LayarText.isEmpty() ? QStringLiteral(" ") : band.LayarText);
    for (int i = 0; i < 16; ++i) {
        G[size_t(i)]->SetState(band.GroupButtons[size_t(i)]);
        G[size_t(i)]->SetFontColor(MarkColour(band.GroupMarked[size_t(i)]));
        G[size_t(i)]->setToolTip(TipOf(band.GroupHint));
        L[size_t(i)]->SetState(band.LayerButtons[size_t(i)]);
        L[size_t(i)]->SetFontColor(MarkColour(band.LayerMarked[size_t(i)]));
        L[size_t(i)]->setToolTip(TipOf(band.LayerHint));
    }
    GAll->setToolTip(TipOf(band.GroupHint));
    LAll->setToolTip(TipOf(band.LayerHint));
    // An empty paper text in the band leaves the label as the window set it, whereas the page
    // caption below is always replaced.
    if (auto* sheet = window_.findChild<QLabel*>("SheetSizeText"))
        if (!band.SheetSizeText.isEmpty()) sheet->setText(band.SheetSizeText);
    if (auto* page = window_.findChild<QToolButton*>("PageChangeButton"))
        page->setText(band.PageCaption);
}
