// The frame's settings in the settings file (edit options, the work folder, the bars shown, the
// places of the three command bars) and the order of the top bars in "BarPos.ini". The tool
// panels of the design are the left and right tool-bar areas; a command bar docks only there,
// or floats in a frameless tool window, which has no close box.
#include "frame/Main.h"
#include "platform/IniFile.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

// The command bars and the panel each docks in when the settings hold nothing.
struct TCommandBarRow {
    const char* Name;
    const char* CheckAction;
    int DefaultPlace; // 1 left, 2 right
};
constexpr TCommandBarRow kCommandBars[] = {
    {"SubCommandToolBar", "SubCommandToolBarAction", 2},
    {"CommandToolBar1", "CommandToolBar1Action", 1},
    {"CommandToolBar2", "CommandToolBar2Action", 1},
};

// The six bands of the top row in their design order; a band's ID is its index here. The text
// style bars "ToolBar12" and "ToolBar2" are not built: their IDs keep their places, so that a
// band file names every band as it always did.
constexpr const char* kTopBands[] = {"ToolBar0",  "ToolBar12", "ToolBar2",
                                     "ToolBar11", "ToolBar1",  "CommandPanel"};
// The width the band file gives a band it stores without a bar.
constexpr int kDefaultBandWidth = 200;
constexpr int kTopBandCount = int(std::size(kTopBands));
constexpr char kBarPosFileName[] = "BarPos.ini";
constexpr char kFunctionBar[] = "ToolBar1";
// Between two bars of a row: the handle and the layout's spacing.
constexpr int kTopBarSpacing = 6;

std::string BarSection(const QToolBar& bar) {
    return "ToolBar\\" + bar.objectName().toStdString();
}

void SetChecked(const TKsMainForm& frame, const char* action, bool checked) {
    if (QAction* a = frame.ActionNamed(action)) a->setChecked(checked);
}

bool IsChecked(const TKsMainForm& frame, const char* action) {
    const QAction* a = frame.ActionNamed(action);
    return a && a->isChecked();
}

// A bar that floats is a frameless tool window of its own, as Qt floats a dragged-out bar.
void FloatBar(QToolBar& bar, int left, int top) {
    const QSize size = bar.sizeHint();
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar.setGeometry(left, top, size.width(), size.height());
}

// A bar that was short of room for a moment (buttons shown before its row was fitted again) keeps
// its » button once every button has its place again, drawn over the last ones: it goes then.
void HideIdleExtension(QToolBar& bar) {
    auto* extension = bar.findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"),
                                              Qt::FindDirectChildrenOnly);
    if (!extension || !extension->isVisible()) return;
    for (QAction* action : bar.actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QWidget* button = bar.widgetForAction(action);
        if (!button || button->isHidden() || !bar.rect().contains(button->geometry())) return;
    }
    // Qt leaves the button on screen while flagged hidden, and hide() takes such a button as
    // hidden already: the flag goes first.
    extension->setAttribute(Qt::WA_WState_Hidden, false);
    extension->hide();
}

} // namespace

void TKsMainForm::LoadEditSettings() {
    const TIniFile ini(SettingsFilePath());
    CopyStyle = ini.ReadBool("Edit", "CopyStyle", false);
    CopyJoinString = ini.ReadString("Edit", "CopyJoinString", "");
}

