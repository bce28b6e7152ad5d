// Every dialog of the program, each opened as the program opens it, over a small world the
// dialogs show: a folder of pictures and files, a drawing with a line on every layer (saved
// there too) and the line-pattern file of the pattern picker. The dialog fit test and the text
// field test of every dialog run this one list, so a dialog added here is covered by both.
#pragma once

#include "engine/ScaleCanvas.h"
#include "platform/Bitmap.h"
#include "platform/FileDialogs.h"
#include "platform/UserQuestions.h"
#include "support/PictureFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

struct TDialogOpener {
    const char* name;
    std::function<void()> open; // shows the dialog modally; returns once it has closed
};

class TEveryDialog {
  public:
    // Writes the world's files; a file that could not be written is a failure of the test.
    TEveryDialog();
    TEveryDialog(const TEveryDialog&) = delete;
    TEveryDialog& operator=(const TEveryDialog&) = delete;

    // True when every file of the world was written.
    bool Ready() const { return ready_; }
    // The openers, in the order of the menus' and boxes' kinds: the program's own dialogs, the
    // toolkit's message and question boxes, input box and file dialog, the input bar.
    std::vector<TDialogOpener> Openers();

    TScaleCanvas Drawing;

  private:
    TPictureFolder pictures_;
    std::string patterns_;
    TQtUserQuestions questions_;
    TQtFileDialogs files_;
    std::array<TColor, 256> palette_{};
    bool ready_ = true;
};

// Hands each dialog window that shows while it lives to Inspect, on the turn of the event loop
// after its show (laid out, its own modal run begun). A dialog that shows while another is being
// inspected is handed over too, unless the watch was made to pass such dialogs by.
class TShownDialogWatch : public QObject {
  public:
    explicit TShownDialogWatch(bool nestedToo) : nestedToo_(nestedToo) {
        qApp->installEventFilter(this);
    }
    ~TShownDialogWatch() override { qApp->removeEventFilter(this); }

  protected:
    virtual void Inspect(QDialog& dialog) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow() &&
            (nestedToo_ || !inspecting_)) {
            QPointer<QDialog> shown(dialog);
            QTimer::singleShot(0, dialog, [this, shown] {
                if (!shown) return;
                const bool outer = !inspecting_;
                inspecting_ = true;
                Inspect(*shown);
                if (outer) inspecting_ = false;
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool nestedToo_;
    bool inspecting_ = false;
};
