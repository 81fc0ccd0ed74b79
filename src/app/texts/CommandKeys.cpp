#include "texts/CommandKeys.h"

namespace CommandKeys {

QKeySequence pauseResume() { return QKeySequence(Qt::SHIFT | Qt::Key_Space); }
QKeySequence stopRecording() { return QKeySequence(Qt::SHIFT | Qt::Key_Return); }
QKeySequence bookmark() { return QKeySequence(Qt::CTRL | Qt::Key_B); }
QKeySequence captions() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L); }
QKeySequence undoEdit() { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z); }

QString shown(const QKeySequence &keys)
{
    // The portable form spells the modifiers out (Ctrl, Shift, Alt) on every desktop.
    return keys.toString(QKeySequence::PortableText);
}

} // namespace CommandKeys
