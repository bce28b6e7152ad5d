// TPrinterSetupDlg: the page setup "印刷設定" of the print command: magnification with its
// presets, print origin, quality, the 90-degree turn, the printed pen width of every colour
// index in a 16 x 16 grid, the text and raster options and the printed dot and dash lengths.
// The pen widths and three options live in the settings file ([PenWidth], [Option]), loaded as
// the form shows and saved by an accepted OK. The caller fills the model and reads it back
// after OK; Cancel, Esc and the close box change nothing.
#pragma once

#include "dialogs/FieldDialog.h"

#include <array>

struct TPrinterSetupDlg {
    float PaperHeight = 210; // the sheet along the drawing's y axis, mm
    float PaperWidth = 297;  // the sheet along the drawing's x axis, mm
    float Zoom = 1;          // ZoomEdit / 100
    float OriginX = 0, OriginY = 0;
    int Quality = 0;        // ColorButton: 0 "白黒", 1 "カラー", 2 "画像だけカラー"
    bool TextAngle = false; // CheckBox1
    bool TextBackground = false; // CheckBox3
    std::array<TColor, 256> Palette{};
    std::array<float, 256> PenWidth{}; // mm per colour index

    // The texts and states of the form's controls, as the caller writes and reads them.
    QString Caption = QStringLiteral("印刷設定");
    QString ZoomEdit = QStringLiteral("100");
    QString PaperX0Edit = QStringLiteral("0"), PaperY0Edit = QStringLiteral("0");
    QString DotLengthEdit = QStringLiteral("1.5"), DashLengthEdit = QStringLiteral("5");
    bool OriginCBox = true;    // the origin is the printer's printable area's corner
    bool Orient90CBox = false; // "90度回転"
    bool CheckBox2 = false;    // a page per layer group
    bool CheckBox4 = false;    // shapes printed as raster data

    void SetTextAngle(bool flag) { TextAngle = flag; }
    // [PenWidth] "PenColor0.00".."PenColor255.00" (1.0 each when missing) in place of the
    // caller's widths; [Option] "TextAngle", "PagePrint" and "BMPPrint" (false when missing).
    void LoadSettings();
    // Writes what LoadSettings reads.
    void SaveSettings() const;
    // The magnification ZoomEdit gives: its expression's value / 100, an empty text or 0 taken
    // as 100 %.
    float ZoomOfEdit() const;
    // Refuses a magnification outside 0 < Zoom <= 2.
    QString Validate() const;
    bool operator==(const TPrinterSetupDlg&) const = default;
};

// The "PenWidth" key of a colour index: "PenColor" and the index with two decimals.
std::string PenWidthKey(int index);

// Shows the form over the model after LoadSettings. OK with every value accepted (the lengths
// numbers, the magnification within range) saves the settings and leaves the model as the
// form shows it, Zoom and the origin read from their texts, the sheet's sides as the turns left
// them; it gives 1. Anything else gives 2 and leaves the model as the settings file filled it.
int ShowPrinterSetupDlg(TPrinterSetupDlg& values, QWidget* owner = ModalOwner());
