#pragma once

#include "model/app/AppModel.h"
#include "model/asks/AskList.h"
#include "model/library/DetailState.h"
#include "model/library/SideListModels.h"
#include "model/names/NameChecks.h"
#include "model/topics/NoteTopics.h"
#include "model/note/DocumentListModel.h"
#include "model/library/EditQueue.h"
#include "model/player/PlayerState.h"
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
// reads the open note (DetailState, which also owns the panel's tab and the
// source tab's mode), the library's templates, the player, the edit queue's
// state and the names check where they live, keeping no copy of them; it
// announces its texts again when they change, and derives every text in C++,
// so the views only bind. Texts follow the UI language of the moment: `retranslate()`
// announces them again after a language switch. Main thread only.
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
    // The panel's tab and the source tab's mode, as the open note keeps them.
    Q_PROPERTY(DetailState::NoteTab detailTab READ detailTab WRITE setDetailTab NOTIFY detailTabChanged)
    Q_PROPERTY(QString originalMode READ originalMode WRITE setOriginalMode NOTIFY originalModeChanged)
    // The player as it publishes itself.
    Q_PROPERTY(bool playing READ playing NOTIFY playerChanged)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY playerChanged)
    Q_PROPERTY(double playerDurationMs READ playerDurationMs NOTIFY playerChanged)
    Q_PROPERTY(QString playerError READ playerError NOTIFY playerChanged)
    // The questions of this visit: {id, question, answer, hasAnswer, failed, evidence: [{label, quote, segStart, segEnd}]}.
    Q_PROPERTY(AskList *asks READ asks NOTIFY modelChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(NoteTopics *topics READ topics NOTIFY modelChanged)
    // The templates of the note's kind for the template menu: [{id, name, item}].
    // `marks` and `templates` stay lists of maps: a note's marks change only
    // with a reload of the note, and the menu makes its rows when it opens.
    Q_PROPERTY(QVariantList templates READ templates NOTIFY templatesChanged)
    Q_PROPERTY(DocumentListModel *document READ document CONSTANT)
    // The model whose open note this shows; set once by the view that makes it,
    // in place of the sources a presenter made in C++ is given.
    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(TranscriptListModel *transcript READ transcript CONSTANT)

public:
    // The objects that own what the panel shows; each outlives the presenter.
    struct Sources
    {
        DetailState *detail = nullptr; // none: an empty note of its own
        // Offered in the template menu when they fit the note's kind; none: no templates.
        TemplateListModel *templates = nullptr;
        // The model's lists of the open note, shown as they are.
        AskList *asks = nullptr;
        NoteTopics *topics = nullptr;
        const PlayerState *player = nullptr;
        const EditQueue *edits = nullptr; // the serial chain of the note's server edits
        const NameChecks *names = nullptr;    // the pills on the document's items
    };

    explicit NotePresenter(const Sources &sources, QObject *parent = nullptr);
    // Shows an empty note until `setModel`.
    explicit NotePresenter(QObject *parent = nullptr) : NotePresenter(Sources{}, parent) {}

    AppModel *model() const { return m_model; }
    // Follows the model's open note and runs the panel's requests on it (once).
    void setModel(AppModel *model);
    QVariantList templates() const;

    // The tab and mode are the open note's: a write goes to it.
    DetailState::NoteTab detailTab() const { return m_detail->detailTab(); }
    void setDetailTab(DetailState::NoteTab tab) { m_detail->setDetailTab(tab); }
    QString originalMode() const { return m_detail->originalMode(); }
    void setOriginalMode(const QString &mode) { m_detail->setOriginalMode(mode); }
    bool playing() const { return m_player && m_player->playing(); }
    qint64 positionMs() const { return m_player ? m_player->positionMs() : 0; }
    qint64 playerDurationMs() const { return m_player ? m_player->durationMs() : 0; }
    QString playerError() const { return m_player ? m_player->error() : QString(); }
    AskList *asks() const { return m_asks; }
    NoteTopics *topics() const { return m_topics; }
    bool working() const { return m_edits && m_edits->working(); }

    const std::optional<Recording> &recording() const { return m_detail->recording(); }
    const std::optional<Transcript> &transcriptRecord() const { return m_detail->transcript(); }
    const std::optional<NoteDocument> &documentRecord() const { return m_detail->document(); }

    bool loaded() const { return recording().has_value(); }
    QString error() const { return m_detail->error(); }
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
    bool hasDocument() const { return documentRecord().has_value(); }
    QString templateId() const;
    QString templateName() const;
    bool hasTranscript() const { return transcriptRecord().has_value(); }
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

    void detailTabChanged();
    void originalModeChanged();
    void playerChanged();
    void workingChanged();
    void recordingChanged();
    void errorChanged();
    void documentChanged();
    void transcriptChanged();
    void gapsChanged();
    void marksChanged();
    void templatesChanged();
    void modelChanged();

private:
    // Reads `sources` from now on and announces what they hold.
    void follow(const Sources &sources);
    void showPlayer();
    void showWorking();
    void showRecording();
    void showDocument();
    void showTranscript();
    void refreshTranscriptRows();
    void refreshTemplates();
    void refreshTemplateSections();

    DetailState *m_detail = nullptr;
    TemplateListModel *m_templateList = nullptr;
    // The start the transcript rows were timed from.
    std::optional<QString> m_rowsStartedAt;
    // The library's templates of the open note's kind, in the library's order.
    QList<TemplateInfo> m_templates;
    QPointer<AskList> m_asks;
    QPointer<NoteTopics> m_topics;
    QPointer<const PlayerState> m_player;
    QPointer<const EditQueue> m_edits;
    DocumentListModel *m_documentRows;
    TranscriptListModel *m_transcriptRows;
    QPointer<AppModel> m_model;
};
