#include "views/note/NotePresenter.h"

#include "texts/PanelTexts.h"

#include "audio/gaps/GapRules.h"
#include "text/Lang.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

NotePresenter::NotePresenter(QObject *parent)
    : QObject(parent)
    , m_documentRows(new DocumentListModel(this))
    , m_transcriptRows(new TranscriptListModel(this))
{
}

void NotePresenter::setRecording(const std::optional<Recording> &recording)
{
    if (recording == m_recording)
        return;
    const bool startChanged = !recording || !m_recording || recording->startedAt != m_recording->startedAt;
    m_recording = recording;
    if (startChanged)
        refreshTranscriptRows();
    Q_EMIT recordingChanged();
}

void NotePresenter::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void NotePresenter::setDocument(const std::optional<NoteDocument> &document)
{
    if (document == m_document)
        return;
    m_document = document;
    m_documentRows->setDocument(document);
    refreshTemplateSections();
    Q_EMIT documentChanged();
    // The menu's check mark follows the document's template.
    Q_EMIT templatesChanged();
}

void NotePresenter::setTranscript(const std::optional<Transcript> &transcript)
{
    if (transcript == m_transcript)
        return;
    m_transcript = transcript;
    refreshTranscriptRows();
    m_documentRows->setSegments(transcript ? transcript->segments.value_or(QList<Segment>()) : QList<Segment>());
    Q_EMIT transcriptChanged();
}

void NotePresenter::setGaps(const QList<InputGap> &gaps)
{
    if (gaps == m_gaps)
        return;
    m_gaps = gaps;
    refreshTranscriptRows();
    Q_EMIT gapsChanged();
}

void NotePresenter::setMarks(const QList<Mark> &marks)
{
    if (marks == m_marks)
        return;
    m_marks = marks;
    Q_EMIT marksChanged();
}

void NotePresenter::setFocus(const std::optional<std::pair<qint64, qint64>> &range)
{
    m_transcriptRows->setFocus(range);
}

void NotePresenter::setPlayPosition(std::optional<qint64> positionMs)
{
    m_transcriptRows->setPosition(positionMs);
}

void NotePresenter::clear()
{
    setRecording(std::nullopt);
    setError({});
    setDocument(std::nullopt);
    setTranscript(std::nullopt);
    setGaps({});
    setMarks({});
    setFocus(std::nullopt);
    setPlayer({});
    // A question in flight belongs to the note that was open: it ends here.
    setAsks({}, false);
    setTopics(std::nullopt, false);
    m_documentRows->clearPending();
}

void NotePresenter::refreshTranscriptRows()
{
    m_transcriptRows->setContent(m_transcript, m_gaps,
                                 m_recording ? m_recording->startedAt : std::optional<QString>());
}

void NotePresenter::retranslate()
{
    // Rows derive their texts when asked: a content refresh re-announces them.
    refreshTranscriptRows();
    m_documentRows->retranslate();
    Q_EMIT recordingChanged();
    Q_EMIT documentChanged();
    Q_EMIT transcriptChanged();
    Q_EMIT gapsChanged();
    Q_EMIT marksChanged();
    Q_EMIT asksChanged();
    Q_EMIT playerChanged();
    Q_EMIT topicsChanged();
    Q_EMIT templatesChanged();
}

QString NotePresenter::recordingId() const { return m_recording ? m_recording->id : QString(); }
QString NotePresenter::title() const { return m_recording ? m_recording->title.value_or(QString()) : QString(); }
QString NotePresenter::kind() const { return m_recording ? m_recording->kind : QString(); }
QString NotePresenter::kindSymbol() const { return PanelTexts::kindSymbol(kind()); }
QString NotePresenter::kindName() const { return PanelTexts::kindName(kind()); }
QString NotePresenter::dateChip() const { return m_recording ? PanelTexts::dateChip(*m_recording) : QString(); }
QString NotePresenter::folderChip() const { return m_recording ? PanelTexts::folderChip(*m_recording) : QString(); }
QString NotePresenter::folder() const { return m_recording ? m_recording->folder.value_or(QString()) : QString(); }
QString NotePresenter::contextChip() const { return m_recording ? PanelTexts::contextChip(*m_recording) : QString(); }
QString NotePresenter::reviewChip() const { return m_recording ? PanelTexts::reviewChip(*m_recording) : QString(); }
bool NotePresenter::transcriptReady() const { return m_recording && m_recording->transcriptReady.value_or(false); }
bool NotePresenter::failed() const { return m_recording && m_recording->progress == "failed"_L1; }
bool NotePresenter::ready() const { return m_recording && m_recording->progress == "ready"_L1; }

int NotePresenter::step() const
{
    return m_recording ? PanelTexts::step(m_recording->progress, m_recording->transcriptReady) : 0;
}

QString NotePresenter::estimate() const { return m_recording ? PanelTexts::estimate(m_recording->etaAt) : QString(); }

QString NotePresenter::failureMessage() const
{
    return m_recording ? PanelTexts::failureMessage(*m_recording) : QString();
}

qint64 NotePresenter::durationMs() const
{
    return m_recording && m_recording->durationMs ? *m_recording->durationMs : -1;
}

