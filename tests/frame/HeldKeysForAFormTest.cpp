// A form takes the keys typed for it, however they come: a right click on the layer band's
// current layer or group button during a redraw, then a name and Return, all brought by the window
// system while the redraw runs (after the loop the list form opens, the keys reach its field of
// the layer or group clicked before the window manager activates the form, and the name is stored
// by Return); a shortcut or click that opens a form with the keys typed at once after it, while
// the form is built; and a shortcut, click and keys typed during a save, which holds them as a
// redraw does.
#include "commands/edit/ConfirmStrip.h"
#include "dialogs/ProgBarDlg.h"
#include "engine/BandedRedraw.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "files/Scalecanvasio.h"
#include "frame/UserFrame.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/FileDialogs.h"
#include "platform/UserQuestions.h"
#include "support/EventPump.h"
#include "support/ScriptedFileDialogs.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kLines = 600;

template <size_t N> std::string SlotText(const std::array<char, N>& slot) {
    return std::string(slot.data(), strnlen(slot.data(), N));
}

class HeldKeysForAFormTest : public TUserFrameTest {
  protected:
    void SetUp() override {
        TUserFrameTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < kLines; ++i)
            window->SC.AddLine(1, 1, float(10 + i % 30 * 9), float(10 + i / 30 * 9),
                               float(16 + i % 30 * 9), float(10 + i / 30 * 9), 0, 1, 1);
        // The bands draw on threads of their own on any machine.
        SetRedrawBands(window->SC, 4);
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(Settled());
    }
    void TearDown() override {
        if (window) window->SC.Modified = false; // no question on closing
        TUserFrameTest::TearDown();
    }

    bool Settled() {
        return PumpUntil([&] { return !window->Drawing() && !window->RedrawPending; });
    }

    // A key as the window system brings it, to `to` (null: the window with the focus), queued as
    // the events of a busy program wait for it.
    static void Key(QWindow* to, int code, Qt::KeyboardModifiers modifiers, const QString& text) {
        for (const QEvent::Type press : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent(to, press, code, modifiers, text);
    }
    // Text typed so; \r is Return.
    static void Queue(QWindow* to, const char* text) {
        for (const char* key = text; *key; ++key)
            Key(to, *key == '\r' ? int(Qt::Key_Return) : QChar(*key).toUpper().unicode(),
                Qt::NoModifier, QString(QChar(*key)));
    }
    // Text typed to the window with the focus and brought at once.
    static void Type(const char* text) {
        Queue(nullptr, text);
        QWindowSystemInterface::flushWindowSystemEvents();
    }
    // A click as the window system brings it to the frame's window, queued.
    void QueueClick(Qt::MouseButton button, QPoint at) {
        QWindow* to = frame->windowHandle();
        const QPointF global = frame->mapToGlobal(QPointF(at));
        QWindowSystemInterface::handleMouseEvent(to, QPointF(at), global, button, button,
                                                 QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(to, QPointF(at), global, Qt::NoButton, button,
                                                 QEvent::MouseButtonRelease);
    }
    // Where a control of the document window is on the frame's window, once the band (whose
    // name buttons follow the names) has been laid out again.
    QPoint PlaceOf(const char* name) {
        auto* control = window->findChild<QWidget*>(name);
        EXPECT_NE(control, nullptr) << name;
        if (!control) return {};
        QPoint place, last(-1, -1);
        PumpUntil([&] {
            last = std::exchange(place, control->mapTo(frame.get(), control->rect().center()));
            return place == last;
        });
        return place;
    }

    // The band's layer 1 of group 1 current, the names of group 1 and of its layers 0 and 1 set,
    // as a user sets them through the band, in a frame wide enough to show the whole band.
    void MakeLayer1OfGroup1Current() {
        frame->resize(1400, 700);
        TLayerBand& band = window->Layers;
        band.SelectGroup(1);
        band.SetGroupName("Group1");
        band.SelectLayer(0);
        band.SetLayerName(Cp932Literal("通り芯"));
        band.SelectLayer(1);
        band.SetLayerName(Cp932Literal("壁"));
        band.RefreshAll();
        ASSERT_EQ(window->SC.Layers().CurrentLayer, 17);
        ASSERT_TRUE(Settled());
        for (const char* button : {"L1", "G1"}) {
            const QPoint at = PlaceOf(button);
            QWidget* under = frame->childAt(at);
            ASSERT_TRUE(under && under->objectName() == button) << button << " in sight";
        }
    }
    std::string LayerName(int layer) const {
        return SlotText(window->SC.Layers().LayerNames[size_t(layer)]);
    }
    std::string GroupName(int group) const {
        return SlotText(window->SC.Layers().GroupNames[size_t(group)]);
    }

    // A right click on the band's button during a redraw, then the text typed there, both as the
    // window system brings them, `edited` unchanged within the redraw; true once the form they
    // open has opened and closed.
    bool RightClickDuringARedrawThenType(const char* button, const char* text,
                                         const std::function<std::string()>& edited);
};

// A form the keys never reach stays open: it is closed when the wait would end, and the test
// fails.
struct TFormsClosedAtTheDeadline {
    QTimer Deadline;
    TFormsClosedAtTheDeadline() {
        Deadline.setSingleShot(true);
        QObject::connect(&Deadline, &QTimer::timeout, [] {
            while (QWidget* open = QApplication::activeModalWidget())
                open->close();
        });
        Deadline.start(60000);
    }
};

// Notes a dialog that shows.
struct TDialogShown : QObject {
    bool Shown = false;
    TDialogShown() { qApp->installEventFilter(this); }
    ~TDialogShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) Shown = true;
        return false;
    }
};

