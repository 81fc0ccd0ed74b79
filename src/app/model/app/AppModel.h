#pragma once

#include "ModelServices.h"
#include "model/PendingList.h"
#include "model/SessionState.h"
#include "model/settings/SettingsState.h"
#include "model/SheetKind.h"
#include "model/SheetState.h"
#include "model/WaitingFilter.h"
#include "model/WindowState.h"
#include "model/account/AccountModel.h"
#include "model/compare/CompareModel.h"
#include "model/library/DetailState.h"
#include "model/library/LibraryState.h"
#include "model/library/NoteActions.h"
#include "model/library/NoteEdits.h"
#include "model/library/NoteLoader.h"
#include "model/live/LiveModel.h"
#include "model/asks/AskList.h"
#include "model/names/NameChecks.h"
#include "model/player/AudioPlayer.h"
#include "model/settings/ProfileSettings.h"
#include "model/share/NoteShare.h"
#include "model/todos/TodoModel.h"
#include "model/topics/NoteTopics.h"

#include "records/AccountRecords.h"
#include "model/note/InlineEdits.h"
#include "server/AuthSession.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;
class SpaceKeyFilter;

// An action that waits for the user's processing consent.
struct ConsentRequest
{
    enum class Then { record, importFile, upload };
    Then then = Then::record;
    QString kind;                               // record, importFile
    CaptureSource source = CaptureSource::both; // record
    bool offline = false;                       // record
    QString file;                               // importFile: a local path

    bool operator==(const ConsentRequest &) const = default;
};

// The one object the views talk to. It owns every service (built by
// CompositionRoot), publishes its state through a few small objects exposed as
// constant properties, and runs the program's operations: recording, consent,
// import, desktop hooks and the half-second tick.
//
// Thread rule: lives on the main thread, and only the main thread writes its
// state. Services run on the model's own pools; their callbacks hop back with a
// queued call. Multi-step operations are coroutines that re-check the session
// after every await.
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(SettingsState *settings READ settings CONSTANT)
    Q_PROPERTY(SessionState *session READ session CONSTANT)
    Q_PROPERTY(WindowState *window READ window CONSTANT)
    Q_PROPERTY(PendingList *pending READ pending CONSTANT)
    // The waiting recordings without the one being recorded.
    Q_PROPERTY(WaitingState *waiting READ waiting CONSTANT)
    Q_PROPERTY(AccountModel *account READ accountModel CONSTANT)
    Q_PROPERTY(LiveModel *live READ live CONSTANT)
    Q_PROPERTY(CompareModel *compare READ compare CONSTANT)
    Q_PROPERTY(SheetState *sheet READ sheet CONSTANT)
    Q_PROPERTY(LibraryState *library READ library CONSTANT)
    Q_PROPERTY(DetailState *detail READ detail CONSTANT)
    Q_PROPERTY(NoteEdits *edits READ edits CONSTANT)
    Q_PROPERTY(NoteActions *actions READ actions CONSTANT)
    // The tools of a saved note and the account's document settings.
    Q_PROPERTY(TodoModel *todos READ todos CONSTANT)
    Q_PROPERTY(NoteTopics *topics READ topics CONSTANT)
    Q_PROPERTY(NameChecks *names READ names CONSTANT)
    Q_PROPERTY(AskList *asks READ asks CONSTANT)
    Q_PROPERTY(NoteShare *share READ share CONSTANT)
    Q_PROPERTY(ProfileSettings *profile READ profile CONSTANT)
    // The one in-place edit.
    Q_PROPERTY(InlineEdits *editing READ editing CONSTANT)

