/*
 * Gathers the running session, its stored record, the live text and the settings into one plain
 * value, Shown, which the property getters read from. Model signals and UI language changes lead
 * to refresh(), which builds a new Shown from scratch and emits changed only when it differs from
 * the last one. Wording and limits come from RecordingRules, so the code here mainly picks the
 * inputs and the fallbacks for a missing model, session or record. The user's choices go the other
 * way, as calls into the model, and leave the shown state alone.
 */
#include "views/recording/RecordingView.h"

#include "texts/RecordingTexts.h"
#include "texts/TimeTexts.h"
#include "views/recording/RecordingRules.h"
#include "model/app/AppModel.h"
#include "model/library/LibraryState.h"
#include "model/library/SideListModels.h"
#include "model/LangStore.h"

#include "audio/gaps/GapRules.h"
#include "store/LocalStore.h"
#include "text/IsoTime.h"
#include "live/TranslateRules.h"

using RecordingRules::Live;

RecordingView::RecordingView(QObject *parent) : QObject(parent)
{
    // m_shown holds finished texts in the UI language, so a language switch has to build them
    // again.
    connect(LangStore::instance(), &LangStore::langChanged, this, &RecordingView::refresh);
    refresh();
}

void RecordingView::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    // The signals come from several objects under the model, so each sender needs its own
    // disconnect. A sender added to the connects below needs a line here too, or the previous
    // model would go on driving this view.
    if (m_model) {
        disconnect(m_model->session(), nullptr, this, nullptr);
        disconnect(m_model->live(), nullptr, this, nullptr);
        disconnect(m_model->settings(), nullptr, this, nullptr);
        disconnect(m_model->library()->folders(), nullptr, this, nullptr);
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    if (model) {
        connect(model->session(), &SessionState::changed, this, &RecordingView::refresh);
        connect(model->session(), &SessionState::recordChanged, this, &RecordingView::refresh);
        connect(model, &AppModel::meChanged, this, &RecordingView::refresh); // the document language
        connect(model->live(), &LiveModel::statusChanged, this, &RecordingView::refresh);
        connect(model->live(), &LiveModel::translationChanged, this, &RecordingView::refresh);
        connect(model->live(), &LiveModel::uiChanged, this, &RecordingView::refresh);
        SettingsState *settings = model->settings();
        connect(settings, &SettingsState::showLiveTextChanged, this, &RecordingView::refresh);
        connect(settings, &SettingsState::translateOnChanged, this, &RecordingView::refresh);
        connect(settings, &SettingsState::translateLangChanged, this, &RecordingView::refresh);
        FolderListModel *folders = model->library()->folders();
        // The captured list is also the sender of the signals that run this lambda, so the pointer
        // is not used through them once the list is gone.
        const auto readFolders = [this, folders] {
            QStringList names;
            for (const FolderInfo &f : folders->items())
                names << f.name;
            setFolders(names);
        };
        // Menu choices come back as positions in m_folders, so a rename or a move matters as much
        // as an added or removed row: every kind of change reads the whole list again.
        connect(folders, &QAbstractItemModel::modelReset, this, readFolders);
        connect(folders, &QAbstractItemModel::rowsInserted, this, readFolders);
        connect(folders, &QAbstractItemModel::rowsRemoved, this, readFolders);
        connect(folders, &QAbstractItemModel::rowsMoved, this, readFolders);
        connect(folders, &QAbstractItemModel::dataChanged, this, readFolders);
        // The signals tell only of later changes, so the present folders are read once here.
        readFolders();
    }
    // With a null model no folder read has refreshed the view, so this call clears what the old
    // session showed.
    refresh();
    Q_EMIT modelChanged();
}

void RecordingView::setFolders(const QStringList &folders)
{
    m_folders = folders;
    refresh();
}