QString NotePresenter::memo() const { return m_recording ? m_recording->memo.value_or(QString()) : QString(); }
QString NotePresenter::context() const { return m_recording ? m_recording->context.value_or(QString()) : QString(); }
QString NotePresenter::templateId() const { return m_document ? m_document->templateRef.id : QString(); }

QString NotePresenter::templateName() const
{
    return m_document ? PanelTexts::templateLabel(m_document->templateRef, m_templates) : QString();
}

QString NotePresenter::canUndo() const
{
    return m_transcript ? m_transcript->canUndo.value_or(QString()) : QString();
}

QString NotePresenter::gapsText() const
{
    return m_gaps.isEmpty() ? QString() : T(u"소리 없는 구간 "_s, u"Silent gaps "_s) + GapRules::totalText(m_gaps);
}

QVariantList NotePresenter::marks() const
{
    QVariantList list;
    for (const Mark &m : m_marks) {
        list.append(QVariantMap{{u"id"_s, m.id},
                                {u"atMs"_s, m.atMs},
                                {u"time"_s, clock(m.atMs)},
                                {u"symbol"_s, m.kind == "memo"_L1 ? u"note.text"_s : u"bookmark"_s},
                                {u"text"_s, m.text && !m.text->isEmpty() ? *m.text : T(u"북마크"_s, u"Bookmark"_s)}});
    }
    return list;
}

void NotePresenter::setPlayer(const Player &player)
{
    m_player = player;
    setPlayPosition(player.loaded && player.playing ? std::optional(player.positionMs) : std::nullopt);
    Q_EMIT playerChanged();
}

void NotePresenter::setAsks(const QList<Ask> &asks, bool asking)
{
    m_asks = asks;
    m_asking = asking;
    Q_EMIT asksChanged();
}

void NotePresenter::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    // The edit queue finished: saves under way are over, whatever their outcome.
    if (!working)
        m_documentRows->clearPending();
    Q_EMIT workingChanged();
}

void NotePresenter::setDetailTab(const QString &tab)
{
    if (tab == m_detailTab)
        return;
    m_detailTab = tab;
    Q_EMIT detailTabChanged();
}

void NotePresenter::setOriginalMode(const QString &mode)
{
    if (mode == m_originalMode)
        return;
    m_originalMode = mode;
    Q_EMIT originalModeChanged();
}

QVariantList NotePresenter::asks() const
{
    QVariantList list;
    for (const Ask &a : m_asks) {
        QVariantList evidence;
        for (const Evidence &e : a.evidence) {
            evidence.append(QVariantMap{{u"label"_s, clock(e.startMs)},
                                        {u"quote"_s, e.quote.value_or(QString())},
                                        {u"segStart"_s, e.segStart},
                                        {u"segEnd"_s, e.segEnd}});
        }
        list.append(QVariantMap{{u"id"_s, a.id},
                                {u"question"_s, a.question},
                                {u"answer"_s, a.answer.value_or(QString())},
                                {u"hasAnswer"_s, a.answer.has_value()},
                                {u"failed"_s, a.failed},
                                {u"evidence"_s, evidence}});
    }
    return list;
}

void NotePresenter::setTopics(const std::optional<TopicSummary> &summary, bool working)
{
    if (summary == m_topics && working == m_topicsWorking)
        return;
    m_topics = summary;
    m_topicsWorking = working;
    Q_EMIT topicsChanged();
}

QVariant NotePresenter::topics() const
{
    // The views test for null: an invalid QVariant would reach them as undefined.
    if (!m_topics)
        return QVariant::fromValue(nullptr);
    QVariantList topics;
    for (const Topic &t : m_topics->topics)
        topics.append(QVariantMap{{u"id"_s, t.id},
                                  {u"title"_s, t.title},
                                  {u"startMs"_s, t.startMs},
                                  {u"endMs"_s, t.endMs},
                                  {u"bullets"_s, t.bullets}});
    return QVariantMap{{u"source"_s, m_topics->source}, {u"topics"_s, topics}};
}

void NotePresenter::setTemplates(const QList<TemplateInfo> &templates)
{
    if (templates == m_templates)
        return;
    m_templates = templates;
    refreshTemplateSections();
    Q_EMIT templatesChanged();
    // The chip may name the template from the library's list.
    Q_EMIT documentChanged();
}

void NotePresenter::refreshTemplateSections()
{
    QList<TemplateSection> sections;
    if (m_document) {
        for (const TemplateInfo &t : std::as_const(m_templates)) {
            if (t.id == m_document->templateRef.id)
                sections = t.sections.value_or(QList<TemplateSection>());
        }
    }
    m_documentRows->setTemplateSections(sections);
}

QVariantList NotePresenter::templates() const
{
    QVariantList list;
    const QString current = templateId();
    for (const TemplateInfo &t : m_templates)
        list.append(QVariantMap{{u"id"_s, t.id},
                                {u"name"_s, t.displayName()},
                                {u"item"_s, PanelTexts::templateItem(t.id, t.displayName(), current)}});
    return list;
}