public:
    static constexpr int tickMs = 500;
    static constexpr qint64 tiroQuietMs = 30'000; // follow mode stops after Tiro was quiet this long
    // Milliseconds of a clock that never jumps (tests inject their own).
    using Clock = std::function<qint64()>;

    // Builds nothing itself: repairs interrupted recordings, lists those waiting,
    // starts the tick and the start-up task (which has not run on return).
    explicit AppModel(ModelServices services, Clock clock = {}, QObject *parent = nullptr);
    ~AppModel() override;

    // The QML singleton: the model the shell made (C++ ownership).
    static AppModel *create(QQmlEngine *, QJSEngine *);
    static void setQmlInstance(AppModel *model);

    SettingsState *settings() const { return m_settings; }
    SessionState *session() const { return m_session; }
    WindowState *window() const { return m_window; }
    PendingList *pending() const { return m_pending; }
    WaitingState *waiting() const { return m_waiting; }
    AccountModel *accountModel() const { return m_account; }
    LiveModel *live() const { return m_live; }
    CompareModel *compare() const { return m_compare; }
    SheetState *sheet() const { return m_sheet; }
    LibraryState *library() const { return m_library; }
    DetailState *detail() const { return m_detail; }
    NoteEdits *edits() const { return m_edits; }
    NoteActions *actions() const { return m_actions; }
    NoteLoader *loader() const { return m_loader; }
    TodoModel *todos() const { return m_todos; }
    NoteTopics *topics() const { return m_topics; }
    NameChecks *names() const { return m_names; }
    AskList *asks() const { return m_asks; }
    AudioPlayer *player() const { return m_player; }
    NoteShare *share() const { return m_share; }
    ProfileSettings *profile() const { return m_profile; }
    InlineEdits *editing() const { return m_editing; }
    const ModelServices &services() const { return m_s; }

    AuthState account() const { return m_account->account(); }
    const std::optional<Me> &me() const { return m_me; }
    const std::optional<ConsentRequest> &consent() const { return m_consent; }

    // Views' commands.
    // `source` empty: the default source.
    Q_INVOKABLE void record(const QString &kind, const QString &source = {}, bool offline = false);
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stopRecording();
    // A bookmark (no text) or a memo at the current recorded time.
    Q_INVOKABLE void addMark(const QString &text = {});
    Q_INVOKABLE void agreeAndContinue();
    Q_INVOKABLE void recordWithoutConsent();
    // The consent sheet's Cancel: nothing is recorded, imported or uploaded.
    Q_INVOKABLE void cancelConsent();
    Q_INVOKABLE void importFile(const QUrl &file, const QString &kind);
    // Installs the space-bar filter on the application once.
    Q_INVOKABLE void installKeys();
    // Note tools (AppModelNoteTools.cpp); the rest are on the objects above.
    // Closes the open note and shows the to-dos page, loading it.
    Q_INVOKABLE void openTodos();
    // Makes the topic summary of note `noteId` from its transcript, while it is the open note.
    Q_INVOKABLE void makeTopics(const QString &noteId);
    // Shows the transcript line of a time and plays the audio from there.
    Q_INVOKABLE void jump(qint64 toMs);
    // The same from a line in a sheet: the sheet closes first, so the line shows.
    Q_INVOKABLE void jumpFromSheet(qint64 toMs);

    // The operations behind them, awaitable.
    QCoro::Task<> startRecording(QString kind, std::optional<CaptureSource> source, bool skipConsent, bool withTiro,
                                 bool offline);
    QCoro::Task<> importFileTask(QString path, QString kind);
    QCoro::Task<> agreeTask();

    // The library views' commands (AppModelLibrary.cpp) that move between notes.
    // A note opens by writing `window.selection`; what is done to a note is on
    // `actions` and `edits`, and takes the note's id.
    Q_INVOKABLE void go(int delta); // the history: negative steps back
    Q_INVOKABLE void openSearchResult(const QString &id);
    // Opens the general sheet of `kind` for `key` (an item id, a segment
    // number, a previewed template id; empty for the other kinds) with what it
    // edits, copied from the model as it opens (AppModelSheets.cpp). Nothing
    // opens when `key` names nothing the model holds.
    Q_INVOKABLE void openSheet(SheetKind::Kind kind, const QString &key = {});

    // The library side's operations, awaitable.
    QCoro::Task<> sync();
    QCoro::Task<> refreshAll();
    QCoro::Task<> refreshList();
    QCoro::Task<> syncThenRefresh();
    QCoro::Task<> loadSideData();
    void tick();

    // Desktop: one probe of the outside recorder and the meeting apps (the tick
    // runs it every 2 s), and the space bar's decision (true: handled, swallow it).
    QCoro::Task<> watchTiro();
    bool spaceKey();

    // An input report of the capture for recording `clientId`, on the main thread:
    // the open gap is published, a newly silent microphone alerts the user.
    void inputChanged(const QString &clientId, const InputWatch::Event &event);

    // Applies a sign-in state found by the model's own calls (refresh, sync).
    void accountChanged(const AuthState &state);

    // Meeting and outside-recorder apps, by application id prefix, in match order.
    static QList<std::pair<QString, QString>> meetingAppNames();
    static std::optional<QString> meetingAppName(const QString &bundle);
    // The hint for the apps using the microphone; empty for none.
    static QString meetingHintText(QStringList names);

