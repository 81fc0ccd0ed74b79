/*
 * Keeps the state of the open note and tells its listeners about changes. Each setter compares,
 * stores and then signals, so a slot already reads the new value. The setters for recording,
 * transcript and document also advance the shared write counter that untouchedSince() checks.
 * clear() and showInScript() are built from these setters and so follow the same rules.
 */
#include "model/library/DetailState.h"

#include "model/ThreadCheck.h"

using namespace Qt::StringLiterals;

std::optional<QList<Segment>> DetailState::segments() const
{
    if (!m_transcript)
        return std::nullopt;
    // A loaded transcript without segments gives an empty list, which callers can tell from
    // nullopt, nothing loaded.
    return m_transcript->segments.value_or(QList<Segment>());
}

void DetailState::setRecording(const std::optional<Recording> &recording)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    // Stamped before the comparison, so writing an equal value counts too. A loader that noted 4
    // finds stamp 5 here and must drop its result.
    touch(Part::recording);
    if (m_recording == recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged();
}

void DetailState::setTranscript(const std::optional<Transcript> &transcript)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    touch(Part::transcript);
    if (m_transcript == transcript)
        return;
    m_transcript = transcript;
    Q_EMIT transcriptChanged();
}

void DetailState::setDocument(const std::optional<NoteDocument> &document)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    touch(Part::document);
    if (m_document == document)
        return;
    m_document = document;
    Q_EMIT documentChanged();
}

void DetailState::setMarks(const QList<Mark> &marks)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_marks == marks)
        return;
    m_marks = marks;
    Q_EMIT marksChanged();
}

void DetailState::setError(const QString &error)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void DetailState::setFocus(const std::optional<Range> &focus)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_focus == focus)
        return;
    m_focus = focus;
    Q_EMIT focusChanged();
}

void DetailState::setGaps(const QList<InputGap> &gaps)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_gaps == gaps)
        return;
    m_gaps = gaps;
    Q_EMIT gapsChanged();
}

void DetailState::setDetailTab(NoteTab tab)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_detailTab == tab)
        return;
    m_detailTab = tab;
    Q_EMIT detailTabChanged();
}

void DetailState::setOriginalMode(const QString &mode)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_originalMode == mode)
        return;
    m_originalMode = mode;
    Q_EMIT originalModeChanged();
}

void DetailState::showInScript(const Range &range)
{
    setDetailTab(OriginalTab);
    setOriginalMode(QStringLiteral("script"));
    setFocus(range);
}

void DetailState::clear()
{
    // Even when these three are already empty, the calls stamp them, so a load begun before
    // clear() fails untouchedSince().
    setRecording(std::nullopt);
    setTranscript(std::nullopt);
    setDocument(std::nullopt);
    setMarks({});
    setError({});
    setFocus(std::nullopt);
    setGaps({});
}
