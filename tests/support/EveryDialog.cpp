// The list of every dialog and the world they are opened over.
#include "support/EveryDialog.h"

#include "dialogs/AboutBox.h"
#include "dialogs/ColorSelectDlg.h"
#include "dialogs/DataSelectDlg.h"
#include "dialogs/KindSelectDlg.h"
#include "dialogs/LayarShow.h"
#include "dialogs/ListSortDlg.h"
#include "dialogs/MacroDlg.h"
#include "dialogs/MojiDlg.h"
#include "dialogs/MojiRepDlg.h"
#include "dialogs/OKCancelDlg.h"
#include "dialogs/OrAndCancelDlg.h"
#include "dialogs/PropertyDlg.h"
#include "dialogs/SenHen.h"
#include "dialogs/SetUp.h"
#include "dialogs/Viewer.h"
#include "document/InputDlg.h"
#include "files/Scalecanvasio.h"
#include "platform/TextFile.h"
#include "print/PrinterSetupDlg.h"
#include "support/CanvasFixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

// Builds a small set of sample data on disk and in memory, then offers a list of named callbacks
// that each open one dialog over it. The constructor fills a picture folder, draws lines into
// Drawing and saves that drawing into the same folder; a failed write of the extra files or the
// drawing is recorded as a test failure and clears ready_, but the rest still runs. The pattern
// file is only named here, not checked, so Ready() says nothing about it. Openers() opens nothing
// itself: each callback builds its dialog or request when called and blocks until the dialog
// closes. The callbacks refer to this object's members, so it must outlive them.
TEveryDialog::TEveryDialog()
    : patterns_(std::string(KS_TEST_SOURCE_DIR) + "/data/senhen/patterns.dat") {
    pictures_.Bmp("brick.bmp", TwoColourBitmap(40, 40, RGBColor(255, 0, 0), RGBColor(0, 0, 255)));
    pictures_.Bmp("a drawing with a name too long for one line.bmp",
                  TwoColourBitmap(60, 40, RGBColor(0, 128, 0), RGBColor(255, 255, 0)));
    // Files whose sizes and types take the file dialog's columns some width.
    const auto write = [this](const std::string& name, const std::string& bytes) {
        // The name is appended directly to the folder, so Path() has to end with a separator.
        if (SaveFileBytes(pictures_.Path() + name, bytes)) return;
        ADD_FAILURE() << "cannot write " << name;
        ready_ = false;
    };
    // The sizes lie far apart, 1234567 bytes here against 4 for the sheet, so the size column
    // holds both a long and a short number.
    write("notes.odt", std::string(1234567, 'x'));
    write("sheet.xlsx", "abcd");
    // A drawing with a few shapes of every kind the previews show.
    MakeA3Canvas(Drawing, 400, 300);
    // The lines fan out so that no two coincide: layer 0 runs from (10, 10) to (300, 200), layer
    // 15 from (25, 10) to (300, 50).
    for (int layer = 0; layer < 16; ++layer)
        Drawing.AddLine(1 + layer, 1, 10 + layer, 10, 300, 200 - layer * 10, layer, 1, 1);
    TScaleCanvasIO io(Drawing);
    io.ShowProgress = false;
    io.ShowMessages = false;
    // Saved only after the loop, so that the file holds all sixteen lines.
    if (io.WriteDrawing(pictures_.Path() + "plan.KST") != 0) {
        ADD_FAILURE() << "cannot write plan.KST";
        ready_ = false;
    }
}

