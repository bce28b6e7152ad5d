// TSetUpDlg, the options: the text-editing and calculation keys of the settings file and the
// active drawing's dimension and number style, on three pages. The values are checked all
// together on OK; only an accepted OK writes anything.
#pragma once

#include "dialogs/FieldDialog.h"

#include <span>
#include <string>

class TScaleCanvas;

// The pages in their order: the frame's option menu items open the dialog at one of them.
enum TSetUpPage { kSetUpEditPage = 0, kSetUpCalcPage = 1, kSetUpMeasurePage = 2 };

struct TSetUpValues {
    // [Edit] and [Calc] of the settings file.
    bool CopyStyle = false;
    QString CopyJoinString;
    QString PasteCRLFValue = QStringLiteral("5");
    int ReCalcCount = 1;
    // The drawing's dimension and number style.
    int MeasureEdge = 0;  // 0 dot, 1 arrow
    int MeasureUnit = 0;  // 0 mm, 1 m
    int AreaUnit = 1;     // 0 mm2, 1 m2
    int MeasureKANMA = 0; // thousands comma: 0 no, 1 yes
    QString sLenEdit = QStringLiteral("2");
    QString sAngEdit = QStringLiteral("15");
    QString sAroEdit = QStringLiteral("0");
    QString sIntEdit = QStringLiteral("0");
    int sFloatEdit = 0; // decimal places

    void Load(const std::string& settingsPath, const TScaleCanvas& sc);
    QString Validate() const { return {}; }
    // Writes the settings keys (false when the file could not be written) and the drawing's
    // style; a changed style marks the drawing modified.
    bool Apply(const std::string& settingsPath, TScaleCanvas& sc) const;
    bool operator==(const TSetUpValues&) const = default;
};

std::span<const TFieldRow<TSetUpValues>> SetUpRows();

// Shows the options at a page; 1 after an accepted OK (values then holds what was entered).
int ShowSetUpDlg(TSetUpValues& values, int page, QWidget* owner = ModalOwner());

// The whole options run on a drawing: load, show, apply. Gives the modal result; a settings
// file that could not be written is told by the write (TIniFile).
int RunSetUpDlg(TScaleCanvas& sc, int page, QWidget* owner = ModalOwner());
