#pragma once

#include <QObject>

#include <functional>

// The space bar as the main window's shortcut, installed on the application. It
// leaves alone a space typed into a text input, one sent to a control the user
// reached with the keyboard (a button or check box takes Space as its own), one
// with a modifier held, and one sent to a tool window such as the captions
// panel; for the rest it asks `decide` (true: handled, the key is swallowed;
// false: it goes on to the focused control). Main thread.
class SpaceKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit SpaceKeyFilter(std::function<bool()> decide, QObject *parent = nullptr)
        : QObject(parent), m_decide(std::move(decide))
    {
    }

    // Whether the focused object takes text input (a text field or editor has focus).
    // App-wide recording keys must not act while it does.
    static bool typingInText();
    // Whether the focused object is a button-like control that shows keyboard
    // focus: pressing Space there presses the control.
    static bool controlTakesSpace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_decide;
};
