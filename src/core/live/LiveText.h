#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The live-text model: final lines collect in an open list, close into
// paragraphs, and runs of settled paragraphs are grouped into sections. Every
// operation of LiveUi is pure (returns a new value); LiveTranscriber owns the
// one current value and serialises all changes to it.

enum class LiveStatus { off, connecting, on, reconnecting, unavailable };
enum class SummaryState { none, generating, done, failed };
enum class RefineState { none, working, done, failed, skipped };

// done, failed and skipped: the paragraph may be grouped into a section.
inline bool isSettled(RefineState state)
{
    return state == RefineState::done || state == RefineState::failed || state == RefineState::skipped;
}

// One final recognised line not yet part of a paragraph; text as received.
struct LiveLine
{
    QString id;
    QString text;
    qint64 startMs = 0;
    qint64 endMs = 0;

    bool operator==(const LiveLine &) const = default;
};

struct LiveParagraph
{
    QString id; // "p-" + the id of its first line
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    SummaryState summaryState = SummaryState::none;
    QString title;
    QStringList bullets;
    RefineState refine = RefineState::none;
    std::optional<QString> liveText; // the text as first heard, once a refinement replaced it

    LiveParagraph() = default;
    // No summary, empty title and bullets, refinement `none`, no earlier live text.
    LiveParagraph(QString id, qint64 startMs, qint64 endMs, QString text)
        : id(std::move(id)), startMs(startMs), endMs(endMs), text(std::move(text))
    {
    }

    bool operator==(const LiveParagraph &) const = default;
};

struct LiveSection
{
    QString id; // "s-" + the id of its first paragraph
    QStringList paragraphIds;
    qint64 startMs = 0;
    qint64 endMs = 0;
    SummaryState summaryState = SummaryState::none;
    QString title;
    QStringList bullets;

    bool operator==(const LiveSection &) const = default;
};

// One text message of the live socket. fromJson is strict about types: a
// missing "type" or a present key of the wrong JSON type rejects the message;
// null counts as absent and unknown keys are ignored.
struct LiveMessage
{
    QString type;
    std::optional<QString> id;
    std::optional<QString> text;
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    std::optional<bool> final;
    std::optional<QString> code;

    static std::optional<LiveMessage> fromJson(const QByteArray &utf8);

    bool operator==(const LiveMessage &) const = default;
};

namespace LiveRules {

inline constexpr int paragraphMinChars = 80;
inline constexpr qint64 paragraphPauseMs = 3000;
inline constexpr qint64 paragraphSoftMs = 30000;
inline constexpr qint64 paragraphSoftGapMs = 700;
inline constexpr qint64 paragraphSentenceMs = 45000;
inline constexpr qint64 paragraphHardMs = 90000;
inline constexpr int paragraphHardChars = 700;
inline constexpr int summaryMinChars = 60;
inline constexpr qint64 sectionMinMs = 120000;
inline constexpr int sectionMinChars = 400;

// Not part of the rule constants proper: fixed bounds of the held state.
inline constexpr int maxParagraphs = 200;
inline constexpr int maxRecentIds = 30;

// Error codes that end a live run.
const QSet<QString> &fatalCodes();
// The 13 Korean sentence-final syllables "다요죠까네군지야어아래자라".
const QString &sentenceEndings();

} // namespace LiveRules

QString joinLines(const QList<LiveLine> &lines);
bool endsSentence(const QString &text);
bool shouldCloseBefore(const QList<LiveLine> &open, const LiveLine &next);

struct LiveUi
{
    LiveStatus status = LiveStatus::off;
    QList<LiveParagraph> paragraphs; // oldest first, the newest 200
    QList<LiveSection> sections;     // oldest first, not capped
    QList<LiveLine> open;
    QString partial;
    std::optional<QString> partialId;
    QStringList recentIds; // the newest 30 accepted final line ids

    LiveUi() = default;
    explicit LiveUi(LiveStatus s) : status(s) {}

    LiveUi with(const LiveMessage &message) const;
    LiveUi closingOpen(bool force) const;
    LiveUi groupingSections(bool force) const;
    // After a spell without transcript messages: open lines long enough to stand
    // alone become a paragraph, unless interim text is still pending.
    LiveUi idleClosed() const { return partial.isEmpty() ? closingOpen(false) : *this; }

    QList<LiveParagraph> ungrouped() const;
    QList<LiveParagraph> paragraphsIn(const LiveSection &section) const;
    bool isSettled(const LiveSection &section) const;
    QString textOf(const LiveSection &section) const;
    bool isEmpty() const;
    QString openText() const { return joinLines(open); }

    // Member-wise. Lists are compared from their newest end, where changes happen,
    // so telling a changed state from the one before costs little however much is held.
    bool operator==(const LiveUi &other) const;
};
