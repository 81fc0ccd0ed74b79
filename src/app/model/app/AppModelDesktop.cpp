// AppModel: the space bar, the meeting-app notice and follow mode.

#include "AppModel.h"

#include "model/SpaceKeyFilter.h"

#include "text/Lang.h"

#include <QCoreApplication>
#include "model/OnPool.h"
#include <QUuid>

#include <algorithm>

namespace {

// Gives each probe state the word that watchTiro() stores in the window state. watchTiro()
// compares that stored word with "capturing" at the next probe, so renaming it here alone would
// make every capturing probe look like a fresh start.
QString stateText(AudioProcessProbe::State state)
{
    switch (state) {
    case AudioProcessProbe::State::notRunning:
        return QStringLiteral("notRunning");
    case AudioProcessProbe::State::idle:
        return QStringLiteral("idle");
    case AudioProcessProbe::State::capturing:
        return QStringLiteral("capturing");
    }
    // Reached only by a value outside the three listed; without a default label the compiler can
    // warn when a new state has no case.
    return {};
}

} // namespace

// Puts one filter on the whole application, so the key is seen whichever object has the focus. The
// application object must exist before this is called.
void AppModel::installKeys()
{
    // A second call does nothing: with two filters installed, one press could reach spaceKey()
    // twice and undo itself.
    if (m_keys)
        return;
    m_keys = new SpaceKeyFilter([this] { return spaceKey(); }, this);
    QCoreApplication::instance()->installEventFilter(m_keys);
}

// Decides what one press means from the current state, in a fixed order: an open overlay, a
// running recording, the open note, the to-dos page, and last a new recording. True means the
// press was used, false that nothing was done with it.
bool AppModel::spaceKey()
{
    // While a sheet, the search panel or the notice is up the key belongs to it
    // (a check box there ticks).
    if (m_consent || m_sheet->isOpen() || m_library->searchOpen() || m_account->screen() != AccountModel::Screen::none
        || !m_window->notice().isEmpty())
        return false;
    // A session comes before the selected note, so a press while a note is open during a paused
    // recording resumes the recording and does not start playback.
    if (const std::optional<Session> session = m_session->value()) {
        // Space never pauses a recording; it only resumes a paused one.
        if (!session->paused)
            return false;
        togglePause();
        return true;
    }
    if (!m_window->selection().isEmpty()) {
        // Plays or pauses the open note once its transcript is known to be ready;
        // a note that says nothing about it has none yet.
        if (!m_detail->recording() || !m_detail->recording()->transcriptReady.value_or(false))
            return false;
        m_player->togglePlay();
        return true;
    }
    // The to-dos page keeps the key: nothing there is a recording to start.
    if (m_library->showTodos())
        return false;
    // Starts with the kind used last and the default source (nullopt). Consent is not skipped, so
    // the first press may end in the consent request instead of a recording.
    startRecording(m_settings->lastKind(), std::nullopt, false, false, false);
    return true;
}

// The ids are matched as prefixes, so one entry also covers longer ids: "us.zoom" matches
// "us.zoom.xos". Several ids may share one name, which watchMeetings() then counts as one app. The
// list is built on each call because one name depends on the UI language.
QList<std::pair<QString, QString>> AppModel::meetingAppNames()
{
    // Application ids as the sound server reports them: the desktop id where the
    // program sets one (flatpak ids among them), else its binary name.
    return {
        {QStringLiteral("us.zoom"), QStringLiteral("Zoom")},
        {QStringLiteral("zoom"), QStringLiteral("Zoom")},
        {QStringLiteral("com.microsoft.teams"), QStringLiteral("Teams")},
        {QStringLiteral("com.github.IsmaelMartinez.teams_for_linux"), QStringLiteral("Teams")},
        {QStringLiteral("teams-for-linux"), QStringLiteral("Teams")},
        {QStringLiteral("teams"), QStringLiteral("Teams")},
        {QStringLiteral("com.cisco.webex"), QStringLiteral("Webex")},
        {QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("Slack")},
        {QStringLiteral("com.slack.Slack"), QStringLiteral("Slack")},
        {QStringLiteral("slack"), QStringLiteral("Slack")},
        {QStringLiteral("com.apple.FaceTime"), QStringLiteral("FaceTime")},
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome")},
        {QStringLiteral("google-chrome"), QStringLiteral("Chrome")},
        {QStringLiteral("chrome"), QStringLiteral("Chrome")},
        {QStringLiteral("org.chromium.Chromium"), QStringLiteral("Chromium")},
        {QStringLiteral("chromium"), QStringLiteral("Chromium")},
        {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari")},
        {QStringLiteral("com.apple.WebKit"), QStringLiteral("Safari")},
        {QStringLiteral("com.microsoft.edgemac"), QStringLiteral("Edge")},
        {QStringLiteral("com.microsoft.Edge"), QStringLiteral("Edge")},
        {QStringLiteral("microsoft-edge"), QStringLiteral("Edge")},
        {QStringLiteral("msedge"), QStringLiteral("Edge")},
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("company.thebrowser"), QStringLiteral("Arc")},
        {QStringLiteral("com.hnc.Discord"), QStringLiteral("Discord")},
        {QStringLiteral("com.discordapp.Discord"), QStringLiteral("Discord")},
        {QStringLiteral("Discord"), QStringLiteral("Discord")},
        {QStringLiteral("discord"), QStringLiteral("Discord")},
        {QStringLiteral("com.kakao.KakaoTalkMac"), T(QStringLiteral("카카오톡"), QStringLiteral("KakaoTalk"))},
    };
}

