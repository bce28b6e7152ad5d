// The print command: the set-up (the system's printer dialog, the printer's geometry into the
// window's print frame, the page setup), the print mode (command mode 2: the frame lifted,
// dropped and confirmed, Esc, the question and the print), and the documents of a multi-page job
// chosen and printed as one job.
#pragma once

#include "document/Command.h"
#include "print/PrintJobs.h"

#include <functional>
#include <span>

class TMDIChild;
struct TPrintFrame;
struct TToolState;

// The snapshot every click of the print mode writes; nothing reads it back.
inline constexpr const char* kBeforePrintFile = "BeforePrntAction.Ktd";

// What the print mode reaches beyond its window: the printer (null: no print is made) and the
// multi-document job (the frame's; without one, such a print does nothing). The frame installs
// them; tests their own.
struct TPrintServices {
    TPrinter* Printer = nullptr;
    std::function<TJobEnd(const TPrintRequest& request)> PrintDocuments;
};
TPrintServices& PrintServices();

// The printer's page geometry into the frame: printable extent, resolution, sheet and margins in
// mm, the two axes exchanged with the 90-degree option.
void ReadPrinterGeometry(TPrintFrame& frame, const TDeviceCaps& caps, bool rotate);

// The PDF the printer dialog proposes for a drawing: its name with ".pdf" beside it, or in the
// home folder for a drawing that has no file yet.
QString ProposedPdfFile(const TMDIChild& window);

// The set-up of the print command on a window: printer dialog, frame, page setup. Gives what
// becomes PrintSetupDone: true when both were confirmed and the page setup applied.
bool FilePrintActionExecute(TMDIChild& window, TPrinter& printer, TToolState& tools);

// Mode 2. Left at step 0 prints; right at step 0 lifts the frame; at step 1 the frame is dropped
// on the free point (left, then printed) or a search point (right). Esc at step 0 or 1
// abandons the print (step 3).
class TFilePrint : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void WriteSnapshot(TCommandKit& kit);
    void Lift(TCommandKit& kit, const TClick& click);
    void Drop(TCommandKit& kit, TMDIChild& window, TFloatPoint p);
    void Print(TCommandKit& kit, TMDIChild& window);

    // The drawing as the last snapshot of this run found it: while it is the same, the snapshot
    // on disk still holds it and is not written again.
    struct TDrawingMark {
        int Lines = -1, Arcs = 0, Points = 0, Texts = 0, Polygons = 0, Images = 0;
        bool Modified = false;
        bool operator==(const TDrawingMark&) const = default;
    };
    TDrawingMark written_;
};

// The documents of a multi-document job, chosen in the order list: every window's Tag becomes
// its place in the job (0 not chosen); windows chosen last time come pre-checked. Gives the count
// chosen, 0 when cancelled or nothing is open.
int ChoosePrintDocuments(std::span<TMDIChild* const> windows);

// The chosen windows (Tag 1 .. PrintDocumentCount, each place in window order) as one job, a page
// each: every one takes the page setup's pen widths and dot and dash lengths first, and keeps
// them, and prints turned as the request is (its rotation angle -90), whatever its own PRotate.
// Gives how the job ended.
TJobEnd PrintChosenDocuments(TPrinter& printer, std::span<TMDIChild* const> windows,
                             const TToolState& tools, const TPrintRequest& request);
