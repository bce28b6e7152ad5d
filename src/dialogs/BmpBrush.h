// TBmpBrushDlg: the brush dialog "ブラシの選択", a thin widget over the run's TBmpBrushChoice.
// Pages "模様" and "部材" list their folders' pictures as 48 x 48 thumbnails (a click chooses one
// and closes with 1), page "色" the palette (a left click chooses and closes with 1, a right click
// edits the entry in the colour chooser and keeps the dialog open). "参照..." picks a picture
// page's folder; "&OK" closes with 1, the close box and Esc with 2. One for the run: its lists
// stay filled between showings.
#pragma once

#include "dialogs/BmpBrushChoice.h"
#include "dialogs/ModalDialog.h"

#include <QImage>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TBmpBrushDlg : public TModalDialog {
  public:
    // The form's own size; narrower, its caption, tabs and buttons no longer show whole.
    static constexpr int kFormWidth = 386, kFormHeight = 257;
    TBmpBrushDlg(TBmpBrushChoice& choice, QWidget* owner);
    ~TBmpBrushDlg() override;

    TBmpBrushChoice& Choice;

    // The plain operations with the widgets following them.
    void SelectPage(int page);
    void SetPagesVisible(bool patterns, bool parts, bool colours);
    void LoadFolders(const std::string& patternFolder, const std::string& partFolder);
    // Takes the thumbnails made so far into the lists (the workers' notice runs it too).
    void TakeThumbnails();

    // What the mouse does, callable without a real mouse.
    void PictureMouseUp(int page);                           // ListView1MouseUp, ListView2MouseUp
    void ColorMouseUp(Qt::MouseButton button, int x, int y); // PaintBox1MouseUp
    void ColorMouseMove(int x, int y);                       // PaintBox1MouseMove
    void RefButtonClick();

    // The colour chooser of a right click: the new colour, or nothing when cancelled. The
    // program's is the toolkit's colour dialog; tests replace it.
    std::function<std::optional<TColor>(TColor)> AskColor;

    // The colour page as last painted, off screen; the hover frame is drawn over it.
    const QImage& CellImage() const { return cells_; }
    void RepaintCells();
    void PaintCellsIfStale();

    // Published components, found by name in tests.
    QTabWidget* PageControl1 = nullptr;
    QListWidget* ListView1 = nullptr; // patterns
    QListWidget* ListView2 = nullptr; // parts
    QWidget* PaintBox1 = nullptr;
    QToolButton* RefButton = nullptr;
    QPushButton* Button1 = nullptr;

  private:
    QListWidget* ListOf(int page) const { return page == bpPattern ? ListView1 : ListView2; }
    void FillList(int page);
    void ShowListings(); // the lists whose listing changed
    void ShowThumbnail(int page, size_t index);
    void PageControl1Change(int page);

    QImage cells_;
    TPalette paintedPalette_{};
    std::array<unsigned, 2> shownVersions_{};
    std::deque<std::pair<int, size_t>> arrived_; // thumbnails taken, not yet on their items
    bool paging_ = false;                        // a page turned by the program, not by the user
    std::atomic<bool> noticePosted_{false};
};
