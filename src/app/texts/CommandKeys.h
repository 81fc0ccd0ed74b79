#pragma once

#include <QKeySequence>
#include <QString>

// The keys of the commands whose controls name them in their hover help. The
// menu commands own these keys (the menu rules take them from here); the views
// only show them, spelled as the menus show them ("Ctrl+Shift+L"). Pure.
namespace CommandKeys {

QKeySequence pauseResume();
QKeySequence stopRecording();
QKeySequence bookmark();
QKeySequence captions();
QKeySequence undoEdit();

// The keys as shown beside a menu item and in hover help.
QString shown(const QKeySequence &keys);

} // namespace CommandKeys
