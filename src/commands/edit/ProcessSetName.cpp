// Naming.
#include "commands/edit/ProcessSetName.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "platform/Cp932.h"
#include "platform/UserQuestions.h"

// Gives one typed name to every selected shape of the kinds it handles. Once a range stands, a
// click or Confirm at step 3 reaches AskAndName, which asks for the text, writes it in CP932 to
// the selection and returns to step 0; the mouse button alone decides whether polygons are named
// too. Confirm at step 2 only moves on to step 3, so a second Confirm is what names.
void TProcessSetName::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    if (click.Button == mbRight) {
        TFloatPoint p;
        if (!kit.Point(click, p)) return; // a right click names only on a search point
    }
    AskAndName(kit, click.Button == mbRight);
}

void TProcessSetName::Confirm(TCommandKit& kit) {
    if (kit.Step() == 3) {
        AskAndName(kit, false);
        return;
    }
    if (kit.Step() != 2) return;
    kit.GoTo(3, true);
    kit.Doc.EnableRangeActions(false);
}

void TProcessSetName::AskAndName(TCommandKit& kit, bool polygons) {
    TScaleCanvas& sc = kit.SC;
    TCommandEngine& doc = kit.Doc;
    doc.EnableRangeActions(false);
    sc.ClearBuffers();
    const std::optional<QString> answer =
        UserQuestions().InputBox(QStringLiteral("選択した図形の名前を設定します"),
                                 QStringLiteral("名前を入力してください"), QString());
    // Without an answer no name changes and Modified stays as it was, but the redraw and the
    // return to step 0 still follow.
    if (answer) {
        const std::string name = QStringToCp932(*answer);
        sc.NameSelectedPoints(name);
        sc.NameSelectedLines(name);
        sc.NameSelectedArcs(name);
        sc.NameSelectedTexts(name);
        sc.NameSelectedImages(name);
        if (polygons) sc.NameSelectedPolygons(name);
        sc.Modified = true;
        doc.ShowStatus(QStringLiteral("選択図形の名前を %1 に設定しました。").arg(*answer));
    }
    // The selection in its own colours; it stays selected for a previous range.
    doc.Host.RedrawAll();
    doc.UpdateBandPoints();
    sc.ClearBuffers();
    kit.GoTo(0, false);
}

void TProcessSetName::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    // Step 0 ends here and never reaches BackInRange, which takes the later steps.
    if (kit.Step() == 0) {
        kit.GoTo(0, false);
        kit.Doc.EnableRangeActions(false);
        return;
    }
    BackInRange(kit);
}
