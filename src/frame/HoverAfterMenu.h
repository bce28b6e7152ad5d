// THoverAfterMenu: a menu that goes from under the pointer (an item chosen by a click) leaves the
// pointer over whatever lay beneath it, and Qt tells the tool button there that the pointer has
// entered it: the button shows its hover frame and puts its status tip in the status bar, though
// the click was the menu's. When the chosen item runs events before Qt has finished with the
// click (closing a drawing does), Qt then takes the menu for the widget under the pointer, and the
// button never hears that the pointer left: frame and tip stay until the pointer passes over the
// button again. This filter of the application's events holds such an entry back while the
// pointer rests; the pointer's first move (or a press) over the button lets it enter then.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QToolButton;

class THoverAfterMenu : public QObject {
  public:
    // Watches the application's events as long as it lives.
    explicit THoverAfterMenu(QObject* parent);
    ~THoverAfterMenu() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Release(const QPoint& pointer);

    bool holding_ = false;
    QPoint closedAt_;
    QPointer<QToolButton> held_;
};
