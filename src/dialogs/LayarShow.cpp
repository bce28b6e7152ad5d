// The group and layer preview dialog.
#include "dialogs/LayarShow.h"

#include "dialogs/PreviewGrid.h"
#include "dialogs/controls/CanvasView.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstring>

namespace {

// Shows a drawing as sixteen previews whose names can be edited. Control starts in ShowLayarForm:
// the constructor builds the controls, the first showEvent copies names and shapes into the form,
// done takes the field texts into Names, and ShowLayarForm writes them to the drawing's tables
// only after mrYes. Base and Divisor carry the difference between the two modes, so that the
// copying and the layout need no branch of their own for it.
constexpr int kClientWidth = 605, kClientHeight = 522, kStripHeight = 25;
constexpr int kNameLeft = 25, kNameWidth = 121, kNameHeight = 14;

// strnlen stops at N because a name that fills its slot has no closing zero.
template <size_t N> std::string SlotText(const std::array<char, N>& slot) {
    return std::string(slot.data(), strnlen(slot.data(), N));
}

// The old name is read before the slot is cleared, and the comparison uses what was really stored.
// With N = 8, "ABCDEFGHIJ" is kept as "ABCDEFGH"; if the slot held that already, the result is
// false.
template <size_t N> bool StoreSlot(std::array<char, N>& slot, const std::string& text) {
    const std::string old = SlotText(slot);
    slot.fill(0);
    std::memcpy(slot.data(), text.data(), Cp932CutLength(text, N));
    return SlotText(slot) != old;
}

// The shapes of the drawing copied into the previews: element layer div d lands in preview
// (layer div d) - b when that lies in 0..15. Copies are plain, visible and searchable, except a
// polygon, which keeps its own visible and searchable bytes.
void CopyShapes(const TScaleCanvas& from, TPreviewGrid& grid, int b, int d) {
    const auto target = [&](int layer) -> TScaleCanvas* {
        // In layer mode with index 37, b is 32 and d is 1: layer 35 goes to preview 3, while layer
        // 50 gives 18 and is left out. In group mode b is 0 and d is 16, so layer 35 goes to
        // preview 2 with the rest of its group.
        const int q = layer / d - b;
        return q >= 0 && q < kPreviewCount ? &grid.Canvas(q) : nullptr;
    };
    // The drawing's lists may hold null entries; here and in the loops below they are passed over
    // before LAYAR is read.
    for (const auto& p : from.Images)
        if (TScaleCanvas* to = p ? target(p->LAYAR) : nullptr)
            to->AddImage(p->FileName, p->Mode, p->X1, p->Y1, p->X2, p->Y2, p->LAYAR, 1, 1);
    for (const auto& l : from.Lines)
        if (TScaleCanvas* to = l ? target(l->LAYAR) : nullptr)
            to->AddLine(l->COLOR, l->STYLE, l->X1, l->Y1, l->X2, l->Y2, l->LAYAR, 1, 1);
    for (const auto& a : from.Arcs)
        if (TScaleCanvas* to = a ? target(a->LAYAR) : nullptr)
            to->AddArc(a->COLOR, a->STYLE, a->X, a->Y, a->R, a->SA, a->EA, a->Flatness, a->TA,
                       a->LAYAR, 1, 1);
    static const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    for (const auto& t : from.Texts)
        if (TScaleCanvas* to = t ? target(t->LAYAR) : nullptr) {
            // The previews know kinds 1..10; any other kind is shown as kind 1.
            const int kind = t->NO >= 1 && t->NO <= 10 ? t->NO : 1;
            to->AddText(t->TEXT, 2, std::string(), (t->Flags & kVerticalFlag) ? 1 : 0, gothic, 1, 1,
                        t->LAYAR, 0, 0, 0, 0, kind, t->COLOR, float(t->Angle), t->WIDTH, t->HEIGHT,
                        t->DISTANCE, t->X1, t->Y1);
        }
    for (const auto& p : from.Points)
        if (TScaleCanvas* to = p ? target(p->LAYAR) : nullptr)
            to->AddPoint(p->COLOR, p->LAYAR, p->X, p->Y, 1, 1);
    for (const auto& g : from.Polygons)
        if (TScaleCanvas* to = g ? target(g->LAYAR) : nullptr) {
            // When the polygon was not added, the lines below must not run: CurrentPolygon could
            // be null or some other polygon than this copy.
            if (to->AddPolygon(g->Vertices, g->Count(), g->LColor, g->LStyle, g->BColor, g->BStyle,
                               g->LAYAR, g->Show, g->Search, g->TextureFile, g->TextureWidth,
                               g->TextureHeight, g->TextureAngle) != 0 ||
                !to->CurrentPolygon)
                continue;
            TAPolygon& copy = *to->CurrentPolygon;
            copy.Name = g->Name;
            // Only bits 4 and 5 of the source's PartFlags are carried over, added to the flags the
            // new polygon already has.
            copy.PartFlags = TByte(copy.PartFlags | (g->PartFlags & 0x30));
            copy.BAlpha = 0;
            copy.ImageIndex = -1;
        }
}

} // namespace

