// The frame's tool-state controls that carry no action of their own: the range filter button
// AreaToolButton with its menu AreaSelectMenu, the arrow style Label1 of the line command, the
// rotation by 90 degrees SetRotate90Button, the anchor menu PopupMenu2 of SetMojiBasePosButton
// and the division-angle menu PopupMenu1 of SearchButton2. Each reaches its handler of the tool
// toggles through the command logic; the command logic's control states show on them.
#include "dialogs/controls/FloatLabel.h"
#include "document/ToolState.h"
#include "frame/CommandBinding.h"
#include "frame/Main.h"
#include "frame/ToolToggles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The anchors in the order of PopupMenu2's items; each item carries its value in its tag.
constexpr int kBasePosMenuOrder[] = {0, 1, 2, 7, 8, 3, 6, 5, 4};
// The item captions by anchor value.
const char* const kBasePosMenuCaptions[] = {
    "┌　左上", "├　左中", "└　左下", "┴　中下", "┘　右下",
    "┤　右中", "┐　右上", "┬　中上", "┼　中中",
};

// The steps of the circle-division search points in PopupMenu1.
constexpr int kDivisionAngles[] = {15, 30, 45, 60, 90};

// Tool buttons of the actions that the tool state names by the button.
struct TNamedButton {
    const char* Action;
    const char* Button;
};
const TNamedButton kNamedButtons[] = {
    {"GetPointAction1", "SearchButton1"},        {"GetPointAction2", "SearchButton2"},
    {"GetPointAction3", "SearchButton3"},        {"GetPointAction4", "SearchButton4"},
    {"GetPointAction5", "SearchButton5"},        {"ToolSetBasePosAction", "SetMojiBasePosButton"},
    {"ProcessTextBoldAction", "MojiBoldButton"}, {"ProcessTextItalicAction", "MojiItalicButton"},
    {"ProcessTextUnderAction", "ToolButton33"},
};

QToolButton* ButtonOf(QToolBar* bar, QAction* action) {
    return bar && action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

} // namespace

