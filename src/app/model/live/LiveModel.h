#pragma once

#include "model/live/LiveLists.h"

#include "base/CancelToken.h"
#include "live/LiveServices.h"
#include "live/LiveTranscriber.h"
#include "live/LiveTranslator.h"
#include "live/TopicRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class LocalStore;

// The app model's side of live text during a recording: publishes every live state
// the transcriber reports, sends finished paragraphs for refinement (two at a time),
// asks for a summary of each settled section (one at a time, also after the
// recording ended, saving late ones with the recording's topics), keeps the
// translator fed while the recording runs, and turns a translation stop into a notice.
//
// Threads: the transcriber and translator report from their own threads; those
// reports are handed to the main thread (the newest live state wins when several
// arrive before the main thread gets to them). Every published field is written on
// the main thread only. Server calls run on the model's own pool; their outcomes go
// back into the transcriber tagged with the run they were claimed for, so nothing
// late reaches the next recording.
class LiveModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(LiveParagraphList *paragraphs READ paragraphs CONSTANT)
    Q_PROPERTY(LiveSectionList *sections READ sections CONSTANT)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString partial READ partial NOTIFY partialChanged)
    Q_PROPERTY(QString openText READ openText NOTIFY openTextChanged)
    Q_PROPERTY(QString translationTarget READ translationTarget NOTIFY translationChanged)
    Q_PROPERTY(bool translationOn READ translationOn NOTIFY translationChanged)
    Q_PROPERTY(bool translationStopped READ translationStopped NOTIFY translationChanged)
    Q_PROPERTY(QString latestTranslation READ latestTranslation NOTIFY translationChanged)

public:
    enum class Status { off, connecting, on, reconnecting, unavailable };
    Q_ENUM(Status)

    static constexpr int refineSlots = 2;
    static inline const QString refineLanguage = QStringLiteral("ko-KR");

    // What live text needs from the rest of the model; each is called on the main thread.
    struct Hooks
    {
        // The refineLive setting and the profile's liveRefine (absent counts as false).
        std::function<bool()> refineAllowed;
        // The kind of summaries asked for once no recording runs.
        std::function<QString()> lastKind;
        // The server id of the open note, if any.
        std::function<std::optional<QString>()> selection;
        // A late summary was saved for the open note: show it.
        std::function<void(const TopicSummary &)> showTopics;
        // Stores the translation choice: the language when one is given, and whether
        // translation is on.
        std::function<void(const std::optional<QString> &code)> saveTranslationChoice;
    };

    // `paragraphService` answers summaries and refinements; `store` knows the
    // recordings' server ids and its root holds the topic summaries.
    LiveModel(std::shared_ptr<LiveTranscriber> transcriber, std::shared_ptr<LiveTranslator> translator,
              std::shared_ptr<ParagraphService> paragraphService, std::shared_ptr<LocalStore> store, Hooks hooks,
              QObject *parent = nullptr);
    // Cancels the server calls in flight and waits for their threads.
    ~LiveModel() override;

    LiveParagraphList *paragraphs() { return &m_paragraphs; }
    LiveSectionList *sections() { return &m_sections; }
    Status status() const { return Status(int(m_ui.status)); }
    QString partial() const { return m_ui.partial; }
    QString openText() const { return m_openText; }
    QString translationTarget() const { return m_translation.target.value_or(QString()); }
    bool translationOn() const { return m_translation.isOn(); }
    bool translationStopped() const { return m_translation.stopped; }
    QString latestTranslation() const { return m_translation.latest(m_ui.paragraphs).value_or(QString()); }

    const LiveUi &ui() const { return m_ui; }
    const TranslateUi &translation() const { return m_translation; }
    bool summarizing() const { return m_summarizing; }
    std::optional<QString> lastLiveClientId() const { return m_lastLiveClientId; }

    // A recording starts: an empty live state, the transcriber reset, the translator
    // begun afresh with `target` (only with live text), and the transcriber started.
    void beginRecording(const QString &kind, bool liveOn, const std::optional<QString> &target);
    // The recording's capture has stopped: the transcriber finishes its audio, the
    // live topics are saved for the recording and translation ends. Summaries still
    // out are saved for `clientId` when they arrive.
    void endRecording(const QString &clientId);

    // Shows the given live text and translation as they are, with no recording
    // behind them (the screenshot mode's demo lecture).
    void stage(const LiveUi &ui, const TranslateUi &translation);

    // The translation menu: a language code, or none (an empty code) to turn it off.
    Q_INVOKABLE void chooseTranslation(const QString &code);
    void chooseTranslation(const std::optional<QString> &code);

Q_SIGNALS:
    void statusChanged();
    void partialChanged();
    void openTextChanged();
    void translationChanged();
    // Every new live state, after the lists are updated.
    void uiChanged();
    void noticeRequested(const QString &text);

private:
    struct Relay;
    struct Session
    {
        QString kind;
        bool liveOn = false;
    };

    void checkThread() const;
    void liveChanged(const LiveUi &ui, quint64 run);
    void publish(const LiveUi &ui);
    void refineNext(const LiveUi &ui, quint64 run);
    void translatorChanged();
    void translationStopped(const APIError &error);
    void saveTopics(const QString &clientId, bool showIfOpen);

    QCoro::Task<> summarize(LiveTranscriber::SummaryClaim claim, QString kind);
    static QCoro::Task<> refine(std::shared_ptr<ParagraphService> service,
                                std::shared_ptr<LiveTranscriber> transcriber, QThreadPool *pool,
                                CancelToken cancel, LiveTranscriber::RefineClaim claim);

    const std::shared_ptr<LiveTranscriber> m_transcriber;
    const std::shared_ptr<LiveTranslator> m_translator;
    const std::shared_ptr<ParagraphService> m_service;
    const std::shared_ptr<LocalStore> m_store;
    const Hooks m_hooks;
    const CancelToken m_cancel = CancelToken::create();
    std::shared_ptr<Relay> m_relay;

    LiveParagraphList m_paragraphs;
    LiveSectionList m_sections;
    LiveUi m_ui;
    QString m_openText;
    TranslateUi m_translation;
    std::optional<Session> m_session;
    bool m_summarizing = false;
    std::optional<QString> m_lastLiveClientId;

    // Summaries and refinements: at most one and two in flight, the rest room for
    // calls still winding down after a cancel.
    QThreadPool m_pool;
};
