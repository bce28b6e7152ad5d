// Typing any text into a widget as key events, a press and a release per character, with the
// character as the event's text, as the keyboard delivers it; QTest::keyClicks takes ASCII only.
#pragma once

#include <QTest>
#include <QWidget>

inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