void TKsMainForm::LoadFrameSettings() {
    LoadEditSettings();
    const TIniFile ini(SettingsFilePath());
    // No folder used yet: the dialogs start in the home folder (Files.UserFolder).
    Files.WorkFolder = ini.ReadString("File", "WorkDataIn", "");

    ToolPanelsShown = ini.ReadInteger("Panel", "ToolPanel", 1) != 0;
    SetChecked(*this, "ShowToolBarAction", ToolPanelsShown);
    const bool functionBar = ini.ReadInteger("Panel", "FunctionBar", 1) != 0;
    if (QToolBar* bar = ToolBar(kFunctionBar)) bar->setVisible(functionBar);
    SetChecked(*this, "ShowFunctionBarAction", functionBar);
    const bool status = ini.ReadInteger("Panel", "StatusBar", 1) != 0;
    statusBar()->setVisible(status);
    SetChecked(*this, "ShowStatusBarAction", status);
    SetChecked(*this, "FastScreenAction", ini.ReadInteger("Panel", "UseTexOnMemory", 0) != 0);
    MDIBand = ini.ReadBool("Panel", "MDIBand", false);

    for (const TCommandBarRow& row : kCommandBars)
        if (QToolBar* bar = ToolBar(row.Name)) LoadToolBar(bar, row.DefaultPlace);
    ApplyToolBarVisibility();
}

void TKsMainForm::LoadToolBar(QToolBar* bar, int place) {
    const TIniFile ini(SettingsFilePath());
    const std::string section = BarSection(*bar);
    const bool docking1 = ini.ReadBool(section, "Docking1", place == 1);
    const bool docking2 = ini.ReadBool(section, "Docking2", place == 2);
    const int top = ini.ReadInteger(section, "Top", bar->y());
    const int left = ini.ReadInteger(section, "Left", bar->x());
    // The left panel aligned right ([Panel] Tool) puts its bars on the right.
    ToolPanel1Right = ini.ReadInteger("Panel", "Tool", 0) != 0;
    if (docking1 || docking2) {
        if (bar->isWindow()) bar->setWindowFlags(Qt::Widget);
        const bool right = docking1 ? ToolPanel1Right : true;
        DockInColumn(*bar, right ? Qt::RightToolBarArea : Qt::LeftToolBarArea);
    } else {
        FloatBar(*bar, left, top);
    }
    barVisible_[bar->objectName().toStdString()] = ini.ReadBool(section, "Visible", true);
}

void TKsMainForm::DockInColumn(QToolBar& bar, Qt::ToolBarArea area) {
    // A tool panel docks its bars in columns side by side, each as high as the panel: two bars
    // one above the other would leave the commands at the foot of the lower one off the screen.
    const bool hidden = bar.isHidden();
    removeToolBar(&bar);
    const QList<QToolBar*> bars = findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    if (std::any_of(bars.begin(), bars.end(), [&](QToolBar* other) {
            return other != &bar && !other->isWindow() && toolBarArea(other) == area;
        }))
        addToolBarBreak(area);
    addToolBar(area, &bar);
    bar.setHidden(hidden);
}

void TKsMainForm::FitTopBars() {
    // The top bars row by row, each row left to right, as they stand at the frame's width now.
    layout()->activate();
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (!bar->isWindow() && !bar->isHidden() && toolBarArea(bar) == Qt::TopToolBarArea)
            bars.push_back(bar);
    std::sort(bars.begin(), bars.end(), [](const QToolBar* a, const QToolBar* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    // A bar that would not have the room for all its buttons beside the bars before it on its
    // row starts a row of its own, and the rest of its row follows it there.
    const int room = width();
    int used = 0;
    bool moved = false;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i > 0 && bars[i]->y() != bars[i - 1]->y()) used = 0;
        const int need = bars[i]->sizeHint().width() + kTopBarSpacing;
        if (used > 0 && used + need > room) {
            insertToolBarBreak(bars[i]);
            used = 0;
            moved = true;
        }
        used += need;
    }
    if (moved) layout()->activate();
    for (QToolBar* bar : bars)
        HideIdleExtension(*bar);
}

