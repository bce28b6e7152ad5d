// Answers the document-comment dialog ("プロパティー") that a save under a new name opens before
// the save dialog: OK by default (with a first comment typed when one is given), or Cancel. It
// counts the dialogs it answered; installed for the lifetime of the object.
#pragma once

#include "dialogs/FieldDialog.h"
#include "support/FieldDialogCases.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

class TCommentsAnswer {
  public:
    TCommentsAnswer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }

    bool Accept = true;
    QString Comment1; // typed into the first comment when not empty
    int Answered = 0;

  private:
    void Answer() {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->windowTitle() != QStringLiteral("プロパティー")) return;
        ++Answered;
        if (!Comment1.isEmpty()) field_dialog_cases::Enter(*dialog, "fComment1", Comment1);
        (Accept ? dialog->OKBtn : dialog->CancelBtn)->click();
    }
    QTimer timer_;
};
