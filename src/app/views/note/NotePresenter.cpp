/*
 * Presents one note to QML: it listens to the shared state objects, feeds the document and
 * transcript row models, and offers the note's fields as ready texts. follow() sets the sources
 * and can be called again with others. After that each source signal reaches a show or refresh
 * method, which updates the row models first and then raises the presenter's own signal, so
 * bindings that read again find the new rows. The templates are a filtered copy of the library's
 * list, kept for the current note's kind.
 */
#include "views/note/NotePresenter.h"

#include "texts/PanelTexts.h"

#include "audio/gaps/GapRules.h"
#include "text/Lang.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

NotePresenter::NotePresenter(const Sources &sources, QObject *parent)
    : QObject(parent)
    , m_documentRows(new DocumentListModel(this))
    , m_transcriptRows(new TranscriptListModel(this))
{
    // The row models must exist by now, since follow() fills them at once.
    follow(sources);
}

void NotePresenter::follow(const Sources &sources)
{
    // A missing note or template list is replaced by an empty one of the presenter's own, so the
    // other methods use both without a null check. The player and the edit queue have no such
    // replacement and are checked wherever they are used here.
    DetailState *detail = sources.detail ? sources.detail : new DetailState(this);
    TemplateListModel *templates = sources.templates ? sources.templates : new TemplateListModel(this);
    // The empty note and list a presenter made for itself end when it is given the real ones.
    if (m_detail) {
        // This cuts every connection from the old note to the presenter. Without it, following the
        // same note twice would run each slot twice per change.
        disconnect(m_detail, nullptr, this, nullptr);
        if (m_detail->parent() == this)
            m_detail->deleteLater();
    }
    if (m_templateList) {
        disconnect(m_templateList, nullptr, this, nullptr);
        if (m_templateList->parent() == this)
            m_templateList->deleteLater();
    }
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
    m_detail = detail;
    m_templateList = templates;
    m_asks = sources.asks;
    m_topics = sources.topics;
    m_player = sources.player;
    m_edits = sources.edits;
    m_documentRows->setNameChecks(sources.names);

    connect(detail, &DetailState::recordingChanged, this, &NotePresenter::showRecording);
    connect(detail, &DetailState::documentChanged, this, &NotePresenter::showDocument);
    connect(detail, &DetailState::transcriptChanged, this, &NotePresenter::showTranscript);
    // Gaps are part of the transcript rows' content, so the rows are rebuilt before the change is
    // announced.
    connect(detail, &DetailState::gapsChanged, this, [this] {
        refreshTranscriptRows();
        Q_EMIT gapsChanged();
    });
    connect(detail, &DetailState::focusChanged, this, [this] { m_transcriptRows->setFocus(m_detail->focus()); });
    connect(detail, &DetailState::marksChanged, this, &NotePresenter::marksChanged);
    connect(detail, &DetailState::errorChanged, this, &NotePresenter::errorChanged);
    connect(detail, &DetailState::detailTabChanged, this, &NotePresenter::detailTabChanged);
    connect(detail, &DetailState::originalModeChanged, this, &NotePresenter::originalModeChanged);
    // Every kind of model change leads to the same full filtering, which ends early when the
    // templates of this kind stay the same.
    connect(templates, &QAbstractItemModel::modelReset, this, &NotePresenter::refreshTemplates);
    connect(templates, &QAbstractItemModel::rowsInserted, this, &NotePresenter::refreshTemplates);
    connect(templates, &QAbstractItemModel::rowsRemoved, this, &NotePresenter::refreshTemplates);
    connect(templates, &QAbstractItemModel::rowsMoved, this, &NotePresenter::refreshTemplates);
    connect(templates, &QAbstractItemModel::dataChanged, this, &NotePresenter::refreshTemplates);
    if (m_player)
        connect(m_player, &PlayerState::changed, this, &NotePresenter::showPlayer);
    if (m_edits)
        connect(m_edits, &EditQueue::workingChanged, this, &NotePresenter::showWorking);

    // The new sources may already hold data and will not signal it again, so their present state
    // is read once here, after the connections are made. An absent transcript gives an empty
    // segment list.
    m_documentRows->setDocument(detail->document());
    m_documentRows->setSegments(detail->segments().value_or(QList<Segment>()));
    m_transcriptRows->setFocus(detail->focus());
    refreshTranscriptRows();
    refreshTemplates();
    // Needed besides refreshTemplates(), which returns early when the template list is unchanged,
    // although the document, and with it the chosen template, may be another one.
    refreshTemplateSections();
    // This also raises the change signals for the note's texts; the ones below are those it leaves
    // out.
    retranslate();
    Q_EMIT errorChanged();
    Q_EMIT detailTabChanged();
    Q_EMIT originalModeChanged();
    showPlayer();
    Q_EMIT workingChanged();
}