bool HeldKeysForAFormTest::RightClickDuringARedrawThenType(
    const char* button, const char* text, const std::function<std::string()>& edited) {
    QWindow* frameWindow = frame->windowHandle();
    const QPoint at = PlaceOf(button);
    const std::string before = edited();
    TDialogShown form;
    TFormsClosedAtTheDeadline deadline;
    bool duringTheRedraw = false;
    {
        // The program's poller on a clock that moves a second at every reading: every
        // reading pumps.
        TQtEscPoller poller([now = 0LL]() mutable { return now += 1'000'000'000; });
        TEscPollerInstaller installer(poller);
        QTimer::singleShot(0, frame.get(), [&] {
            duringTheRedraw = window->Drawing();
            QTest::mousePress(frameWindow, Qt::RightButton, {}, at);
            QTest::mouseRelease(frameWindow, Qt::RightButton, {}, at);
            Type(text);
        });
        window->RedrawAll();
    }
    EXPECT_TRUE(duringTheRedraw);
    EXPECT_EQ(edited(), before) << "within the redraw";
    return PumpUntil(
        [&] { return form.Shown && !QApplication::activeModalWidget() && !HoldingInput(); });
}

TEST_F(HeldKeysForAFormTest, TheListFormOpenedByARightClickDuringARedrawTakesTheNameTyped) {
    QWindow* frameWindow = frame->windowHandle();
    ASSERT_NE(frameWindow, nullptr);
    auto& layers = window->SC.Layers();
    const struct {
        const char* Name;
        const char* Button;                     // the band's button of the current layer or group
        std::function<std::string()> FirstName; // the name the form's first field edits
    } cases[] = {
        {"the layer form", "L0", [&] { return LayerName(layers.CurrentGroup * 16); }},
        {"the group form", "G0", [&] { return GroupName(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        ASSERT_EQ(layers.CurrentLayer, layers.CurrentGroup * 16); // layer 0 of its group
        const std::string before = c.FirstName();
        EXPECT_TRUE(RightClickDuringARedrawThenType(c.Button, "cd\r", c.FirstName))
            << "the form opened and closed";
        EXPECT_EQ(c.FirstName(), before + "cd");
    }
}

// The form opened on the current layer (group) edits that one's name, not layer (group) 0's:
// with layer 1 「壁」 current, the name typed replaces 「壁」 (the field takes the focus as Tab
// gives it, its text selected) and 「通り芯」 stays.
TEST_F(HeldKeysForAFormTest, TheListFormEditsTheNameOfTheLayerOrGroupClicked) {
    MakeLayer1OfGroup1Current();
    if (HasFatalFailure()) return;
    const struct {
        const char* Name;
        const char* Button;
        std::function<std::string(int)> NameOf; // of a layer (group) of the band's row
        int Current, Other;
    } cases[] = {
        {"the layer form", "L1", [&](int layer) { return LayerName(layer); }, 17, 16},
        {"the group form", "G1", [&](int group) { return GroupName(group); }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        const std::string other = c.NameOf(c.Other);
        EXPECT_TRUE(RightClickDuringARedrawThenType(c.Button, "cd\r", [&] {
            return c.NameOf(c.Current);
        })) << "the form opened and closed";
        EXPECT_EQ(c.NameOf(c.Current), "cd") << "the name of the one clicked";
        EXPECT_EQ(c.NameOf(c.Other), other);
    }
    EXPECT_EQ(window->Layers.LayarText.toStdString(), Cp932ToQString(LayerName(17)).toStdString())
        << "the band shows the current layer's name";
}

// Keys typed at once after what opens a form, while the program builds it (a busy core), come to
// the frame's window, which the form blocks by the time they are read: the form takes them, in
// order, the comments form by Ctrl+G, the layer and group forms by a right click on the current
// one's button, the open dialog by Ctrl+O.
TEST_F(HeldKeysForAFormTest, AFormTakesTheKeysTypedAtOnceAfterWhatOpensIt) {
    MakeLayer1OfGroup1Current();
    if (HasFatalFailure()) return;
    QWindow* frameWindow = frame->windowHandle();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string other = QStringToCp932(folder.filePath("other.KST"));
    {
        TScaleCanvas drawing;
        drawing.NewDocument();
        ASSERT_EQ(drawing.AddLine(1, 1, 0, 0, 10, 10, 0, 1, 1), 0);
        TScaleCanvasIO writer(drawing);
        writer.ShowProgress = false;
        ASSERT_EQ(writer.WriteDrawing(other), 0);
    }
    // The open dialog shows the folder of the last drawing opened; the tests after this one find
    // the setting as it was.
    TIniFile settings(SettingsFilePath());
    const std::string lastFolder = settings.ReadString("File", "WorkDataIn", "");
    settings.WriteString("File", "WorkDataIn", QStringToCp932(folder.path()));
    const auto comment = [&] { return SlotText(window->SC.JwHeaderState().Comment1); };
    // Puts the dialogs it was given in place for its life.
    struct TFileDialogsInstalled {
        TFileDialogs* Previous;
        explicit TFileDialogsInstalled(TFileDialogs* dialogs) : Previous(SetFileDialogs(dialogs)) {}
        ~TFileDialogsInstalled() { SetFileDialogs(Previous); }
    };
    std::optional<TFileDialogsInstalled> qtDialogs;
    const struct {
        const char* Name;
        std::function<void()> Open;
        const char* Typed;
        std::function<bool()> Done;
    } cases[] = {
        {"the comments form by Ctrl+G",
         [&] { Key(frameWindow, Qt::Key_G, Qt::ControlModifier, QStringLiteral("\x07")); },
         "idleD\r", [&] { return comment() == "idleD"; }},
        {"the layer form", [&] { QueueClick(Qt::RightButton, PlaceOf("L1")); }, "cd\r",
         [&] { return LayerName(17) == "cd"; }},
        {"the group form", [&] { QueueClick(Qt::RightButton, PlaceOf("G1")); }, "cd\r",
         [&] { return GroupName(1) == "cd"; }},
        {"the open dialog by Ctrl+O",
         [&] {
             // The toolkit's own dialog, not the tests' scripted one.
             qtDialogs.emplace(nullptr);
             Key(frameWindow, Qt::Key_O, Qt::ControlModifier, QStringLiteral("\x0f"));
         },
         "other.KST\r", [&] { return frame->Documents().size() == 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        ASSERT_FALSE(c.Done());
        TDialogShown form;
        TFormsClosedAtTheDeadline deadline;
        c.Open();
        Queue(frameWindow, c.Typed);
        EXPECT_TRUE(PumpUntil([&] { return form.Shown && !QApplication::activeModalWidget(); }))
            << "the form opened and closed";
        EXPECT_TRUE(c.Done()) << "the form took the keys";
    }
    for (TMDIChild* open : frame->Documents())
        open->SC.Modified = false;
    settings.WriteString("File", "WorkDataIn", lastFolder);
}

// Keys typed for the frame as a box opens over it (before it shows, or before the window manager
// focuses it) come to the window it blocks: an input box (コピー個数, 名前設定, a macro's input)
// takes them as a form does; a question (the erase confirmation strip, whose default is OK) takes
// none, for what was typed for something else must never answer it.
TEST_F(HeldKeysForAFormTest, KeysTypedAsABoxOpensReachAFieldNeverAQuestion) {
    QWindow* frameWindow = frame->windowHandle();
    const TConfirmStripRunner scripted = SetConfirmStripRunner({});
    std::optional<QString> copies;
    bool erased = true;
    const struct {
        const char* Name;
        std::function<void()> Open;
        const char* Typed;
        std::function<bool()> Kept;
    } cases[] = {
        {"the input box of コピー個数",
         [&] {
             copies =
                 TQtUserQuestions().InputBox(QStringLiteral("コピー個数"),
                                             QStringLiteral("コピーする個数"), QStringLiteral("1"));
         },
         "3\r", [&] { return copies && copies->endsWith(u'3'); }},
        {"the erase confirmation strip",
         [&] { erased = ConfirmOnStrip(QStringLiteral("消去しますか？")); }, "\r",
         [&] { return !erased; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        // A box still open once the window system has brought it every key is closed, as by
        // its close box.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return;
            QWindowSystemInterface::flushWindowSystemEvents();
            if (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
        closer.start(10);
        Queue(frameWindow, c.Typed);
        c.Open();
        EXPECT_TRUE(c.Kept());
    }
    SetConfirmStripRunner(scripted);
}

namespace {

// The questions answered from the script, the messages shown in the program's own boxes: a box
// the save shows from inside it, over the frame the keys were typed into.
class TMessagesInBoxes : public TScriptedQuestions {
  public:
    void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override {
        TScriptedQuestions::ShowMessage(caption, text, kind);
        TQtUserQuestions().ShowMessage(caption, text, kind);
    }
};

// Answers the program's message boxes by a click on OK, once the window system has brought all
// it had while the box was up: the keys typed before it showed meet it first.
struct TBoxesAnswered {
    QTimer Look;
    int Answered = 0;
    TBoxesAnswered() {
        QObject::connect(&Look, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            QWindowSystemInterface::flushWindowSystemEvents();
            ++Answered;
            box->button(QMessageBox::Ok)->click();
        });
        Look.start(10);
    }
};

} // namespace

// Input during a save of a large drawing is held as during a redraw and acts after it, in order:
// Ctrl+G, a text and Return typed while it writes give the comments form that text; a click on
// the canvas of the text command and a text with Return put that text there. The keys come from
// the window system to the frame's window while the save keeps the program busy, before it has
// taken in any of them. A JW_CAD save shows its message of the polygons it left out from inside
// it, over the frame: the keys typed before are neither lost nor taken by that box, and act once
// it has been answered. Keys brought while the comments form a held Ctrl+G opened runs (typed
// as the wait ended) reach that form behind the held ones, and so they do when the Ctrl+G was
// the last key held (its release comes after the save).
TEST_F(HeldKeysForAFormTest, InputTypedDuringASaveActsAfterItInOrder) {
    QWindow* frameWindow = frame->windowHandle();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto comment = [&] { return SlotText(window->SC.JwHeaderState().Comment1); };
    const int texts = window->SC.GetTextCount();
    const QPoint onCanvas = surface->mapTo(frame.get(), surface->rect().center());
    const auto typeAComment = [&](const char* text) {
        return [&, text] {
            Key(frameWindow, Qt::Key_G, Qt::ControlModifier, QStringLiteral("\x07"));
            Queue(frameWindow, text);
        };
    };
    // Keys the window system brings to the frame's window, which the form a held key opened
    // blocks, while that form runs (typed as the wait ended): queued from the form's event loop.
    struct TKeysAsAFormOpens : QObject {
        QWindow* To = nullptr;
        const char* Text = nullptr; // armed until a form shows
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (Text && event->type() == QEvent::Show && qobject_cast<QDialog*>(watched) &&
                !qobject_cast<QMessageBox*>(watched) && !dynamic_cast<TProgBarDlg*>(watched))
                QTimer::singleShot(
                    0, this, [this, text = std::exchange(Text, nullptr)] { Queue(To, text); });
            return false;
        }
    } asAFormOpens;
    asAFormOpens.To = frameWindow;
    qApp->installEventFilter(&asAFormOpens);
    const struct {
        const char* Name;
        const char* File;
        const char* Command; // running when the save begins
        std::function<void()> Typed;
        std::function<bool()> Done;
        int Boxes; // shown by the save
    } cases[] = {
        {"Ctrl+G, a comment and Return", "plan.KST", nullptr, typeAComment("saveB\r"),
         [&] { return comment() == "saveB"; }, 0},
        {"a click of the text command and a text", "text.KST", "AddTextAction",
         [&] {
             QueueClick(Qt::LeftButton, onCanvas);
             Queue(frameWindow, "abc\r");
         },
         [&] {
             return window->SC.GetTextCount() == texts + 1 &&
                    window->SC.GetText(texts + 1)->TEXT == "abc";
         },
         0},
        {"Ctrl+G, a comment and Return during a JW_CAD save with its message", "plan.jwc", nullptr,
         typeAComment("jwB\r"), [&] { return comment().ends_with("jwB"); }, 1},
        {"Ctrl+G and a comment, its end brought as the comments form opens", "late.KST", nullptr,
         [&] {
             typeAComment("ab")();
             asAFormOpens.Text = "cd\r";
         },
         [&] { return comment().ends_with("abcd"); }, 0},
        {"Ctrl+G pressed, the whole comment brought as the comments form opens", "held.KST",
         nullptr,
         [&] {
             // Released after the save: nothing held comes after the press.
             QWindowSystemInterface::handleKeyEvent(frameWindow, QEvent::KeyPress, Qt::Key_G,
                                                    Qt::ControlModifier, QStringLiteral("\x07"));
             asAFormOpens.Text = "ef\r";
         },
         [&] { return comment().ends_with("ef"); }, 0},
    };
    const std::vector<PolyPoint> corners = {{0, 0, 0}, {50, 0, 0}, {50, 40, 0}};
    ASSERT_EQ(window->SC.AddPolygon(corners, 3, 1, 1, 2, 1, 0, 1, 1, "", 0, 0, 0), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        window->SetDocumentPath(QStringToCp932(folder.filePath(c.File)));
        if (c.Command) Pick(c.Command);
        ASSERT_TRUE(Settled());
        ASSERT_FALSE(c.Done());
        // The progress window takes no focus, and the frame stays the active window, as on an X
        // server; the offscreen platform activates every window it shows, and the frame takes
        // the activation back.
        struct TFrameStaysActive : QObject {
            QWidget* Frame = nullptr;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (dynamic_cast<TProgBarDlg*>(watched) && event->type() == QEvent::WindowActivate)
                    Frame->activateWindow();
                return false;
            }
        } stayActive;
        stayActive.Frame = frame.get();
        qApp->installEventFilter(&stayActive);
        TMessagesInBoxes inBoxes;
        inBoxes.Answers = {mrNo}; // a JW_CAD save keeps the polygons as they are
        TBoxesAnswered boxes;
        TFormsClosedAtTheDeadline deadline;
        window->SC.Modified = true;
        // Typed at once after Ctrl+S: the window system has the keys while the save runs.
        c.Typed();
        frame->ActionNamed("FileSaveAction")->trigger();
        qApp->removeEventFilter(&stayActive);
        EXPECT_FALSE(window->SC.Modified) << "the save wrote the drawing";
        EXPECT_EQ(boxes.Answered, c.Boxes) << "the save's messages";
        EXPECT_FALSE(c.Done()) << "within the save";
        EXPECT_TRUE(PumpUntil(c.Done)) << "after the save";
        EXPECT_TRUE(PumpUntil([] { return !QApplication::activeModalWidget(); }));
    }
    qApp->removeEventFilter(&asAFormOpens);
}

namespace {

// The window system gives the focus to a form as it shows it, before the program hands the form
// the keys held for it (the offscreen platform would give it after them).
struct TFocusAsAFormShows : QObject {
    std::function<void(QWidget& form)> Then; // run from the form's loop
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* form = qobject_cast<QDialog*>(watched);
        if (!form || event->type() != QEvent::ShowToParent) return false;
        QWindowSystemInterface::handleWindowActivated(form->windowHandle(),
                                                      Qt::ActiveWindowFocusReason);
        QWindowSystemInterface::flushWindowSystemEvents();
        if (Then) QTimer::singleShot(0, form, [this, form] { Then(*form); });
        return false;
    }
};

} // namespace

// A shortcut typed after the Return that closes the comments form acts once the form has gone, as
// typed, though the form that had the focus goes with the Return and no window has it until the
// frame is given it back: Ctrl+S saves the drawing (over its file, asked first), Ctrl+O asks for a
// file, Ctrl+N makes a new drawing. Ctrl+G is typed while a drawing is read; the rest with it, or
// into the form while the first paint of the drawing read runs (the form has the focus by then,
// and the form has gone when the shortcut typed into it comes).
TEST_F(HeldKeysForAFormTest, AShortcutTypedAfterTheCommentsFormsReturnActsOnceTheFormHasGone) {
    QWindow* frameWindow = frame->windowHandle();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TScriptedFileDialogs dialogs;
    std::size_t documents = 0;
    const struct {
        const char* Name;
        int Key;
        const char* Text;
        std::function<bool(const QString& path)> Acted;
    } shortcuts[] = {
        {"Ctrl+S", Qt::Key_S, "\x13",
         [&](const QString& path) {
             const std::vector<QString> asked = questions.Texts();
             QFile saved(path);
             return !asked.empty() && asked.back().contains(path) &&
                    saved.open(QIODevice::ReadOnly) && saved.readAll().contains("\nkeyS");
         }},
        {"Ctrl+O", Qt::Key_O, "\x0f", [&](const QString&) { return !dialogs.Requests.empty(); }},
        {"Ctrl+N", Qt::Key_N, "\x0e",
         [&](const QString&) { return frame->Documents().size() == documents + 2; }},
    };
    TFocusAsAFormShows focus;
    qApp->installEventFilter(&focus);
    for (const bool duringThePaint : {false, true})
        for (const auto& c : shortcuts) {
            SCOPED_TRACE(std::string(c.Name) + (duringThePaint
                                                    ? " typed into the form during the first paint"
                                                    : " typed during the read"));
            const QString path =
                folder.filePath(QStringLiteral("%1%2.KST").arg(c.Key).arg(duringThePaint));
            {
                TScaleCanvas drawing;
                drawing.NewDocument();
                ASSERT_EQ(drawing.AddLine(1, 1, 0, 0, 10, 10, 0, 1, 1), 0);
                TScaleCanvasIO writer(drawing);
                writer.ShowProgress = false;
                ASSERT_EQ(writer.WriteDrawing(QStringToCp932(path)), 0);
            }
            ASSERT_TRUE(Settled());
            documents = frame->Documents().size();
            questions.Shown.clear();
            dialogs.Requests.clear();
            TFormsClosedAtTheDeadline deadline;
            const auto typeAfterCtrlG = [&](QWindow* to) {
                Queue(to, "keyS\r");
                Key(to, c.Key, Qt::ControlModifier, QString::fromLatin1(c.Text));
            };
            Key(frameWindow, Qt::Key_G, Qt::ControlModifier, QStringLiteral("\x07"));
            bool painted = false;
            if (duringThePaint) {
                focus.Then = [&](QWidget& form) {
                    TMDIChild* opened = frame->ActiveDocument();
                    // The program's poller on a clock that moves a second at every reading:
                    // every reading pumps.
                    TQtEscPoller poller([now = 0LL]() mutable { return now += 1'000'000'000; });
                    TEscPollerInstaller installer(poller);
                    QTimer::singleShot(0, &form, [&] {
                        painted = opened->Drawing();
                        typeAfterCtrlG(form.windowHandle());
                        QWindowSystemInterface::flushWindowSystemEvents();
                    });
                    opened->RedrawAll();
                };
            } else {
                typeAfterCtrlG(frameWindow);
            }
            TMDIChild* opened = frame->OpenDocumentFile(QStringToCp932(path));
            ASSERT_NE(opened, nullptr);
            EXPECT_TRUE(PumpUntil([&] { return c.Acted(path); })) << "the shortcut acted";
            EXPECT_EQ(SlotText(opened->SC.JwHeaderState().Comment1), "keyS");
            EXPECT_EQ(painted, duringThePaint) << "typed during the paint";
            focus.Then = nullptr;
            EXPECT_TRUE(PumpUntil([] { return !QApplication::activeModalWidget(); }));
            for (TMDIChild* open : frame->Documents())
                open->SC.Modified = false;
        }
    qApp->removeEventFilter(&focus);
}
} // namespace

namespace {

// The user works in another program: from Leave on, no window of the program has the focus, and
// the window manager refuses the frame's window the activation the program asks for; at the end
// the user comes back, and the frame's window is activated.
class TFocusInAnotherProgram final : public QWindowSystemEventHandler {
  public:
    explicit TFocusInAnotherProgram(QWindow& frame)
        : frame_(frame),
          previous_(std::exchange(QWindowSystemInterfacePrivate::eventHandler, this)) {}
    ~TFocusInAnotherProgram() override {
        QWindowSystemInterfacePrivate::eventHandler = previous_;
        QWindowSystemInterface::handleWindowActivated(&frame_, Qt::ActiveWindowFocusReason);
        QWindowSystemInterface::flushWindowSystemEvents();
    }
    TFocusInAnotherProgram(const TFocusInAnotherProgram&) = delete;
    TFocusInAnotherProgram& operator=(const TFocusInAnotherProgram&) = delete;
    // Queued behind what the window system brought before.
    static void Leave() { QWindowSystemInterface::handleWindowActivated(nullptr); }
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::ActivatedWindow &&
            static_cast<QWindowSystemInterfacePrivate::ActivatedWindowEvent*>(event)->activated ==
                &frame_)
            return true;
        return previous_ ? previous_->sendEvent(event)
                         : QWindowSystemEventHandler::sendEvent(event);
    }

  private:
    QWindow& frame_;
    QWindowSystemEventHandler* previous_;
};

} // namespace

// Keys that wait for the focus wait for nothing else: typed during a wait (a save, an open), Ctrl+N
// and the comments form's keys act once the user has come back from another program, and an
// autosave's tick posted meanwhile runs while they wait. The user went away before the wait ended
// (nothing acts while no window of the program has the focus, and the program does not take it),
// or stayed, and the Return that closes the comments form gives the focus to no window while the
// window manager refuses the frame the activation the program asks for the Ctrl+N typed after it.
TEST_F(HeldKeysForAFormTest, KeysThatWaitForTheFocusActOnceItComesBackAndHoldNothingElse) {
    QWindow* frameWindow = frame->windowHandle();
    const auto ctrlN = [&] {
        Key(frameWindow, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    };
    const struct {
        const char* Name;
        std::function<void()> Typed; // during the wait
        bool LeavesDuringTheWait;
        const char* Comment; // the comments form's
    } cases[] = {
        {"Ctrl+N, the user gone before the wait's end", ctrlN, true, ""},
        {"Ctrl+G, a comment, Return and Ctrl+N, the frame refused the focus after the form",
         [&] {
             Key(frameWindow, Qt::Key_G, Qt::ControlModifier, QStringLiteral("\x07"));
             Queue(frameWindow, "awayC\r");
             ctrlN();
         },
         false, "awayC"},
    };
    // The program's own window-system handler is in place before the one of the other program.
    { const TInputWait installsTheHandler; }
    TFocusAsAFormShows focus;
    qApp->installEventFilter(&focus);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        QWindowSystemInterface::handleWindowActivated(frameWindow, Qt::ActiveWindowFocusReason);
        QWindowSystemInterface::flushWindowSystemEvents();
        ASSERT_EQ(QGuiApplication::focusWindow(), frameWindow);
        const std::size_t documents = frame->Documents().size();
        TMDIChild* typedInto = frame->ActiveDocument();
        const auto comment = [&] { return SlotText(typedInto->SC.JwHeaderState().Comment1); };
        const std::string before = comment();
        TFormsClosedAtTheDeadline deadline;
        bool ticked = false;
        {
            TFocusInAnotherProgram away(*frameWindow);
            {
                const TInputWait wait;
                c.Typed();
                if (c.LeavesDuringTheWait) away.Leave();
            }
            // An autosave's tick, once the keys wait for the focus.
            ASSERT_TRUE(PumpUntil([&] {
                return !QApplication::activeModalWidget() && !QGuiApplication::focusWindow();
            }));
            RunOutsideEscLoops(window, [&] { ticked = true; });
            EXPECT_TRUE(PumpUntil([&] { return ticked; })) << "the tick ran";
            EXPECT_EQ(frame->Documents().size(), documents) << "while the user is away";
            EXPECT_EQ(QGuiApplication::focusWindow(), nullptr) << "the focus was not taken";
        }
        EXPECT_TRUE(PumpUntil([&] { return frame->Documents().size() == documents + 1; }))
            << "Ctrl+N acted once the user came back";
        EXPECT_EQ(comment(), c.Comment[0] ? std::string(c.Comment) : before);
        EXPECT_TRUE(PumpUntil([] { return !QApplication::activeModalWidget(); }));
        for (TMDIChild* open : frame->Documents())
            open->SC.Modified = false;
    }
    qApp->removeEventFilter(&focus);
}
