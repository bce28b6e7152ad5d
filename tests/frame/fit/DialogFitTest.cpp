// Every dialog of the program on the screen of the X server the test runs on (the test is run at
// 800 x 600, 1280 x 800 and 1920 x 1200): each of the shared list (support/EveryDialog) is opened
// as the program opens it and, once shown, must lie inside the screen with every child inside it
// (OK and Cancel of every tab too), every label and button caption whole and every list column as
// wide as what it shows. The dialogs the frame places itself are opened from the maximised frame
// by their keys, and leave the frame's layout as it was while they are open. A picture of each
// goes to the artifacts folder.
#include "document/ChildWin.h"
#include "frame/CommandBinding.h"
#include "frame/Main.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/QtTranslations.h"
#include "support/EveryDialog.h"
#include "support/WidgetFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The window icon and the buttons beside a caption in a title bar, at the least.
constexpr int kTitleBarExtras = 60;

QString ScreenTag() {
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Scrolled content may reach past its view; only what the dialog lays out itself counts.
bool Scrolled(const QWidget& widget, const QWidget& dialog) {
    for (const QWidget* w = widget.parentWidget(); w && w != &dialog; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
    return false;
}

QString CaptionOf(const QAbstractButton& button) {
    QString text = button.text();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove('&');
    return text;
}

// What is wrong with the shown dialog, one line a fault.
std::vector<std::string> FitFaults(QWidget& dialog) {
    std::vector<std::string> faults;
    const auto fault = [&](const QWidget& w, const QString& what) {
        faults.push_back(
            (w.metaObject()->className() + QStringLiteral(" \"") + w.objectName() + "\": " + what)
                .toStdString());
    };
    const QRect screen = dialog.screen()->availableGeometry();
    if (!screen.contains(dialog.frameGeometry()))
        fault(dialog, QStringLiteral("%1,%2 %3x%4 beyond the screen")
                          .arg(dialog.frameGeometry().x())
                          .arg(dialog.frameGeometry().y())
                          .arg(dialog.frameGeometry().width())
                          .arg(dialog.frameGeometry().height()));
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&dialog) || Scrolled(*w, dialog)) continue;
        const QRect box(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        if (!dialog.rect().contains(box))
            fault(*w, QStringLiteral("%1,%2 %3x%4 outside the dialog")
                          .arg(box.x())
                          .arg(box.y())
                          .arg(box.width())
                          .arg(box.height()));
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->text().isEmpty() && label->pixmap().isNull() && !ShowsWhole(*label))
            fault(*w, "cut text \"" + label->text() + "\"");
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            const int need = button->fontMetrics().horizontalAdvance(CaptionOf(*button)) + 4;
            if (need > button->width() && button->icon().isNull())
                fault(*w, "cut caption \"" + button->text() + "\"");
        }
        // A column that stretches takes what is left; the others must show what they hold.
        if (auto* tree = qobject_cast<QTreeView*>(w); tree && !tree->isHeaderHidden()) {
            const QAbstractItemView& view = *tree;
            for (int c = 0; c < tree->header()->count(); ++c)
                if (!tree->isColumnHidden(c) && tree->header()->sectionSize(c) > 0 &&
                    tree->header()->sectionResizeMode(c) != QHeaderView::Stretch &&
                    !(tree->header()->stretchLastSection() && c == tree->header()->count() - 1) &&
                    view.sizeHintForColumn(c) > tree->header()->sectionSize(c))
                    fault(*w, QStringLiteral("column %1 cut: %2 of %3")
                                  .arg(c)
                                  .arg(tree->header()->sectionSize(c))
                                  .arg(view.sizeHintForColumn(c)));
        }
        // Icons in a grid: an item taller or wider than its cell is cut.
        if (auto* list = qobject_cast<QListView*>(w);
            list && list->viewMode() == QListView::IconMode && list->gridSize().isValid())
            for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
                const QSize item = list->sizeHintForIndex(list->model()->index(r, 0));
                if (item.height() > list->gridSize().height() ||
                    item.width() > list->gridSize().width())
                    fault(*w, QStringLiteral("item %1 of %2x%3 in a grid of %4x%5")
                                  .arg(r)
                                  .arg(item.width())
                                  .arg(item.height())
                                  .arg(list->gridSize().width())
                                  .arg(list->gridSize().height()));
            }
    }
    // A title bar shows the caption beside the window's icon and buttons.
    if (dialog.windowFlags() & Qt::FramelessWindowHint) return faults;
    const QString caption = dialog.windowTitle().isEmpty()
                                ? QGuiApplication::applicationDisplayName()
                                : dialog.windowTitle();
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    if (QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarExtras > dialog.width())
        fault(dialog, QStringLiteral("%1 wide, too narrow for the caption").arg(dialog.width()));
    return faults;
}

