#pragma once

#include "model/app/AppModel.h"
#include "model/note/DocumentListModel.h"
#include "model/note/TranscriptListModel.h"
#include "model/SheetKind.h"

#include "audio/gaps/InputGap.h"
#include "live/TopicRecords.h"
#include "records/LibraryRecords.h"
#include "records/TemplateRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

// What the note panel shows of the open note, ready for the views: the chips,
// the processing state, the document and transcript rows and the marks. It
// holds copies of the records it is given (the model's detail state feeds it)
// and derives every text in C++, so the views only bind. Texts follow the UI
// language of the moment: `retranslate()` announces them again after a
// language switch. Main thread only.
class NotePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loaded READ loaded NOTIFY recordingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString recordingId READ recordingId NOTIFY recordingChanged)
    Q_PROPERTY(QString title READ title NOTIFY recordingChanged)
    Q_PROPERTY(QString kindSymbol READ kindSymbol NOTIFY recordingChanged)
    Q_PROPERTY(QString kindName READ kindName NOTIFY recordingChanged)
    Q_PROPERTY(QString dateChip READ dateChip NOTIFY recordingChanged)
    Q_PROPERTY(QString folderChip READ folderChip NOTIFY recordingChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY recordingChanged)
    Q_PROPERTY(QString contextChip READ contextChip NOTIFY recordingChanged)
    Q_PROPERTY(QString reviewChip READ reviewChip NOTIFY recordingChanged)
    Q_PROPERTY(bool transcriptReady READ transcriptReady NOTIFY recordingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY recordingChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY recordingChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY recordingChanged)
    Q_PROPERTY(int step READ step NOTIFY recordingChanged)
    Q_PROPERTY(QString estimate READ estimate NOTIFY recordingChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY recordingChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY recordingChanged) // -1: none
    Q_PROPERTY(QString memo READ memo NOTIFY recordingChanged)
    Q_PROPERTY(QString context READ context NOTIFY recordingChanged)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    Q_PROPERTY(QString templateId READ templateId NOTIFY documentChanged)
    Q_PROPERTY(QString templateName READ templateName NOTIFY documentChanged)
    Q_PROPERTY(bool hasTranscript READ hasTranscript NOTIFY transcriptChanged)
    Q_PROPERTY(QString canUndo READ canUndo NOTIFY transcriptChanged) // empty: nothing to undo
    Q_PROPERTY(QString gapsText READ gapsText NOTIFY gapsChanged)     // empty: no gaps
    Q_PROPERTY(QVariantList marks READ marks NOTIFY marksChanged)
    // The panel's tab and the source tab's mode (mirrors of the model's).
    Q_PROPERTY(QString detailTab READ detailTab WRITE setDetailTab NOTIFY detailTabChanged)
    Q_PROPERTY(QString originalMode READ originalMode WRITE setOriginalMode NOTIFY originalModeChanged)
    // The player as the model publishes it.
    Q_PROPERTY(bool playing READ playing NOTIFY playerChanged)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY playerChanged)
    Q_PROPERTY(double playerDurationMs READ playerDurationMs NOTIFY playerChanged)
    Q_PROPERTY(QString playerError READ playerError NOTIFY playerChanged)
    // The questions of this visit: {id, question, answer, hasAnswer, failed, evidence: [{label, quote, segStart, segEnd}]}.
    Q_PROPERTY(QVariantList asks READ asks NOTIFY asksChanged)
    Q_PROPERTY(bool asking READ asking NOTIFY asksChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    // The topic summary: null, or {source, topics: [{id, title, startMs, endMs, bullets}]}.
    Q_PROPERTY(QVariant topics READ topics NOTIFY topicsChanged)
    Q_PROPERTY(bool topicsWorking READ topicsWorking NOTIFY topicsChanged)
    // The templates of the note's kind for the template menu: [{id, name, item}].
    Q_PROPERTY(QVariantList templates READ templates NOTIFY templatesChanged)
    Q_PROPERTY(DocumentListModel *document READ document CONSTANT)
    // The model whose open note this shows; set once by the view that makes it.
    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(TranscriptListModel *transcript READ transcript CONSTANT)

public:
    explicit NotePresenter(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    // Follows the model's open note and runs the panel's requests on it (once).
    void setModel(AppModel *model);

    void setRecording(const std::optional<Recording> &recording);
    void setError(const QString &error);
    void setDocument(const std::optional<NoteDocument> &document);
    void setTranscript(const std::optional<Transcript> &transcript);
    void setGaps(const QList<InputGap> &gaps);
    void setMarks(const QList<Mark> &marks);
    void setFocus(const std::optional<std::pair<qint64, qint64>> &range);
    // The player's position while it is loaded and playing; none otherwise.
    void setPlayPosition(std::optional<qint64> positionMs);
    // Empties everything of one note.
    void clear();
    struct Player
    {
        bool loaded = false;
        bool playing = false;
        qint64 positionMs = 0;
        qint64 durationMs = 0; // the player's own; 0 until known
        QString error;
    };
    void setPlayer(const Player &player);
    struct Ask
    {
        QString id;
        QString question;
        std::optional<QString> answer;
        QList<Evidence> evidence;
        bool failed = false;
    };
    void setAsks(const QList<Ask> &asks, bool asking);
    void setWorking(bool working);
    void setTopics(const std::optional<TopicSummary> &summary, bool working);
    QVariant topics() const;
    bool topicsWorking() const { return m_topicsWorking; }
    void setTemplates(const QList<TemplateInfo> &templates);
    QVariantList templates() const;

    QString detailTab() const { return m_detailTab; }
    void setDetailTab(const QString &tab);
    QString originalMode() const { return m_originalMode; }
    void setOriginalMode(const QString &mode);
    bool playing() const { return m_player.playing; }
    qint64 positionMs() const { return m_player.positionMs; }
    qint64 playerDurationMs() const { return m_player.durationMs; }
    QString playerError() const { return m_player.error; }
    QVariantList asks() const;
    bool asking() const { return m_asking; }
    bool working() const { return m_working; }

    const std::optional<Recording> &recording() const { return m_recording; }
    const std::optional<Transcript> &transcriptRecord() const { return m_transcript; }
    const std::optional<NoteDocument> &documentRecord() const { return m_document; }

    bool loaded() const { return m_recording.has_value(); }
    QString error() const { return m_error; }
    QString recordingId() const;
    QString title() const;
    QString kindSymbol() const;
    QString kindName() const;
    QString dateChip() const;
    QString folderChip() const;
    QString folder() const;
    QString contextChip() const;
    QString reviewChip() const;
    bool transcriptReady() const;
    bool failed() const;
    bool ready() const;
    QString kind() const;
    int step() const;
    QString estimate() const;
    QString failureMessage() const;
    qint64 durationMs() const;
    QString memo() const;
    QString context() const;
    bool hasDocument() const { return m_document.has_value(); }
    QString templateId() const;
    QString templateName() const;
    bool hasTranscript() const { return m_transcript.has_value(); }
    QString canUndo() const;
    QString gapsText() const;
    QVariantList marks() const;
    DocumentListModel *document() const { return m_documentRows; }
    TranscriptListModel *transcript() const { return m_transcriptRows; }

    // The segment of a transcript row, for the model calls the views make.
    const Segment *segment(qint64 idx) const { return m_transcriptRows->segment(idx); }

public Q_SLOTS:
    // Announces every text again (after a change of the UI language).
    void retranslate();

Q_SIGNALS:
    // What the views ask of the model; the model connects them to its methods.
    void renameRequested(const QString &title);
    void playRequested(qint64 fromMs);
    void togglePlayRequested();
    void jumpRequested(qint64 toMs);
    void saveSegmentRequested(qint64 idx, const QString &text);
    // A general sheet for an item id or segment number (empty for the others).
    void sheetRequested(SheetKind::Kind kind, const QString &key);
    void retryRequested();
    // For the note the memo was typed for: a save flushed while switching notes
    // must not land on the newly selected one.
    void saveMemoRequested(const QString &recordingId, const QString &memo);
    void saveContextRequested(const QString &context);
    void askRequested(const QString &question);
    void showEvidenceRequested(qint64 segStart, qint64 segEnd);
    void focusItemRequested(const QString &itemId);
    void confirmItemRequested(const QString &itemId);
    void deleteItemRequested(const QString &itemId);
    void saveItemRequested(const QString &itemId, const ItemDraft::Change &change);
    // A topic's title (position -1) or one bullet of the open note's summary.
    void editTopicRequested(const QString &topicId, int position, const QString &text);
    void noticeRequested(const QString &text);
    // The other model calls, by the model method's name: moveToFolder (a name,
    // or nothing), export (a file kind), emailDocument, undoLast, deleteSelected,
    // copyDocument (a format), copyTranscript, chooseTemplate (an id),
    // makeTopics.
    void actionRequested(const QString &action, const QVariant &argument);

    void detailTabChanged();
    void originalModeChanged();
    void playerChanged();
    void asksChanged();
    void workingChanged();
    void recordingChanged();
    void errorChanged();
    void documentChanged();
    void transcriptChanged();
    void gapsChanged();
    void marksChanged();
    void topicsChanged();
    void templatesChanged();
    void modelChanged();

private:
    void refreshTranscriptRows();
    void refreshTemplateSections();

    std::optional<Recording> m_recording;
    QString m_error;
    std::optional<NoteDocument> m_document;
    std::optional<Transcript> m_transcript;
    QList<InputGap> m_gaps;
    QList<Mark> m_marks;
    QString m_detailTab = QStringLiteral("document");
    QString m_originalMode = QStringLiteral("summary");
    Player m_player;
    QList<Ask> m_asks;
    bool m_asking = false;
    bool m_working = false;
    std::optional<TopicSummary> m_topics;
    bool m_topicsWorking = false;
    QList<TemplateInfo> m_templates;
    DocumentListModel *m_documentRows;
    TranscriptListModel *m_transcriptRows;
    QPointer<AppModel> m_model;
};
