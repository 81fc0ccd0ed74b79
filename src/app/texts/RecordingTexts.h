#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// Names and state labels of recordings, built on each call in the UI language
// current at that moment. Pure; any thread.

// A kind's word in Korean and English: {"강의", "Lecture"}, {"회의", "Meeting"};
// none for any other kind (matched exactly: "Lecture" is not a kind).
std::optional<std::pair<QString, QString>> kindWords(const QString &kind);
// The kind's word in the UI language; empty for any other kind.
QString kindLabel(const QString &kind);

// "Lecture recording", "Meeting recording", "Recording" / "강의 녹음", "회의 녹음", "녹음".
QString recordingName(const QString &kind);

// "Untitled lecture", "Untitled meeting", "Untitled recording" / "제목 없는 강의", ….
QString untitledName(const QString &kind);

// Label of each server progress value ("uploading" … "failed"; "ready" maps to
// the empty text). A value not in the map has no entry.
QMap<QString, QString> progressLabels();

// What a note row shows of the note's state: its text (empty: no state part),
// how it is drawn and whether a spinner stands before it. Processing (a
// spinner unless failed) wins over the review count.
struct RowState
{
    enum Tone { NoTone, AccentTone, DangerTone, CautionTone };

    QString text;
    Tone tone = NoTone;
    bool busy = false;

    friend bool operator==(const RowState &, const RowState &) = default;
};
RowState rowState(const QString &progress, qint64 reviewCount);

// The server's title, else the untitled name of the kind.
QString shownTitle(const QString &title, const QString &kind);

// A recording still waiting on this computer: its title, else the kind's
// recording name.
QString waitingTitle(const QString &title, const QString &kind);
// A waiting recording's status line: what holds its upload back (signed out,
// its last error, the profile's missing upload consent) or that it uploads.
// `canUpload` is the loaded profile's flag (false while no profile is loaded).
QString waitingStatus(bool signedOut, const QString &lastError, bool canUpload);

// A search result's date, duration and folder, the present ones joined by " · ".
QString searchMeta(const std::optional<QString> &startedAt, std::optional<qint64> durationMs, const QString &folder);
// "1:02:05  snippet" when the match's time is known, else the snippet; empty
// without a snippet.
QString snippetLine(const QString &snippet, std::optional<qint64> snippetMs);

struct DocLanguage
{
    QString code; // sent to the server
    QString label;

    friend bool operator==(const DocLanguage &, const DocLanguage &) = default;
};

// The languages a document can be written in, in menu order: ko, en, ja.
QList<DocLanguage> docLanguages();
