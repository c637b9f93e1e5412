#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

// Types `text` into `widget` one character at a time, as a keyboard (or an
// input method committing each character) would; works for any script,
// unlike QTest::keyClicks. A character outside the Basic Multilingual Plane
// (😀, 𠮷) arrives whole, as its two UTF-16 units in one event.
inline void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, units);
        i += units - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, c);
        QApplication::sendEvent(widget, &release);
    }
}

// Character by character, each to whatever has the focus by then, as a
// keyboard sends them: on a grid the first key opens the cell's editor and
// the rest go into it.
inline void typeToFocus(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text.at(i).isHighSurrogate() ? 2 : 1;
        typeText(QApplication::focusWidget(), text.mid(i, units));
        i += units - 1;
    }
}

}  // namespace testsupport