Q_SIGNALS:
    // The captions window should be shown or hidden (the views own it).
    void captionsShown();
    void captionsHidden();
    // The signed-in user's profile was loaded, replaced or dropped.
    void meChanged();

private:
    template <typename F>
    void post(F &&f)
    {
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
    }
    void publishSession(const std::optional<Session> &session) { m_session->publish(session); }
    void publishPending();
    std::optional<QString> selectedNote() const;
    // The detail when it shows note `noteId`, else none.
    DetailState *detailOf(const QString &noteId) const;
    void setConsent(const std::optional<ConsentRequest> &request);
    // Library wiring (AppModelLibrary.cpp).
    void buildLibrary(const LibrarySync::Clock &clock);
    QCoro::Task<SyncOutcome::Kind> uploadSync();
    QCoro::Task<> listFetched(QList<Recording> list);
    void noteTimings(const QList<Recording> &list);
    void selectionChanged();
    // Everything that belongs to the open note empties here, one line per state object.
    void resetNoteState();
    // A load of the open note ended: the per-note tools pick up their cached state.
    void noteLoaded(const QString &id, bool hasDocument);
    void closeSheet();
    void clearLibrary();
    CaptureEvents captureEvents(const QString &clientId, bool liveOn);
    void levels(const QString &clientId, float mic, float system);
    void chunkClosed(const QString &clientId);
    // The capture's warnings: shown as the notice, and taken down once the problem
    // is over or the recording has ended (unless another notice replaced it).
    void showCaptureNotice(const QString &message);
    void dropCaptureNotice();
    QDateTime wallNow() const;
    qint64 steadyNow() const;
    QCoro::Task<> recordingStopped(QString clientId);
    QCoro::Task<std::optional<Me>> fetchMe();
    // Signed in with the e-mail that agreed to processing at sign-up.
    bool owesSignupConsent() const;
    void alertUser(const QString &title, const QString &body);
    void watchMeetings(const QList<AudioProcessProbe::Proc> &procs);
    // AppModelNoteTools.cpp: builds the note tools.
    void makeNoteTools();
    NoteShare::Material openNote() const;
    // Every change of the profile goes through here, so its published parts follow.
    void setMe(std::optional<Me> me);
    // AppModelNote.cpp: the in-place edit state.
    void wireNotePanel();
    // AppModelLibrary.cpp: the waiting and to-do rows' texts follow the UI
    // language, and the waiting rows' status lines the account and the profile.
    void wireRowTexts();

    ModelServices m_s;
    Clock m_clock;
    SettingsState *m_settings;
    SessionState *m_session;
    WindowState *m_window;
    PendingList *m_pending;
    WaitingState *m_waiting;
    AccountModel *m_account;
    LiveModel *m_live;
    CompareModel *m_compare;
    SheetState *m_sheet = new SheetState(this);
    DetailState *m_detail = nullptr;
    LibraryState *m_library = nullptr;
    NoteLoader *m_loader = nullptr;
    NoteEdits *m_edits = nullptr;
    NoteActions *m_actions = nullptr;
    TodoModel *m_todos = nullptr;
    NoteTopics *m_topics = nullptr;
    NameChecks *m_names = nullptr;
    AskList *m_asks = nullptr;
    AudioPlayer *m_player = nullptr;
    NoteShare *m_share = nullptr;
    ProfileSettings *m_profile = nullptr;
    InlineEdits *m_editing = nullptr;

    std::optional<Me> m_me;
    std::optional<ConsentRequest> m_consent;

    QTimer m_ticker;
    qint64 m_lastTick = 0;
    bool m_probing = false;
    std::optional<qint64> m_tiroQuietSince;
    // When the recording in progress began, on the wall clock and on the steady one:
    // its end is the start plus the steady time since, whatever the wall clock did.
    struct RecordingStart
    {
        QString clientId;
        QDateTime wall;
        qint64 steadyMs = 0;
    };
    std::optional<RecordingStart> m_recordingStart;
    QString m_captureNotice; // the notice the running recording's capture put up
    QSet<QString> m_meetingApps;
    SpaceKeyFilter *m_keys = nullptr;

    // Blocking service calls run here, never on the global pool: network calls,
    // the upload runs (one thread: runs are serial anyway), and file or sound-server work.
    QThreadPool m_netPool;
    QThreadPool m_uploadPool;
    QThreadPool m_workPool;
};