// Checks every dialog window that shows, keeps its picture and closes it.
class TDialogCatcher : public TShownDialogWatch {
  public:
    explicit TDialogCatcher(QString name)
        : TShownDialogWatch(/*nestedToo=*/false), name_(std::move(name)) {}

    std::vector<std::string> Faults;
    int Seen = 0;
    // Looked at while the dialog is open, after its own checks; adds its faults.
    std::function<void(std::vector<std::string>& faults)> WhileOpen;

  protected:
    void Inspect(QDialog& dialog) override {
        QTest::qWait(300); // laid out, its pictures made and painted
        const QString folder = QStringLiteral(KS_ARTIFACTS_DIR) + "/dialogs-" + ScreenTag();
        QDir().mkpath(folder);
        const QString file = QStringLiteral("%1/%2%3.png")
                                 .arg(folder, name_, Seen ? QString::number(Seen + 1) : QString());
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        for (std::string& fault : FitFaults(dialog))
            Faults.push_back(dialog.windowTitle().toStdString() + ": " + fault);
        if (WhileOpen) WhileOpen(Faults);
        ++Seen;
        dialog.reject();
    }

  private:
    QString name_;
};

class DialogFitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InstallFontSubstitutions();
        japanese = InstallQtJapanese();
    }
    static void TearDownTestSuite() { japanese.reset(); }
    static inline std::unique_ptr<QTranslator> japanese;
};

TEST_F(DialogFitTest, EveryDialogFitsTheScreenAndShowsItsChildrenWhole) {
    TEveryDialog world;
    ASSERT_TRUE(world.Ready());
    for (const TDialogOpener& opener : world.Openers()) {
        TDialogCatcher catcher(QString::fromLatin1(opener.name));
        opener.open();
        EXPECT_GE(catcher.Seen, 1) << opener.name << ": no dialog showed";
        for (const std::string& fault : catcher.Faults)
            ADD_FAILURE() << opener.name << ": " << fault;
    }
}

// Where the frame shows the drawings: each document window and its drawing on the screen, and
// the heights of the prompt's bar and line.
struct TFrameLayout {
    std::vector<QRect> Windows, Drawings;
    int PromptBar = 0, Prompt = 0;
    bool operator==(const TFrameLayout&) const = default;
};

TFrameLayout LayoutOf(const TKsMainForm& frame) {
    TFrameLayout layout;
    for (const TMDIChild* document : frame.Documents()) {
        layout.Windows.emplace_back(document->mapToGlobal(QPoint(0, 0)), document->size());
        const QWidget& drawing = *document->Surface();
        layout.Drawings.emplace_back(drawing.mapToGlobal(QPoint(0, 0)), drawing.size());
    }
    layout.PromptBar = frame.ToolBar("CommandPanel")->height();
    layout.Prompt = frame.MessageLabel->height();
    return layout;
}

std::string LayoutText(const TFrameLayout& layout) {
    QString text;
    for (size_t i = 0; i < layout.Windows.size(); ++i) {
        const QRect& w = layout.Windows[i];
        const QRect& d = layout.Drawings[i];
        text += QStringLiteral("window %1,%2 %3x%4 drawing %5,%6 %7x%8; ")
                    .arg(w.x())
                    .arg(w.y())
                    .arg(w.width())
                    .arg(w.height())
                    .arg(d.x())
                    .arg(d.y())
                    .arg(d.width())
                    .arg(d.height());
    }
    text += QStringLiteral("prompt bar %1, prompt %2").arg(layout.PromptBar).arg(layout.Prompt);
    return text.toStdString();
}