std::vector<TDialogOpener> TEveryDialog::Openers() {
    // Lets callbacks that need only the drawing capture it without this. The reference names the
    // member, not a local object, so it stays valid after Openers() returns.
    TScaleCanvas& drawing = Drawing;
    return {
        {"about", [] { TAboutBox(nullptr).ShowModal(); }},
        {"colour-select", [] { TColorSelectDlg(nullptr).ShowModal(); }},
        {"data-select",
         [] {
             // A new value object for every call, so what one opening leaves in it does not reach
             // the next.
             TDataSelectDlg flags;
             ShowDataSelectDlg(flags, nullptr);
         }},
        {"kind-select", [] { TKindSelectDlg(nullptr).ShowModal(); }},
        {"layer-preview", [&drawing] { ShowLayarForm(drawing, 0, false); }},
        {"group-preview", [&drawing] { ShowLayarForm(drawing, 0, true); }},
        // Opened for layer 1 of group 1, and for group 1: the name to edit is that one's.
        {"layer-preview-of-1", [&drawing] { ShowLayarForm(drawing, 17, false); }},
        {"group-preview-of-1", [&drawing] { ShowLayarForm(drawing, 1, true); }},
        {"list-sort",
         [] {
             TListSortDlg dialog(nullptr);
             dialog.AddItem(QStringLiteral("図形"), true);
             dialog.ShowModal();
         }},
        {"macro-editor", [] { TMacroDlg(nullptr).ShowModal(); }},
        {"text-kinds",
         [this, &drawing] {
             // The values are read from the drawing on each opening, and the callback copies
             // nothing back from them afterwards.
             TMojiDlg values;
             values.Load(drawing);
             ShowMojiDlg(values, palette_, nullptr);
         }},
        {"text-replace",
         [] {
             TMojiRepDlg values;
             ShowMojiRepDlg(values, nullptr);
         }},
        {"ok-cancel",
         [] {
             // The dialog comes as a pointer and has no parent to delete it, so the unique_ptr
             // does so once the modal run is over.
             std::unique_ptr<TOKCancelDlg> dialog(TOKCancelDlg::CreateAt(nullptr, 100, 100));
             dialog->setWindowTitle(QStringLiteral("よろしいですか？"));
             dialog->ShowModal();
         }},
        {"or-and-cancel", [] { TOrAndCancelDlg(nullptr).ShowModal(); }},
        {"property-line",
         [] {
             TPropertyDlg values;
             values.Kind = kPropertyLine;
             ShowPropertyDlg(values, nullptr);
         }},
        {"property-text",
         [] {
             TPropertyDlg values;
             values.Kind = kPropertyText;
             ShowPropertyDlg(values, nullptr);
         }},
        {"property-comments",
         [] {
             // Kind is left as a new object has it, unlike the two entries above.
             TPropertyDlg values;
             ShowPropertyDlg(values, nullptr);
         }},
        {"pattern-picker", [this, &drawing] { TSenHenDlg(&drawing, patterns_).ShowModal(); }},
        {"options-0", [&drawing] { RunSetUpDlg(drawing, 0, nullptr); }},
        {"options-1", [&drawing] { RunSetUpDlg(drawing, 1, nullptr); }},
        {"options-2", [&drawing] { RunSetUpDlg(drawing, 2, nullptr); }},
        {"print-setup",
         [] {
             TPrinterSetupDlg values;
             ShowPrinterSetupDlg(values, nullptr);
         }},
        {"file-browser",
         [this] {
             TFileBrowserRequest request;
             // Both kinds are asked for because the folder holds bitmaps as well as the saved
             // plan.KST.
             request.Bmp = request.Kst = true;
             request.Folder = pictures_.Path();
             // Read when the callback runs, so the application and a primary screen must exist by
             // then.
             request.Area = QGuiApplication::primaryScreen()->availableGeometry();
             BrowseForFile(request);
         }},
        {"message",
         [this] {
             questions_.ShowMessage(QString(), QStringLiteral("OK"), TMessageKind::Warning);
         }},
        {"question",
         [this] {
             questions_.AskYesNoCancel(QStringLiteral("情報"),
                                       QStringLiteral("データは変更されています。保存しますか？"),
                                       TMessageKind::Information);
         }},
        {"input-box",
         [this] { questions_.InputBox(QStringLiteral("入力"), QStringLiteral("値"), QString()); }},
        {"file-open",
         [this] {
             TFileDialogRequest request;
             request.Title = QStringLiteral("開く");
             // Captions and patterns alternate between the bars, which gives two filters: *.*
             // takes in the .odt and .xlsx files too, *.KST just the drawing.
             request.Filter = QStringLiteral("すべてのファイル(*.*)|*.*|図面(*.KST)|*.KST");
             request.Folder = pictures_.Path();
             files_.Open(request);
         }},
        {"input-bar",
         [] {
             TInputBarRequest request;
             request.Prompt = QStringLiteral("長さ");
             // Both optional parts are switched on, so one opening covers the bar with its presets
             // and its captioned check box.
             request.ShowPresets = request.ShowCheck = true;
             request.CheckCaption = QStringLiteral("連続");
             RunInputBar(request);
         }},
    };
}
