/*
 * Turns recording state passed in as plain values into the labels, warnings, menu entries and
 * caption texts the recording views show. The functions hold no state, and T picks the Korean or
 * English wording at each call. Many are ordered checks in which the first match wins, so the
 * order of the tests is part of the rule. An empty result generally tells the view to show
 * nothing. Menu functions return lists whose positions matter, since entries and codes are matched
 * by index.
 */
#include "views/recording/RecordingRules.h"

#include "texts/CommandKeys.h"
#include "texts/RecordingTexts.h"

#include "audio/gaps/GapRules.h"
#include "live/LiveText.h"
#include "live/TranslateRules.h"
#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

namespace RecordingRules {

namespace {

const QString check = QStringLiteral("✓ ");

QString checked(bool on, const QString &text) { return on ? check + text : text; }

} // namespace

QString title(const QString &kind)
{
    const QString word = kindLabel(kind);
    // Only the English word is lowered, as it stands in mid-phrase there.
    return T(QStringLiteral("새 ") + word + QStringLiteral(" 노트"),
             QStringLiteral("New ") + word.toLower() + QStringLiteral(" note"));
}

QString statusLabel(bool paused, qint64 elapsedMs)
{
    const QString state = paused ? T(QStringLiteral("일시정지"), QStringLiteral("Paused"))
                                 : T(QStringLiteral("녹음 중"), QStringLiteral("Recording"));
    return state + QStringLiteral(" · ") + clock(elapsedMs);
}

QString liveStatus(bool paused, bool liveOn, Live live)
{
    // The order sets the priority: a pause hides the connection state, and a recording without
    // live text never reaches the switch. Paused while reconnecting therefore reads as paused.
    if (paused)
        return T(QStringLiteral("일시정지 — 지금은 소리를 녹음하지 않습니다"),
                 QStringLiteral("Paused — not recording audio right now"));
    if (!liveOn)
        return T(QStringLiteral("실시간 글 없이 녹음 중(녹음은 이 컴퓨터에 저장됩니다)"),
                 QStringLiteral("Recording without live text (saved on this computer)"));
    switch (live) {
    case Live::off: return T(QStringLiteral("녹음 중"), QStringLiteral("Recording"));
    case Live::connecting: return T(QStringLiteral("실시간 글 연결 중…"), QStringLiteral("Connecting live text…"));
    case Live::on:
        return T(QStringLiteral("실시간 글 · 미리 보기(문서는 끝난 뒤 전체 음성으로 만듭니다)"),
                 QStringLiteral("Live text · preview (the document is made from the full audio afterward)"));
    case Live::reconnecting:
        return T(QStringLiteral("실시간 글 다시 연결 중… 녹음은 이어지고 있습니다"),
                 QStringLiteral("Reconnecting live text… recording continues"));
    case Live::unavailable:
        return T(QStringLiteral("실시간 글을 쓸 수 없습니다. 녹음은 이어지고 있습니다"),
                 QStringLiteral("Live text unavailable. Recording continues"));
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return {};
}

// A recording without live text counts as here even when showLiveText is off; the setting matters
// only while live text is on.
bool liveHere(bool showLiveText, bool liveOn) { return showLiveText || !liveOn; }

QString contextHelp()
{
    return T(QStringLiteral("참석자, 주제, 자주 나올 이름과 용어. 끝난 뒤 글을 바로잡고 문서를 만들 때 참고합니다."),
             QStringLiteral("Attendees, topics, names and terms likely to come up. Used afterward to correct the "
                            "text and make the document."));
}

QStringList folderEntries(const QStringList &folders, const std::optional<QString> &current)
{
    // The "No folder" entry comes first, so folders[i] sits at index i + 1. A current name that is
    // not in the list leaves all entries unmarked.
    QStringList entries{ChipTexts::folderEntry(std::nullopt, !current)};
    for (const QString &name : folders)
        entries << ChipTexts::folderEntry(name, current == name);
    return entries;
}

QStringList warnings(qint64 elapsedMs, CaptureSource source, bool systemHeard, bool micHeard)
{
    QStringList out;
    // Exactly 10,000 ms is still quiet; warnings can start at 10,001. Each check below applies
    // only to an input the source captures, so a mic-only recording is not warned about computer
    // audio.
    if (elapsedMs <= 10'000)
        return out;
    // Linux has no per-app audio permission: the hint points at the sound
    // settings instead of a privacy pane.
    if (capturesSystem(source) && !systemHeard)
        out << T(QStringLiteral("컴퓨터에서 나는 소리가 아직 한 번도 들어오지 않았습니다. 소리가 나고 있는데도 그렇다면 "
                                "소리 설정에서 출력 장치를 확인해 주세요."),
                 QStringLiteral("No computer audio has come in yet. If audio is playing, check the output device in "
                                "the sound settings."));
    if (capturesMic(source) && !micHeard)
        out << T(QStringLiteral("마이크 소리가 아직 한 번도 들어오지 않았습니다. 입력 장치와 마이크 허용을 확인해 주세요."),
                 QStringLiteral("No mic audio has come in yet. Check the input device and microphone permission."));
    return out;
}

QString chunksText(int closed, int uploaded)
{
    // Before the first chunk closes there is no total to count against, so the piece is left out.
    if (closed < 1)
        return {};
    // The two languages name the numbers in opposite order, hence the swapped arguments. With 5
    // closed and 3 uploaded, the Korean text gives 5 first and the English reads "3 of 5 chunks
    // uploaded".
    return T(QStringLiteral("조각 %1개 중 %2개 올림").arg(closed).arg(uploaded),
             QStringLiteral("%1 of %2 chunks uploaded").arg(uploaded).arg(closed));
}

QString marksText(const QList<LocalMark> &marks)
{
    if (marks.isEmpty())
        return {};
    const auto n = marks.size();
    QStringList last;
    // Lists the last two marks, while the count in front covers them all. With n = 5 the loop
    // takes indexes 3 and 4; with n = 1 the start would be -1 and is raised to 0.
    for (qsizetype i = std::max<qsizetype>(0, n - 2); i < n; ++i) {
        const LocalMark &m = marks[i];
        // A mark without a text of its own is shown as a bookmark.
        last << clock(m.atMs) + QLatin1Char(' ')
                    + (m.text ? *m.text : T(QStringLiteral("북마크"), QStringLiteral("Bookmark")));
    }
    return T(QStringLiteral("표시 %1개 · ").arg(n), plural(n, QStringLiteral("mark")) + QStringLiteral(" · "))
           + last.join(QStringLiteral(" · "));
}

QString gapsText(const QList<InputGap> &gaps)
{
    // A gap without endMs is still running and has no length yet. Both the count and the total are
    // taken from this filtered list, so they describe the same gaps.
    QList<InputGap> ended;
    for (const InputGap &g : gaps)
        if (g.endMs)
            ended << g;
    if (ended.isEmpty())
        return {};
    const QString total = GapRules::totalText(ended);
    return T(QStringLiteral("소리가 들어오지 않은 구간 %1개(모두 %2)").arg(ended.size()).arg(total),
             plural(ended.size(), QStringLiteral("silent gap")) + QStringLiteral(" (") + total
                 + QStringLiteral(" total)"));
}

QString gapsHelp()
{
    return T(QStringLiteral("끝난 뒤 노트의 원본 > 스크립트에 그 구간이 표시됩니다."),
             QStringLiteral("Afterward, those parts are marked in the note's Source > Transcript."));
}

QString memoTitle(int marks)
{
    const QString word = T(QStringLiteral("메모"), QStringLiteral("Memo"));
    return marks > 0 ? word + QLatin1Char(' ') + QString::number(marks) : word;
}

QString memoTime(qint64 elapsedMs)
{
    return T(QStringLiteral("지금 시각(") + clock(elapsedMs) + QStringLiteral(")에 남깁니다"),
             QStringLiteral("Saved at the current time (") + clock(elapsedMs) + QStringLiteral(")"));
}

std::optional<QString> memoToSave(const QString &typed)
{
    // The result is the trimmed text, not what was typed: "  hi " is saved as "hi", and a field of
    // spaces gives no memo. RecordingKit::memoSavable asks this same function, so the two cannot
    // disagree.
    const QString trimmed = trimSpacesTabs(typed);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString pauseSymbol(bool paused) { return paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"); }

QString pauseHelp(bool paused)
{
    return (paused ? T(QStringLiteral("이어서 녹음"), QStringLiteral("Resume recording"))
                   : T(QStringLiteral("일시정지"), QStringLiteral("Pause")))
           + u' ' + CommandKeys::shown(CommandKeys::pauseResume());
}

QString stopHelp() { return CommandKeys::shown(CommandKeys::stopRecording()); }

QString bookmarkHelp() { return CommandKeys::shown(CommandKeys::bookmark()); }

QString captionsHelp()
{
    return T(QStringLiteral("다른 창 위에 떠 있는 작은 창에 실시간 글을 보여 줍니다"),
             QStringLiteral("Shows live text in a small window above other windows"))
           + u' ' + CommandKeys::shown(CommandKeys::captions());
}

QString stopLabel(bool stopping)
{
    return stopping ? T(QStringLiteral("끝내는 중…"), QStringLiteral("Stopping…"))
                    : T(QStringLiteral("녹음 끝내기"), QStringLiteral("Stop recording"));
}

QString lostLine(qint64 startMs, const QString &why)
{
    return T(clock(startMs) + QStringLiteral("부터 · ") + why,
             QStringLiteral("From ") + clock(startMs) + QStringLiteral(" · ") + why);
}

QString docLanguageCode(const std::optional<QString> &setting)
{
    // An empty setting counts as no setting.
    return setting && !setting->isEmpty() ? *setting : QStringLiteral("ko");
}

QString docLanguageLabel(const QString &code)
{
    for (const DocLanguage &l : docLanguages())
        if (l.code == code)
            return l.label;
    return T(QStringLiteral("한국어"), QStringLiteral("Korean"));
}

QStringList docLanguageEntries(const QString &code)
{
    QStringList out;
    for (const DocLanguage &l : docLanguages())
        out << checked(l.code == code, l.label);
    return out;
}

bool summaryWaiting(const QList<LiveSection> &sections)
{
    // none_of is true for an empty list, so the waiting text also shows before the first section
    // exists. One summarised section is enough to end it.
    return std::none_of(sections.begin(), sections.end(),
                        [](const LiveSection &s) { return s.summaryState == SummaryState::done; });
}

bool summaryCollecting(const QList<LiveSection> &sections, qsizetype ungrouped)
{
    // all_of is true for an empty list, so without sections only ungrouped decides: 0 paragraphs
    // give false, 2 give true. With sections, a single one not done keeps the collecting row.
    const bool allDone = std::all_of(sections.begin(), sections.end(),
                                     [](const LiveSection &s) { return s.summaryState == SummaryState::done; });
    return !(allDone && ungrouped == 0);
}

QString refineBadge(int refineState, bool hasLiveText)
{
    // The state arrives as an int because QML passes it that way; the cast relies on the caller
    // using RefineState's values.
    switch (RefineState(refineState)) {
    case RefineState::working: return T(QStringLiteral("다시 받아 적는 중"), QStringLiteral("Re-transcribing"));
    case RefineState::done:
        // The done badge needs live text to exist, whereas working and failed show their badge
        // regardless.
        return hasLiveText ? T(QStringLiteral("다시 받아 적음"), QStringLiteral("Re-transcribed")) : QString();
    case RefineState::failed: return T(QStringLiteral("실시간 글 그대로"), QStringLiteral("Kept live text"));
    case RefineState::none:
    case RefineState::skipped: break;
    }
    return {};
}

QString refineSymbol(int refineState)
{
    switch (RefineState(refineState)) {
    case RefineState::working: return QStringLiteral("waveform");
    case RefineState::done: return QStringLiteral("checkmark.circle");
    case RefineState::failed: return QStringLiteral("exclamationmark.circle");
    default: return {};
    }
}

QString refineHelp(const QString &liveText)
{
    return liveText.isEmpty() ? QString() : T(QStringLiteral("실시간 글: "), QStringLiteral("Live text: ")) + liveText;
}

QString translationText(int state, const QString &text)
{
    // A text that exists wins over the state, so one that arrived before a failure is still shown.
    // With no text, everything but failed reads as in progress.
    if (!text.isEmpty())
        return text;
    if (TranslationState(state) == TranslationState::failed)
        return T(QStringLiteral("번역하지 못했습니다"), QStringLiteral("Couldn't translate"));
    return T(QStringLiteral("번역 중…"), QStringLiteral("Translating…"));
}

bool translationActive(bool translateOn, bool enabled, bool stopped) { return translateOn && enabled && !stopped; }

QString translateLabel(bool active, const QString &code)
{
    if (!active)
        return T(QStringLiteral(" 번역"), QStringLiteral(" Translate"));
    return T(QStringLiteral(" 번역 · "), QStringLiteral(" Translate · ")) + TranslateRules::name(code);
}

QString translateHelp(bool enabled)
{
    return enabled ? T(QStringLiteral("실시간 글을 고른 언어로 옮겨 문단 아래에 보여 줍니다(미리 보기, 저장하지 않음)"),
                       QStringLiteral("Translates live text into the chosen language below each paragraph (preview, "
                                      "not saved)"))
                   : T(QStringLiteral("실시간 글이 없는 녹음에서는 번역할 수 없습니다"),
                       QStringLiteral("Can't translate a recording without live text"));
}

QStringList translateEntries(bool active, const QString &code)
{
    QStringList out;
    // The mark needs both conditions: with translation inactive, the chosen language loses its
    // mark and "Off" takes it. An active code missing from the list marks nothing.
    for (const TranslateLanguage &l : TranslateRules::languages())
        out << checked(active && l.code == code, l.name());
    out << checked(!active, T(QStringLiteral("끄기"), QStringLiteral("Off")));
    return out;
}

QStringList translateCodes()
{
    // Has one item fewer than translateEntries, whose last entry is "Off". With 3 languages, index
    // 3 is "Off" and has no code here, so a caller must check the index before looking it up.
    QStringList out;
    for (const TranslateLanguage &l : TranslateRules::languages())
        out << l.code;
    return out;
}

QString captionText(const QString &openText, const QString &partial, const QString &lastParagraph)
{
    QStringList parts;
    if (!openText.isEmpty())
        parts << openText;
    if (!partial.isEmpty())
        parts << partial;
    // The last paragraph is used only when both live pieces are empty. "so we" and "agree" give
    // "so we agree"; a partial alone gets no leading space.
    const QString text = parts.isEmpty() ? lastParagraph : parts.join(QLatin1Char(' '));
    // Counting graphemes keeps a character made of several code points whole at the cut.
    return Graphemes::last(text, captionChars);
}

QString captionMain(bool recording, const QString &text, bool liveOn)
{
    if (!recording)
        return T(QStringLiteral("녹음하고 있지 않습니다."), QStringLiteral("Not recording."));
    if (!text.isEmpty())
        return text;
    if (liveOn)
        return T(QStringLiteral("말이 들리면 여기에 글이 나타납니다."), QStringLiteral("Text appears here when someone speaks."));
    return T(QStringLiteral("이 녹음은 실시간 글을 쓰지 않습니다."), QStringLiteral("This recording doesn't use live text."));
}

QString captionTranslation(bool recording, const QString &target, const QString &latest)
{
    // An empty target means there is no language to show a translation for, so an earlier result
    // is not shown either. CaptionPanel also drops the language tag when this returns empty.
    if (!recording || target.isEmpty() || latest.isEmpty())
        return {};
    return Graphemes::last(latest, captionChars);
}

} // namespace RecordingRules