void NotePresenter::showPlayer()
{
    // The row under the position is marked while the audio plays.
    const bool playing = m_player && m_player->loaded() && m_player->playing();
    // Paused, unloaded or absent audio gives no position, which takes the mark off the row.
    m_transcriptRows->setPosition(playing ? std::optional(m_player->positionMs()) : std::nullopt);
    Q_EMIT playerChanged();
}

void NotePresenter::showWorking()
{
    // The edit queue finished: saves under way are over, whatever their outcome.
    if (!working())
        m_documentRows->clearPending();
    Q_EMIT workingChanged();
}

void NotePresenter::showRecording()
{
    // Row times count from the start: the rows change only with it.
    const std::optional<Recording> &recording = m_detail->recording();
    // Compares with the start the rows were last built from. A new title or progress alone leaves
    // them as they are, and having no recording counts as having no start.
    if ((recording ? recording->startedAt : std::nullopt) != m_rowsStartedAt)
        refreshTranscriptRows();
    // The template menu offers the templates of the note's kind.
    refreshTemplates();
    Q_EMIT recordingChanged();
}

void NotePresenter::showDocument()
{
    // The rows and their template sections are both replaced before the signal, so a listener does
    // not meet new rows with the old template's sections.
    m_documentRows->setDocument(m_detail->document());
    refreshTemplateSections();
    Q_EMIT documentChanged();
    // The menu's check mark follows the document's template.
    Q_EMIT templatesChanged();
}

void NotePresenter::showTranscript()
{
    refreshTranscriptRows();
    // The document rows hold the transcript's segments as well, so they must be updated along with
    // the transcript rows.
    m_documentRows->setSegments(m_detail->segments().value_or(QList<Segment>()));
    Q_EMIT transcriptChanged();
}

void NotePresenter::refreshTranscriptRows()
{
    const std::optional<Recording> &recording = m_detail->recording();
    // Remembered so that showRecording() can tell whether the start has changed since this build.
    m_rowsStartedAt = recording ? recording->startedAt : std::nullopt;
    m_transcriptRows->setContent(m_detail->transcript(), m_detail->gaps(), m_rowsStartedAt);
}

void NotePresenter::retranslate()
{
    // Rows derive their texts when asked: a content refresh re-announces them.
    refreshTranscriptRows();
    m_documentRows->retranslate();
    // The values are the same but their wording may differ, and QML bindings read again only after
    // a change signal. A new property with translated text needs its signal raised here too.
    Q_EMIT recordingChanged();
    Q_EMIT documentChanged();
    Q_EMIT transcriptChanged();
    Q_EMIT gapsChanged();
    Q_EMIT marksChanged();
    Q_EMIT playerChanged();
    Q_EMIT templatesChanged();
}

QString NotePresenter::recordingId() const { return loaded() ? recording()->id : QString(); }
QString NotePresenter::title() const { return recording() ? recording()->title.value_or(QString()) : QString(); }
QString NotePresenter::kind() const { return recording() ? recording()->kind : QString(); }
QString NotePresenter::kindSymbol() const { return PanelTexts::kindSymbol(kind()); }
QString NotePresenter::kindName() const { return PanelTexts::kindName(kind()); }
QString NotePresenter::dateChip() const { return recording() ? PanelTexts::dateChip(*recording()) : QString(); }
QString NotePresenter::folderChip() const { return recording() ? PanelTexts::folderChip(*recording()) : QString(); }
QString NotePresenter::folder() const { return recording() ? recording()->folder.value_or(QString()) : QString(); }
QString NotePresenter::contextChip() const { return recording() ? PanelTexts::contextChip(*recording()) : QString(); }
QString NotePresenter::reviewChip() const { return recording() ? PanelTexts::reviewChip(*recording()) : QString(); }
bool NotePresenter::transcriptReady() const { return recording() && recording()->transcriptReady.value_or(false); }
bool NotePresenter::failed() const { return recording() && recording()->progress == "failed"_L1; }
bool NotePresenter::ready() const { return recording() && recording()->progress == "ready"_L1; }