void TKsMainForm::SaveFrameSettings() {
    TIniFile ini(SettingsFilePath());
    ini.WriteString("File", "WorkDataIn", Files.WorkFolder);
    // The side of the left tool panel, as it was loaded: nothing here moves it.
    ini.WriteInteger("Panel", "Tool", ToolPanel1Right ? 1 : 0);
    ini.WriteInteger("Panel", "ToolPanel", ToolPanelsShown ? 1 : 0);
    const QToolBar* function = ToolBar(kFunctionBar);
    ini.WriteInteger("Panel", "FunctionBar", function && !function->isHidden() ? 1 : 0);
    ini.WriteInteger("Panel", "StatusBar", statusBar()->isHidden() ? 0 : 1);
    ini.WriteInteger("Panel", "UseTexOnMemory", IsChecked(*this, "FastScreenAction") ? 1 : 0);
    ini.WriteBool("Panel", "MDIBand", MDIBand);
    ini.WriteBool("Edit", "CopyStyle", CopyStyle);
    for (const TCommandBarRow& row : kCommandBars)
        if (QToolBar* bar = ToolBar(row.Name)) SaveToolBar(bar);
}

void TKsMainForm::SaveToolBar(QToolBar* bar) {
    TIniFile ini(SettingsFilePath());
    const std::string section = BarSection(*bar);
    const bool floating = bar->isWindow();
    const Qt::ToolBarArea area = toolBarArea(bar);
    ini.WriteBool(section, "Docking1", !floating && area == Qt::LeftToolBarArea);
    ini.WriteBool(section, "Docking2", !floating && area != Qt::LeftToolBarArea);
    // Docked: the place in the frame; floating: the window's place on the screen.
    ini.WriteInteger(section, "Top", bar->y());
    ini.WriteInteger(section, "Left", bar->x());
    const auto shown = barVisible_.find(bar->objectName().toStdString());
    ini.WriteBool(section, "Visible", shown == barVisible_.end() || shown->second);
}

void TKsMainForm::ApplyToolBarVisibility() {
    for (const TCommandBarRow& row : kCommandBars) {
        QToolBar* bar = ToolBar(row.Name);
        if (!bar) continue;
        const auto shown = barVisible_.find(row.Name);
        const bool own = shown == barVisible_.end() || shown->second;
        // A floating bar is in no panel: hiding the panels leaves it.
        bar->setVisible(own && (bar->isWindow() || ToolPanelsShown));
    }
    UpdateToolBarChecks();
}

void TKsMainForm::UpdateToolBarChecks() {
    for (const TCommandBarRow& row : kCommandBars)
        if (const QToolBar* bar = ToolBar(row.Name))
            SetChecked(*this, row.CheckAction, !bar->isHidden());
}

void TKsMainForm::ShowToolBarActionExecute() {
    ToolPanelsShown = IsChecked(*this, "ShowToolBarAction");
    ApplyToolBarVisibility();
    SaveFrameSettings();
}

void TKsMainForm::ShowFunctionBarActionExecute() {
    if (QToolBar* bar = ToolBar(kFunctionBar))
        bar->setVisible(IsChecked(*this, "ShowFunctionBarAction"));
    SaveFrameSettings();
}

void TKsMainForm::ShowStatusBarActionExecute() {
    statusBar()->setVisible(IsChecked(*this, "ShowStatusBarAction"));
    SaveFrameSettings();
}

void TKsMainForm::ToolBarCheckExecute(const char* bar) {
    for (const TCommandBarRow& row : kCommandBars)
        if (std::string_view(row.Name) == bar) {
            // The action checked itself already: the bar follows its new check.
            barVisible_[row.Name] = IsChecked(*this, row.CheckAction);
            ApplyToolBarVisibility();
        }
}

// --- The top bars: "BarPos.ini" ----------------------------------------------------------------