// The dialogs the frame opens itself, over the frame as the program shows it maximised, opened
// as the user opens them: each inside the screen, and the frame's layout (its drawings, its
// prompt line) the same while the dialog is open as before.
TEST_F(DialogFitTest, DialogsOpenedFromTheMaximisedFrame) {
    TIniFile(SettingsFilePath()).WriteInteger("Form", "WindowState", 2);
    TKsMainForm frame;
    frame.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.FirstIdle();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::qWait(200);
    const TFrameLayout before = LayoutOf(frame);
    const auto unchanged = [&](std::vector<std::string>& faults) {
        if (const TFrameLayout open = LayoutOf(frame); !(open == before))
            faults.push_back("the frame's layout changed from " + LayoutText(before) + " to " +
                             LayoutText(open));
    };
    {
        // 設定 > 文字 by its key, below its button on the line-style bar.
        TDialogCatcher catcher(QStringLiteral("text-kinds-from-the-frame"));
        catcher.WhileOpen = unchanged;
        QTest::keyClick(frame.ActiveDocument()->Surface(), Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(catcher.Seen, 1) << "Ctrl+3 opened no dialog";
        for (const std::string& fault : catcher.Faults)
            ADD_FAILURE() << "text kinds: " << fault;
    }
    // The brush dialog (Ctrl+4) on each page, beside the frame's command bar.
    for (const char* page : {"ComPBMPPButton", "ComPBMPPButton2", ""}) {
        frame.Commands->Controls.SetDown(TControlName("ComPBMPPButton"), false);
        frame.Commands->Controls.SetDown(TControlName("ComPBMPPButton2"), false);
        if (*page) frame.Commands->Controls.SetDown(TControlName(page), true);
        TDialogCatcher catcher(QStringLiteral("brush-%1").arg(*page ? page : "colours"));
        catcher.WhileOpen = unchanged;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(frame.ActiveDocument()->Surface(), Qt::Key_4, Qt::ControlModifier);
        EXPECT_EQ(catcher.Seen, 1) << page;
        for (const std::string& fault : catcher.Faults)
            ADD_FAILURE() << "brush " << page << ": " << fault;
    }
    {
        // ファイル > プリンタの設定: the toolkit's print dialog, its options shown by their
        // button; the page range's labels ("先頭のページ", "末尾のページ") need the window wider.
        TDialogCatcher catcher(QStringLiteral("print-dialog-from-the-frame"));
        catcher.WhileOpen = [](std::vector<std::string>& faults) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QAbstractButton* options = nullptr;
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text().endsWith(QStringLiteral(">>"))) options = button;
            ASSERT_NE(options, nullptr) << "no button shows the options";
            options->click();
            // Laid out, every caption has the width it asks for: a radio button's takes its
            // indicator too, which the general check leaves aside.
            const auto allFaults = [dialog] {
                std::vector<std::string> found = FitFaults(*dialog);
                for (QWidget* w : dialog->findChildren<QWidget*>()) {
                    auto* button = qobject_cast<QAbstractButton*>(w);
                    auto* label = qobject_cast<QLabel*>(w);
                    const bool captioned = (button && !button->text().isEmpty()) ||
                                           (label && !label->text().isEmpty());
                    if (captioned && w->isVisibleTo(dialog) && w->width() < w->sizeHint().width())
                        found.push_back(w->objectName().toStdString() +
                                        QStringLiteral(": %1 of %2 wide")
                                            .arg(w->width())
                                            .arg(w->sizeHint().width())
                                            .toStdString());
                }
                return found;
            };
            const bool whole = QTest::qWaitFor([&allFaults] { return allFaults().empty(); });
            dialog->repaint();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(KS_ARTIFACTS_DIR) +
                                                                 "/dialogs-" + ScreenTag() +
                                                                 "/print-dialog-options.png");
            if (!whole)
                for (std::string& fault : allFaults())
                    faults.push_back("options shown: " + fault);
        };
        frame.FindAction(Control::FilePrinterSetUpAction)->trigger();
        EXPECT_EQ(catcher.Seen, 1) << "プリンタの設定 opened no dialog";
        for (const std::string& fault : catcher.Faults)
            ADD_FAILURE() << "print dialog: " << fault;
    }
    TIniFile(SettingsFilePath()).EraseSection("Form");
}

} // namespace
