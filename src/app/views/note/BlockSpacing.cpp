/*
 * Keeps a line distance merged into every block of a text document. A new document, a new spacing
 * and each change of the contents all lead to apply(), which formats the whole document again.
 */
#include "views/note/BlockSpacing.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

void BlockSpacing::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    // The old document must be let go first, or its changes would go on calling apply().
    disconnect(m_watch);
    m_document = document;
    if (document && document->textDocument())
        m_watch = connect(document->textDocument(), &QTextDocument::contentsChanged, this, &BlockSpacing::apply);
    apply();
    Q_EMIT documentChanged();
}

void BlockSpacing::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    apply();
    Q_EMIT spacingChanged();
}

void BlockSpacing::apply()
{
    // Setting the format changes the contents once more: not again from there.
    if (m_applying || !m_document || !m_document->textDocument())
        return;
    m_applying = true;
    QTextDocument *doc = m_document->textDocument();
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_spacing, QTextBlockFormat::LineDistanceHeight);
    // Merging sets the line height alone and keeps the blocks' other formatting, such as alignment
    // and margins.
    cursor.mergeBlockFormat(format);
    m_applying = false;
}
