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

struct DocLanguage
{
    QString code; // sent to the server
    QString label;

    friend bool operator==(const DocLanguage &, const DocLanguage &) = default;
};

// The languages a document can be written in, in menu order: ko, en, ja.
QList<DocLanguage> docLanguages();
