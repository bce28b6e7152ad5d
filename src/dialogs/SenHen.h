// TSenHenDlg: the line-deformation pattern picker. It shows the first 16 patterns of a pattern
// file as small drawings in a 4 x 4 grid, each with its name and line count, and gives back the
// chosen file, its data name, the pattern's number and its line count. The user may switch to
// another file from inside ("ファイル変更"). The dialog reads the document canvas's palette and
// text kinds only; the previews are its own canvases.
//
// Results: 6 after OK (or Enter) or a double click on a preview, 1 after Close or Esc, 2 when
// the window is closed by its close box. Only 6 is a choice.
#pragma once

#include "dialogs/ModalDialog.h"

#include <array>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class TPreviewGrid;
class TScaleCanvas;

class TSenHenDlg : public TModalDialog {
  public:
    // An empty file name asks for a file at once; cancelled, the dialog shows nothing.
    TSenHenDlg(TScaleCanvas* canvas, std::string fileName);
    ~TSenHenDlg() override;

    TScaleCanvas* Canvas = nullptr; // not owned
    std::array<int, 16> LineCounts{};
    std::string FileName;
    int PatternIndex = 0; // the last clicked slot, 1..16; 0 before any click
    std::string DataName;
    int LineCount = 0; // the last clicked slot's line count
    int DataCount = 0;
    std::vector<std::string> Lines; // the whole file

    const std::string& GetDataFile() const { return FileName; }
    const std::string& GetDataName() const { return DataName; }
    // The data name (characters 2 to 15 of line 1, trimmed, never cut inside a double-byte
    // character) and the pattern count (line 2, 0 when it is no number or missing); gives the
    // count.
    int ReadHeader(const std::vector<std::string>& lines);
    // Slot 1..16: its name and its line count (blank when negative); above 16 nothing.
    void ShowSlotLabels(int slot, const std::string& name, int lineCount);
    // The header read and the 16 previews drawn from the file; a count of 0 shows none.
    void Activate();
    // "ファイル変更": another file from the open dialog, shown at once.
    void ChangeFile();
    // A click on slot k (0..15) chooses it and frames its preview.
    void ChooseSlot(int k);

    TPreviewGrid* Grid = nullptr;
    std::array<QLabel*, 16> NameLabels{};
    std::array<QLabel*, 16> CountLabels{};
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void LoadLines();
    // Every slot empty: blank labels, no preview, line count -1.
    void ClearSlots();
    bool shown_ = false;
};