void TKsMainForm::SaveToBarPosActionExecute() {
    struct TBand {
        int Id;
        QToolBar* Bar;
    };
    std::vector<TBand> bands;
    for (int id = 0; id < kTopBandCount; ++id)
        bands.push_back({id, ToolBar(kTopBands[id])});
    // The order on screen: row by row, left to right; the bands without a bar last.
    std::stable_sort(bands.begin(), bands.end(), [](const TBand& a, const TBand& b) {
        if (!a.Bar || !b.Bar) return a.Bar && !b.Bar;
        return a.Bar->y() != b.Bar->y() ? a.Bar->y() < b.Bar->y() : a.Bar->x() < b.Bar->x();
    });
    TIniFile ini(ProgramFolder() + kBarPosFileName);
    for (size_t i = 0; i < bands.size(); ++i) {
        const std::string band = "Band" + std::to_string(i);
        const QToolBar* bar = bands[i].Bar;
        const bool rowStart = bar && (i == 0 || bar->y() != bands[i - 1].Bar->y());
        ini.WriteInteger("TopPanel", band + "ID", bands[i].Id);
        ini.WriteInteger("TopPanel", band + "Width", bar ? bar->width() : kDefaultBandWidth);
        ini.WriteBool("TopPanel", band + "Break", rowStart);
    }
}

void TKsMainForm::LoadFromBarPosActionExecute() {
    const std::string file = ProgramFolder() + kBarPosFileName;
    // Without the file the design order stays.
    if (!FileExists(file)) return;
    const TIniFile ini(file);
    std::vector<std::pair<QToolBar*, bool>> order;
    std::vector<bool> placed(kTopBandCount, false);
    for (int i = 0; i < kTopBandCount; ++i) {
        const std::string band = "Band" + std::to_string(i);
        const int id = ini.ReadInteger("TopPanel", band + "ID", i);
        // An ID the frame does not have, or one already placed, is skipped.
        if (id < 0 || id >= kTopBandCount || placed[size_t(id)]) continue;
        QToolBar* bar = ToolBar(kTopBands[id]);
        if (!bar) continue;
        placed[size_t(id)] = true;
        order.emplace_back(bar, ini.ReadBool("TopPanel", band + "Break", true));
    }
    for (int id = 0; id < kTopBandCount; ++id)
        if (QToolBar* bar = ToolBar(kTopBands[id]); bar && !placed[size_t(id)])
            order.emplace_back(bar, false);
    // Every bar is taken out and put back in the stored order, a row break where one was.
    for (auto& [bar, rowStart] : order)
        if (toolBarBreak(bar)) removeToolBarBreak(bar);
    for (size_t i = 0; i < order.size(); ++i) {
        QToolBar* bar = order[i].first;
        const bool hidden = bar->isHidden();
        if (i > 0 && order[i].second) addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setHidden(hidden);
    }
}

void TKsMainForm::BindSettingsCommands() {
    for (const TCommandBarRow& row : kCommandBars)
        if (QToolBar* bar = ToolBar(row.Name))
            bar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    for (const char* name : kTopBands)
        if (QToolBar* bar = ToolBar(name)) bar->setAllowedAreas(Qt::TopToolBarArea);
    SetActionHandler("ShowToolBarAction", [this] { ShowToolBarActionExecute(); });
    SetActionHandler("ShowFunctionBarAction", [this] { ShowFunctionBarActionExecute(); });
    SetActionHandler("ShowStatusBarAction", [this] { ShowStatusBarActionExecute(); });
    for (const TCommandBarRow& row : kCommandBars) {
        const char* name = row.Name;
        SetActionHandler(row.CheckAction, [this, name] { ToolBarCheckExecute(name); });
        ActionNamed(row.CheckAction)->setEnabled(true);
    }
    SetActionHandler("SaveToBarPosAction", [this] { SaveToBarPosActionExecute(); });
    SetActionHandler("LoadFromBarPosAction", [this] { LoadFromBarPosActionExecute(); });
    for (const char* name : {"SaveToBarPosAction", "LoadFromBarPosAction"})
        ActionNamed(name)->setEnabled(true);
    // The checks follow the bars whenever the window menu opens.
    if (auto* window = menuBar()->findChild<QMenu*>("Window1"))
        QObject::connect(window, &QMenu::aboutToShow, this, [this] { UpdateToolBarChecks(); });
    UpdateToolBarChecks();
}