// The first matching entry wins and the comparison is case-sensitive, which is why Discord is
// listed in both spellings. When adding an entry that is a prefix of another with a different
// name, put the longer one first.
std::optional<QString> AppModel::meetingAppName(const QString &bundle)
{
    for (const auto &[prefix, name] : meetingAppNames()) {
        if (bundle.startsWith(prefix))
            return name;
    }
    return std::nullopt;
}

// Takes the list by value so that it can sort its own copy; the names come from a set, whose order
// may differ between calls. {"Zoom", "Chrome"} becomes "Chrome, Zoom are using the mic…", a single
// name takes "is", and no names give an empty text, which means no hint.
QString AppModel::meetingHintText(QStringList names)
{
    if (names.isEmpty())
        return {};
    std::sort(names.begin(), names.end());
    return names.join(QStringLiteral(", ")) +
           T(QStringLiteral("이(가) 마이크를 쓰고 있습니다. 회의 중이라면 녹음을 시작하세요."),
             (names.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                 QStringLiteral(" using the mic. If you're in a meeting, start recording."));
}

// One round of the poll: takes a snapshot of the processes, publishes Tiro's state, passes the
// same snapshot to watchMeetings(), then starts or stops a recording if follow mode is on.
QCoro::Task<> AppModel::watchTiro()
{
    // The sound server may take up to two seconds to answer: ask it off the main
    // thread, one probe at a time.
    if (m_probing)
        co_return;
    m_probing = true;
    // The model may be destroyed while the probe runs. The pointer is checked before any member is
    // touched after the wait.
    QPointer<AppModel> self(this);
    auto probe = m_s.processes;
    const QList<AudioProcessProbe::Proc> procs = co_await onPool(&m_workPool, std::move(probe));
    if (!self)
        co_return;
    m_probing = false;

    const AudioProcessProbe::State state =
        AudioProcessProbe::state(procs, QStringLiteral("io.plato.tiro"), QStringLiteral("/Tiro.app/"));
    // Read before setTiro() overwrites it: the old value is what makes the start of capturing
    // visible as a change.
    const bool wasCapturing = m_window->tiro() == QLatin1String("capturing");
    // Updated even with follow mode off, so switching it on while Tiro is already capturing does
    // not start a recording in the middle.
    m_window->setTiro(stateText(state));
    watchMeetings(procs);
    if (!m_settings->followTiro())
        co_return;

    const std::optional<Session> session = m_session->value();
    if (state == AudioProcessProbe::State::capturing) {
        // Capturing again cancels the quiet period, so a short break in Tiro does not end the
        // recording.
        m_tiroQuietSince.reset();
        // Only the change to capturing starts a recording. If the user stops it while Tiro goes
        // on, the next probes leave it stopped.
        if (!wasCapturing && !session)
            startRecording(m_settings->lastKind(), std::nullopt, false, true, false);
        co_return;
    }
    // Follow mode ends only what it started; a recording begun by hand keeps running when Tiro
    // goes quiet.
    if (!session || !session->startedWithTiro || session->stopping)
        co_return;
    const qint64 now = m_clock();
    // Both idle and notRunning count as quiet. The first quiet probe sets the mark and later ones
    // measure from it, so the recording stops at the first probe more than tiroQuietMs after the
    // mark.
    if (!m_tiroQuietSince)
        m_tiroQuietSince = now;
    if (now - *m_tiroQuietSince > tiroQuietMs)
        stopRecording();
}

// Keeps the hint in step with the apps now using the mic, and posts a notification only for those
// that were not using it at the last probe.
void AppModel::watchMeetings(const QList<AudioProcessProbe::Proc> &procs)
{
    if (!m_settings->detectMeetings()) {
        m_window->setMeetingHint({});
        // Forgetting the apps makes those still capturing count as new when detection is switched
        // on again.
        m_meetingApps.clear();
        return;
    }
    QSet<QString> current;
    for (const QString &bundle : AudioProcessProbe::capturingBundles(procs)) {
        if (const std::optional<QString> name = meetingAppName(bundle))
            current.insert(*name);
    }
    QStringList fresh;
    for (const QString &name : current) {
        if (!m_meetingApps.contains(name))
            fresh.append(name);
    }
    // Stored before the early return, so an app that starts during a recording is already known
    // afterwards: it gets the hint then, but no notification. If Zoom was known and Chrome joins,
    // the hint names both and the notification only Chrome.
    m_meetingApps = current;
    if (current.isEmpty() || m_session->value()) {
        m_window->setMeetingHint({});
        return;
    }
    m_window->setMeetingHint(meetingHintText(current.values()));
    if (fresh.isEmpty())
        return;
    std::sort(fresh.begin(), fresh.end());
    m_s.notifier->post(QStringLiteral("meeting-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                       T(QStringLiteral("회의를 시작하셨나요?"), QStringLiteral("Starting a meeting?")),
                       fresh.join(QStringLiteral(", ")) +
                           T(QStringLiteral("이(가) 마이크를 쓰기 시작했습니다. Ostrel에서 녹음할 수 있습니다."),
                             QStringLiteral(" started using the mic. You can record it in Ostrel.")),
                       false, false);
}
