#include "model/library/DetailState.h"

#include "model/ThreadCheck.h"

using namespace Qt::StringLiterals;

std::optional<QList<Segment>> DetailState::segments() const
{
    if (!m_transcript)
        return std::nullopt;
    return m_transcript->segments.value_or(QList<Segment>());
}

QVariantMap DetailState::recordingMap() const
{
    if (!m_recording)
        return {};
    const Recording &r = *m_recording;
    QVariantMap map{{u"id"_s, r.id},
                    {u"kind"_s, r.kind},
                    {u"title"_s, r.title.value_or(QString())},
                    {u"status"_s, r.status},
                    {u"progress"_s, r.progress},
                    {u"transcriptReady"_s, r.transcriptReady.value_or(false)},
                    {u"startedAt"_s, r.startedAt.value_or(QString())},
                    {u"durationMs"_s, r.durationMs.value_or(-1)},
                    {u"folder"_s, r.folder.value_or(QString())},
                    {u"context"_s, r.context.value_or(QString())},
                    {u"memo"_s, r.memo.value_or(QString())},
                    {u"templateId"_s, r.templateId.value_or(QString())},
                    {u"errorMessage"_s, r.error ? r.error->message.value_or(QString()) : QString()}};
    QVariantList speakers;
    for (const Speaker &s : r.speakers.value_or(QList<Speaker>()))
        speakers.append(QVariantMap{{u"id"_s, s.id}, {u"name"_s, s.name}});
    map.insert(u"speakers"_s, speakers);
    return map;
}

QVariantList DetailState::gapList() const
{
    QVariantList list;
    for (const InputGap &g : m_gaps)
        list.append(QVariantMap{{u"source"_s, g.source},
                                {u"reason"_s, g.reason},
                                {u"startMs"_s, g.startMs},
                                {u"endMs"_s, g.endMs.value_or(-1)}});
    return list;
}

QVariantList DetailState::markList() const
{
    QVariantList list;
    for (const Mark &m : m_marks)
        list.append(QVariantMap{
            {u"id"_s, m.id}, {u"kind"_s, m.kind}, {u"atMs"_s, m.atMs}, {u"text"_s, m.text.value_or(QString())}});
    return list;
}

void DetailState::setRecording(const std::optional<Recording> &recording)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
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
    setRecording(std::nullopt);
    setTranscript(std::nullopt);
    setDocument(std::nullopt);
    setMarks({});
    setError({});
    setFocus(std::nullopt);
    setGaps({});
}