// Builds the controls only. The name fields hold a placeholder text until FillPreviews runs on the
// first show.
TLayarForm::TLayarForm(int index, TScaleCanvas* canvas, unsigned char groupMode)
    : TModalDialog(nullptr, mrCancel), Canvas(canvas), Index(index), GroupMode(groupMode) {
    setWindowTitle(QStringLiteral("グループ別の表示"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(kClientWidth, kClientHeight);
    Grid = new TPreviewGrid(this);
    Grid->setGeometry(0, 0, kClientWidth, kClientHeight - kStripHeight);
    QFont gothic = font();
    gothic.setFamily(Cp932ToQString(Cp932Literal("ＭＳ ゴシック")));
    for (int k = 0; k < kPreviewCount; ++k) {
        QWidget* cell = Grid->Cells[size_t(k)];
        auto* digit = new QLabel(QString::number(k, 16).toUpper(), cell);
        digit->setGeometry(6, 0, 16, kNameHeight);
        QFont bold = digit->font();
        bold.setBold(true);
        digit->setFont(bold);
        QPalette blue = digit->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        digit->setPalette(blue);
        auto* edit = new QLineEdit(QStringLiteral("LayarName"), cell);
        edit->setObjectName(QString("LN%1").arg(k));
        edit->setFrame(false);
        edit->setFont(gothic);
        edit->setGeometry(kNameLeft, 0, kNameWidth, kNameHeight);
        NameEdits[size_t(k)] = edit;
    }
    const TPreviewStrip strip = MakePreviewStrip(this);
    strip.Strip->setGeometry(0, kClientHeight - kStripHeight, kClientWidth, kStripHeight);
    Button1 = strip.Ok;
    Button2 = strip.Close;
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrYes); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    LayOut();
}

TLayarForm::~TLayarForm() = default;

int TLayarForm::Base() const {
    // The integer division rounds down to the first layer of the group: 37 / 16 * 16 = 32.
    return GroupMode ? 0 : Index / 16 * 16;
}

int TLayarForm::Divisor() const {
    return GroupMode ? 16 : 1;
}

bool TLayarForm::StoreLayarName(int layer, const std::string& text) {
    return StoreSlot(Canvas->Layers().LayerNames[size_t(layer)], text);
}

bool TLayarForm::StoreGroupName(int group, const std::string& text) {
    return StoreSlot(Canvas->Layers().GroupNames[size_t(group)], text);
}

std::string TLayarForm::GetLayarName(int layer) const {
    return SlotText(Canvas->Layers().LayerNames[size_t(layer)]);
}

std::string TLayarForm::GetGroupName(int group) const {
    return SlotText(Canvas->Layers().GroupNames[size_t(group)]);
}

void TLayarForm::FillPreviews() {
    const int b = Base();
    for (int k = 0; k < kPreviewCount; ++k)
        NameEdits[size_t(k)]->setText(
            Cp932ToQString(GroupMode ? GetGroupName(k) : GetLayarName(b + k)));
    if (!GroupMode)
        setWindowTitle(QStringLiteral("グループ ") + QString::number(Index / 16) +
                       QStringLiteral(" 内のレイヤ一覧表示"));
    // The same base and divisor that chose the names choose the shapes, so a name and its preview
    // belong together.
    CopyShapes(*Canvas, *Grid, b, Divisor());
}

// For a grid 605 wide, w is 150, a is 15 and h is 107 + 15 = 122, which makes the grid 492 high
// and puts cell 5 at (150, 123). The inner rectangle starts at y 15, just under the 14 high name
// field. The grid's width is not changed, so a repeated call gives the same layout.
void TLayarForm::LayOut() {
    const int width = Grid->width();
    if (width > 0) {
        const int w = width / 4 - 1;
        const int a = kNameHeight + 1;
        const int h = int(w * 0.7142857142857143) + a;
        Grid->resize(width, 4 * h + 4);
        for (int k = 0; k < kPreviewCount; ++k)
            Grid->Place(k, QRect((k % 4) * w, (k / 4) * (h + 1), w, h),
                        QRect(1, 15, width / 4 - 3, h - a));
    }
    if (!Canvas) return;
    // The drawing's vertical span from its left edge, whole: lowered, its top was cut off.
    const TViewState& view = Canvas->View();
    Grid->SetViewWindows(view.Wx1, view.Wy1, view.Wx2, view.Wy2);
}

void TLayarForm::showEvent(QShowEvent* event) {
    TModalDialog::showEvent(event);
    // The filling is done once per form: a second run on a later show would put the drawing's
    // names over the ones the user has edited.
    if (shown_ || !Canvas) return;
    shown_ = true;
    // The canvases are emptied before the shapes are copied in, and the redraw comes last, when
    // shapes, palette and view windows are all set.
    for (int k = 0; k < kPreviewCount; ++k)
        Grid->Canvas(k).NewDocument();
    Grid->TakePalette(*Canvas);
    FillPreviews();
    LayOut();
    Grid->RedrawAll();
}

QWidget* TLayarForm::FieldFocusedFirst() {
    // In layer mode index 37 gives field 5, its place within the group; in group mode the index is
    // the group number itself.
    return NameEdits[size_t(Index) % NameEdits.size()];
}

void TLayarForm::done(int result) {
    // Read for every result, as the caller looks at Names after the dialog has closed; after a
    // cancel it simply does not use them.
    for (int k = 0; k < kPreviewCount; ++k)
        Names[size_t(k)] = QStringToCp932(NameEdits[size_t(k)]->text());
    TModalDialog::done(result);
}

bool ShowLayarForm(TScaleCanvas& canvas, int index, bool groupMode) {
    TLayarForm form(index, &canvas, groupMode ? 1 : 0);
    if (form.ShowModal() != mrYes) return false;
    bool changed = false;
    // The same first layer as Base gives, which is private to the form.
    const int b = groupMode ? 0 : index / 16 * 16;
    // The |= makes each of the sixteen calls run. With a short-circuiting || the names after the
    // first changed one would not be stored.
    for (int k = 0; k < kPreviewCount; ++k)
        changed |= groupMode ? form.StoreGroupName(k, form.Names[size_t(k)])
                             : form.StoreLayarName(b + k, form.Names[size_t(k)]);
    // A renamed layer or group is a change of the drawing.
    if (changed) canvas.Modified = true;
    return true;
}