void RecordingView::refresh()
{
    Shown s;
    const std::optional<Session> session = m_model ? m_model->session()->value() : std::nullopt;
    // Without a session a default one stands in, so the rules below still get values and the texts
    // are filled while idle.
    const Session v = session.value_or(Session{});
    std::optional<LocalRecording> record;
    // A session can only have come from m_model, so the pointer is not null here. The store may
    // still have no record, and each use of record below has its own fallback.
    if (session)
        record = m_model->services().store->get(v.clientId);
    const QList<LocalMark> marks = record ? record->marks : QList<LocalMark>();

    s.title = RecordingRules::title(v.kind);
    s.statusLabel = RecordingRules::statusLabel(v.paused, v.elapsedMs);
    // The status crosses from one enum to the other by number, so both must keep the same values.
    const auto live = m_model ? Live(int(m_model->live()->status())) : Live::off;
    s.liveStatus = RecordingRules::liveStatus(v.paused, v.liveOn, live);
    const bool showLiveText = m_model && m_model->settings()->showLiveText();
    s.liveHere = RecordingRules::liveHere(showLiveText, v.liveOn);

    s.kindSymbol = RecordingRules::kindSymbol(v.kind);
    s.kindChip = RecordingRules::kindChip(v.kind);
    // Without a stored record the start falls back to the current time.
    s.startChip = dateText(record ? std::optional<QString>(record->startedAt) : std::optional<QString>(isoNow()));
    s.sourceChip = label(v.source);
    const std::optional<QString> folder = record ? record->folder : std::nullopt;
    s.folderChip = RecordingRules::folderChip(folder);
    s.folderEntries = RecordingRules::folderEntries(m_folders, folder);
    s.contextChip = RecordingRules::contextChip(record ? record->context : std::nullopt);

    s.warnings = RecordingRules::warnings(v.elapsedMs, v.source, v.systemHeard, v.micHeard);
    s.chunksText = RecordingRules::chunksText(v.closedChunks, v.uploadedChunks);
    s.marksText = RecordingRules::marksText(marks);
    s.gapsText = RecordingRules::gapsText(record ? record->gaps.value_or(QList<InputGap>()) : QList<InputGap>());

    s.markCount = int(marks.size());
    s.memoTitle = RecordingRules::memoTitle(s.markCount);
    s.memoTime = RecordingRules::memoTime(v.elapsedMs);
    s.pauseSymbol = RecordingRules::pauseSymbol(v.paused);
    s.pauseHelp = RecordingRules::pauseHelp(v.paused);
    s.stopLabel = RecordingRules::stopLabel(v.stopping);
    // The line is worked out even while paused; only showLost hides it then. With nothing lost,
    // lostLine stays empty.
    s.showLost = v.lost.has_value() && !v.paused;
    if (v.lost)
        s.lostLine = RecordingRules::lostLine(v.lost->startMs,
                                              v.lostOther ? GapRules::bothLostWhy() : GapRules::why(*v.lost));
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function.
    const std::optional<Me> &me = m_model ? m_model->me() : std::optional<Me>();
    const QString doc = RecordingRules::docLanguageCode(me ? me->docLanguage : std::nullopt);
    s.docLanguageLabel = RecordingRules::docLanguageLabel(doc);
    s.docLanguageEntries = RecordingRules::docLanguageEntries(doc);

    // Without a model the live fields keep the defaults of Shown: empty, waiting and not
    // collecting.
    if (m_model) {
        const LiveUi &ui = m_model->live()->ui();
        s.liveEmpty = ui.isEmpty();
        s.summaryWaiting = RecordingRules::summaryWaiting(ui.sections);
        s.summaryCollecting = RecordingRules::summaryCollecting(ui.sections, ui.ungrouped().size());
        const QString open = ui.openText();
        // The two parts are drawn one after the other, so the space goes in only when both have
        // text: "good" and "mor" become "good " and "mor", while "good" alone stays as it is.
        s.openPart = open.isEmpty() || ui.partial.isEmpty() ? open : open + u' ';
        s.partialPart = ui.partial;
    }

    const bool translateOn = m_model && m_model->settings()->translateOn();
    const bool stopped = m_model && m_model->live()->translationStopped();
    s.translateActive = RecordingRules::translationActive(translateOn, v.liveOn, stopped);
    const QString lang = m_model ? m_model->settings()->translateLang() : QString();
    s.translateLabel = RecordingRules::translateLabel(s.translateActive, lang);
    s.translateHelp = RecordingRules::translateHelp(v.liveOn);
    s.translateEntries = RecordingRules::translateEntries(s.translateActive, lang);

    // The defaulted comparison covers each field of Shown, so a new field takes part without a
    // change here.
    if (s == m_shown)
        return;
    // Stored before the signal, because handlers read the new values through the getters.
    m_shown = std::move(s);
    Q_EMIT changed();
}

bool RecordingView::submitMemo(const QString &typed)
{
    // Blank text gives no value, which is told apart from a memo to save. True means the mark was
    // handed to the model.
    const std::optional<QString> text = RecordingRules::memoToSave(typed);
    if (!text || !m_model)
        return false;
    m_model->addMark(*text);
    return true;
}

void RecordingView::bookmark()
{
    if (!m_model)
        return;
    m_model->addMark();
}

void RecordingView::chooseTranslation(int entry)
{
    const QStringList codes = RecordingRules::translateCodes();
    // One position past the codes is valid and means "Off". With three codes, entries 0 to 2 pick
    // a language, 3 passes an empty string and 4 is ignored.
    if (!m_model || entry < 0 || entry > codes.size())
        return;
    m_model->live()->chooseTranslation(entry < codes.size() ? codes[entry] : QString());
}

void RecordingView::chooseFolder(int entry)
{
    // Entry 0 is "No folder", so the folders are shifted by one: with two folders, entry 2 picks
    // m_folders[1] and entry 3 is ignored.
    if (!m_model || entry < 0 || entry > m_folders.size())
        return;
    const QString name = entry == 0 ? QString() : m_folders[entry - 1];
    m_model->actions()->setSessionFolder(name);
}

void RecordingView::chooseDocLanguage(int entry)
{
    const QList<DocLanguage> languages = docLanguages();
    // This menu has no extra entry, so the position indexes docLanguages() directly and the size
    // itself is already out of range. The shown entries must keep the same order.
    if (!m_model || entry < 0 || entry >= languages.size())
        return;
    m_model->profile()->setDocLanguage(languages[entry].code);
}