QObject* TKsMainForm::FindControl(std::string_view name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void TKsMainForm::BuildToolControls() {
    // A click runs its handler in the command logic, which then shows the new state.
    const auto run = [this](std::function<void(TFrameContext&)> work) {
        return [this, work] {
            if (Commands) Commands->Run(work);
        };
    };
    const auto add = [this](QObject* control, const char* name) {
        control->setObjectName(name);
        controls_.emplace(name, control);
    };

    // The tool buttons that carry an action go by the button's name too.
    for (const TToolToggleControl& toggle : ToolToggleControls())
        for (const auto& [barName, bar] : toolBars_)
            if (QToolButton* button = ButtonOf(bar, ActionNamed(toggle.Action)))
                add(button, toggle.Button);
    for (const TNamedButton& named : kNamedButtons)
        for (const auto& [barName, bar] : toolBars_)
            if (QToolButton* button = ButtonOf(bar, ActionNamed(named.Action)))
                add(button, named.Button);

    // The command label shows the running command's caption.
    controls_.emplace("NowCommandText", NowCommandText);

    QToolBar* lineBar = ToolBar("ToolBar11");
    QToolBar* functionBar = ToolBar("ToolBar1");

    // The arrow style of the line command, after the line sample: a click steps it.
    auto* label1 = new QToolButton(lineBar);
    add(label1, "Label1");
    label1->setAutoRaise(true);
    label1->setText(ArrowStyleText(0));
    label1->setToolTip(QStringLiteral("線端の矢印（<L>切り替え：線・＜・＞・<－>）"));
    QObject::connect(label1, &QToolButton::clicked, this, run(Label1Click));
    lineBar->insertWidget(FindAction(Control::ESCAction), label1);

    // The range filter: a button showing the chosen filter, its radio items in a menu.
    auto* areaButton = new QToolButton(lineBar);
    add(areaButton, "AreaToolButton");
    areaButton->setPopupMode(QToolButton::InstantPopup);
    areaButton->setText(RangeFilterButtonCaption(0));
    areaButton->setToolTip(QStringLiteral("範囲選択の対象"));
    auto* areaMenu = new QMenu(areaButton);
    add(areaMenu, "AreaSelectMenu");
    auto* areaGroup = new QActionGroup(areaMenu);
    for (int item = 0; item < kRangeFilterCount; ++item) {
        QAction* filter = areaMenu->addAction(RangeFilterCaption(item));
        add(filter, qPrintable(QString("Area%1").arg(item)));
        filter->setCheckable(true);
        filter->setChecked(item == 0);
        areaGroup->addAction(filter);
        QObject::connect(filter, &QAction::triggered, this,
                         run([item](TFrameContext& f) { Area0Click(f, item); }));
    }
    areaButton->setMenu(areaMenu);
    // Just before the line sample: the filters choose by colour, line type and kind.
    QAction* sample = nullptr;
    for (QAction* item : lineBar->actions())
        if (lineBar->widgetForAction(item) == LineStyleButton) sample = item;
    lineBar->insertWidget(sample, areaButton);

    // The rotation by 90 degrees, beside the rotation.
    auto* rotate90 = new QToolButton(functionBar);
    add(rotate90, "SetRotate90Button");
    rotate90->setText(QStringLiteral("90°"));
    rotate90->setToolTip(QStringLiteral("90°回転（回転角を90°ずつ送る）"));
    QObject::connect(rotate90, &QToolButton::clicked, this, run(SetRotate90ButtonClick));
    functionBar->insertWidget(FindAction(Control::ToolSetXYAction), rotate90);

    // The anchor's drop-down: its nine anchors, the one in use checked. The band is taken off
    // while the menu shows and put back when it goes, before a chosen item's handler moves it.
    if (auto* anchor = qobject_cast<QToolButton*>(FindControl("SetMojiBasePosButton"))) {
        auto* popup = new QMenu(anchor);
        add(popup, "PopupMenu2");
        auto* group = new QActionGroup(popup);
        bool first = true;
        for (int value : kBasePosMenuOrder) {
            QAction* item = popup->addAction(QString::fromUtf8(kBasePosMenuCaptions[value]));
            add(item, first ? "BasePosMenu" : qPrintable(QString("BasePosMenu%1").arg(value)));
            first = false;
            item->setData(value);
            item->setCheckable(true);
            group->addAction(item);
            QObject::connect(item, &QAction::triggered, this,
                             run([value](TFrameContext& f) { BasePosMenuClick(f, value); }));
        }
        QObject::connect(popup, &QMenu::aboutToShow, this, run(HideShape));
        QObject::connect(popup, &QMenu::aboutToHide, this, run(HideShape));
        anchor->setMenu(popup);
        anchor->setPopupMode(QToolButton::MenuButtonPopup);
        anchor->setToolTip(QStringLiteral("基準点"));
    }

    // The division angle of the circle-division search points: the pop-up of its snap button,
    // by its arrow or a right click. The item of the angle in use carries the check.
    if (auto* division = qobject_cast<QToolButton*>(FindControl("SearchButton2"))) {
        auto* popup = new QMenu(division);
        add(popup, "PopupMenu1");
        auto* group = new QActionGroup(popup);
        for (int angle : kDivisionAngles) {
            QAction* item = popup->addAction(QStringLiteral("%1°").arg(angle));
            add(item, qPrintable(QString("SeachPointSelectMenu%1").arg(angle)));
            item->setCheckable(true);
            group->addAction(item);
            QObject::connect(item, &QAction::triggered, this, run([angle](TFrameContext& f) {
                                 SeachPointSelectMenuClick(f, float(angle));
                             }));
        }
        division->setMenu(popup);
        division->setPopupMode(QToolButton::MenuButtonPopup);
        division->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(division, &QWidget::customContextMenuRequested, this,
                         [division, popup](const QPoint& at) {
                             if (division->isEnabled()) popup->popup(division->mapToGlobal(at));
                         });
    }
}

bool TKsMainForm::EscClosesPopup(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    // A bar's overflow (») opens inside the frame, not as a window of its own: without this the
    // key would reach the back-step.
    for (const auto& [barName, bar] : toolBars_)
        for (auto* overflow : bar->findChildren<QToolButton*>(
                 QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
            if (overflow->isVisible() && overflow->isChecked()) {
                overflow->click(); // folds the bar back
                event->accept();
                return true;
            }
    // Menus close themselves on Esc and keep the key from the frame's actions; any other pop-up
    // is closed here.
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || qobject_cast<QMenu*>(popup)) return false;
    popup->close();
    event->accept();
    return true;
}
