#include "SpaceKeyFilter.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QWindow>

bool SpaceKeyFilter::typingInText()
{
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool SpaceKeyFilter::controlTakesSpace()
{
    // A control focused by a click shows no focus and keeps no claim on the key,
    // so the shortcut still works after the user clicked a button.
    const QObject *focus = QGuiApplication::focusObject();
    if (!focus || !focus->property("visualFocus").toBool())
        return false;
    return focus->inherits("QQuickAbstractButton") || focus->inherits("QQuickComboBox");
}

bool SpaceKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // A key event travels from the window to its items: decide once, at the window.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Space || key->isAutoRepeat())
        return false;
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier)
        return false;
    const QWindow *window = static_cast<QWindow *>(watched);
    if (window->flags().testFlag(Qt::Tool) || typingInText() || controlTakesSpace())
        return false;
    return m_decide();
}