int NotePresenter::step() const
{
    // Without a recording the step is 0.
    return recording() ? PanelTexts::step(recording()->progress, recording()->transcriptReady) : 0;
}

QString NotePresenter::estimate() const { return recording() ? PanelTexts::estimate(recording()->etaAt) : QString(); }

QString NotePresenter::failureMessage() const
{
    return recording() ? PanelTexts::failureMessage(*recording()) : QString();
}

qint64 NotePresenter::durationMs() const
{
    // The test asks whether a duration is present, not whether it is above zero: a known 0 is
    // returned as 0, and -1 stands for unknown.
    return recording() && recording()->durationMs ? *recording()->durationMs : -1;
}

QString NotePresenter::memo() const { return recording() ? recording()->memo.value_or(QString()) : QString(); }
QString NotePresenter::context() const { return recording() ? recording()->context.value_or(QString()) : QString(); }
QString NotePresenter::templateId() const { return documentRecord() ? documentRecord()->templateRef.id : QString(); }

QString NotePresenter::templateName() const
{
    return documentRecord() ? PanelTexts::templateLabel(documentRecord()->templateRef, m_templates) : QString();
}

QString NotePresenter::canUndo() const
{
    // An absent transcript and an absent value both read as empty text.
    return transcriptRecord() ? transcriptRecord()->canUndo.value_or(QString()) : QString();
}

QString NotePresenter::gapsText() const
{
    const QList<InputGap> &gaps = m_detail->gaps();
    // The total is over all gaps; with none the text is empty rather than a zero total.
    return gaps.isEmpty() ? QString() : T(u"소리 없는 구간 "_s, u"Silent gaps "_s) + GapRules::totalText(gaps);
}

QVariantList NotePresenter::marks() const
{
    QVariantList list;
    for (const Mark &m : m_detail->marks()) {
        // Each mark becomes a map whose keys QML reads by name, so renaming a key here breaks its
        // reader without a compile error. A mark with missing or empty text, a memo included, is
        // called "Bookmark".
        list.append(QVariantMap{{u"id"_s, m.id},
                                {u"atMs"_s, m.atMs},
                                {u"time"_s, clock(m.atMs)},
                                {u"symbol"_s, m.kind == "memo"_L1 ? u"note.text"_s : u"bookmark"_s},
                                {u"text"_s, m.text && !m.text->isEmpty() ? *m.text : T(u"북마크"_s, u"Bookmark"_s)}});
    }
    return list;
}

void NotePresenter::refreshTemplates()
{
    QList<TemplateInfo> templates;
    // Only templates whose kind equals the note's are kept, in the library's order. Without a
    // recording the kind is empty.
    for (const TemplateInfo &t : m_templateList->items())
        if (t.kind == kind())
            templates.append(t);
    // Many signals lead here, so an unchanged list must not make QML rebuild its menu and chip.
    if (templates == m_templates)
        return;
    // Stored before the next call, which looks for the document's template in m_templates.
    m_templates = templates;
    refreshTemplateSections();
    Q_EMIT templatesChanged();
    // The chip may name the template from the library's list.
    Q_EMIT documentChanged();
}

void NotePresenter::refreshTemplateSections()
{
    // Stays empty without a document, or when its template is not among those of the note's kind.
    // The empty list is still handed on, which clears the sections of the document shown before.
    QList<TemplateSection> sections;
    if (const std::optional<NoteDocument> &document = documentRecord()) {
        for (const TemplateInfo &t : std::as_const(m_templates)) {
            if (t.id == document->templateRef.id)
                sections = t.sections.value_or(QList<TemplateSection>());
        }
    }
    m_documentRows->setTemplateSections(sections);
}

QVariantList NotePresenter::templates() const
{
    QVariantList list;
    // Empty without a document. Each entry gets this id so that templateItem() can tell the
    // current template from the others.
    const QString current = templateId();
    for (const TemplateInfo &t : m_templates)
        list.append(QVariantMap{{u"id"_s, t.id},
                                {u"name"_s, t.displayName()},
                                {u"item"_s, PanelTexts::templateItem(t.id, t.displayName(), current)}});
    return list;
}
