// Text copy and text paste through the system clipboard.
#include "commands/edit/EditCopyText.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "platform/Clipboard.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

namespace {

// Carries texts between the drawing and the system clipboard in both directions. Copying rests on
// the range selection of the base class: a range is either copied as soon as it closes, or held at
// step 3 until a left click or Enter confirms it, and both ways end in CopySelection and back at
// step 0. Pasting takes one click, cuts the clipboard text into lines and needs its snapshot
// written before the drawing is touched.
constexpr double kDefaultPitch = 5.0;

// The separator of the copied texts, as the settings file says now.
std::string CopySeparator() {
    const TIniFile ini(SettingsFilePath());
    if (!ini.ReadBool("Edit", "CopyStyle", false)) return "\n";
    return ini.ReadString("Edit", "CopyJoinString", "");
}

} // namespace

// "a\r\n\r\nb" gives "a", "" and "b": an empty line between two breaks is kept. A break at the
// very end adds no empty line, and an empty text gives no lines.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // compare cuts its range at the end of the text, so a lone CR as the last character
        // differs from CR LF and is stepped over as one character.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// --- Text copy -----------------------------------------------------------------------------------

void TEditCopyText::CopySelection(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    // The work buffer stands between selection and clipboard; it is emptied first so that only the
    // selected texts are sent on.
    sc.ClearBuffers();
    sc.CopySelectedTextsToBuffer();
    sc.CopyTextBufferToClipboard(CopySeparator());
    sc.UnhighlightSelectedTexts();
    sc.ClearBuffers();
}

void TEditCopyText::RangeClosed(TCommandKit& kit) {
    CopySelection(kit);
    kit.Doc.ShowStatus(QStringLiteral("クリップボードへ文字をコピーしました。"));
    kit.GoTo(0, true);
}

void TEditCopyText::PickSingle(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    // A click that hits no text still goes on to step 2, from where Enter can close the range.
    if (sc.PickText(click.X, click.Y)) sc.ShowCurrentTextSelection(kRangeHighlightColor);
    kit.GoTo(2);
}

void TEditCopyText::Confirm(TCommandKit& kit) {
    if (kit.Step() == 2) {
        kit.GoTo(3, true);
        kit.Doc.EnableRangeActions(false);
    } else if (kit.Step() == 3) {
        CopySelection(kit);
        kit.GoTo(0, true);
    }
}

void TEditCopyText::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    if (kit.Step() != 3) return;
    if (click.Button == mbLeft) {
        Confirm(kit);
        return;
    }
    kit.SC.ClearBuffers(); // given up: nothing reaches the clipboard
    kit.GoTo(0, true);
}

void TEditCopyText::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    // Step 3 has to be tested before the range steps: it returns to the open range at step 2 and
    // does not give the command up.
    if (kit.Step() == 3) {
        kit.GoTo(2, true);
        return;
    }
    if (BackInRange(kit)) return;
    kit.GoTo(0, false);
}

// --- Text paste ----------------------------------------------------------------------------------

void TEditPasteText::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    const std::optional<std::string> text = ClipboardText();
    if (!text) {
        UserQuestions().ShowMessage(QStringLiteral("文字貼付け"),
                                    QStringLiteral("The clipboard does not contain text."),
                                    TMessageKind::Warning);
        return;
    }
    const double pitch =
        TIniFile(SettingsFilePath()).ReadFloat("Edit", "PasteCRLFValue", kDefaultPitch);
    const std::vector<std::string> lines = TextLines(*text);
    TSnapshotUndo& snapshots = kit.Doc.Snapshots;
    snapshots.DropUndo();
    // The snapshot must hold the drawing without the new texts, so it comes before the paste, and
    // the Undo is offered only once the texts are in.
    if (!snapshots.Write(TSnapshotSlot::Undo)) return; // no paste the Undo could not take back
    kit.SC.PasteTextLines(&lines, p.X, p.Y, static_cast<float>(pitch));
    snapshots.OfferUndo(QStringLiteral("元に戻る(&U)－文字貼付"));
    // An interrupted redraw affects the display only; the texts are already pasted and their Undo
    // stands.
    if (kit.SC.Redraw(false, true) < 0) kit.Doc.ShowStatus(QStringLiteral("描画中断"));
}
