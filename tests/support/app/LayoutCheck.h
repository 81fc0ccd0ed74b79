#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

// Looks at a rendered window the way a person would and names what is broken:
// a visible item that draws something and lies partly outside the window (a
// clipping scroll area may cut its content), a text wider than its box that
// neither elides nor wraps, a field that is not being edited but shows its text
// cut, and a text that says "undefined", "NaN", "[object Object]" or a raw id.
// Each fault is one line: what is wrong, the item's path and its text. It is a
// walk over the item tree, cheap enough to run after every rendered scene.
namespace LayoutCheck {

// What may overflow on purpose: an item whose path contains `where`.
struct Allowed
{
    QString where;
    QString why;
};
const QList<Allowed> &allowed();

// The faults of `window` as it is now. `rawIds` are the ids of the data shown
// (notes, items, templates): a text equal to one of them is a raw id.
QStringList faults(QQuickWindow *window, const QStringList &rawIds = {});

// Fails the running test (and goes on with it) when `window` has faults;
// `shot` names the picture in the message.
void verify(QQuickWindow *window, const QString &shot);

// The item's path from the window's root: QML type names with "#objectName".
QString pathOf(const QQuickItem *item);

} // namespace LayoutCheck
