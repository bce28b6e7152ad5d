// TProgBarDlg: the progress window of the file readers and writers and of multi-document
// printing. The user sets the caption and steps ProgressBar1 (range 0..80) by the bar's step
// (10). It is also the progress interface of the native reader and writer: Begin sets the
// caption and shows the window, Step steps the bar.
#pragma once

#include "files/Scalecanvasio.h"

#include <QDialog>

class QProgressBar;

class TProgBarDlg : public QDialog, public TFileProgress {
  public:
    explicit TProgBarDlg(QWidget* owner);

    QProgressBar* ProgressBar1;
    int BarStep = 10;
    // Advances ProgressBar1 by BarStep, up to its maximum, and repaints it at once.
    void StepIt();

    void Begin(const QString& caption) override;
    void Step() override { StepIt(); }
};
