#pragma once

#include <QFont>
#include <QString>

// Cuts of a text to a number of laid-out lines at a width, measured with
// QTextLayout in the font it is drawn in. Main thread (fonts).
namespace LineCut {

// The lines laid out for `text` at `width`.
int lineCount(const QString &text, const QFont &font, qreal width);
// The text as it fits in `lines` lines, cut at the head: the start is dropped
// (at a character boundary) and replaced by "…", so the latest words stay in
// view. The whole text when it fits; a width or count below 1 gives "".
QString head(const QString &text, const QFont &font, qreal width, int lines);

} // namespace LineCut
