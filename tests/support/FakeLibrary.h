#pragma once

#include "support/FakeServer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The library side of the notes API on a FakeServer, holding to the server's
// contract: the notes list (newest first, by folder, searched by title and
// transcript text with the matching line as snippet), one note, its transcript,
// document and marks, the folders and templates, and the edits of transcript and
// document with a server-side undo of the last edit. Routes it does not serve stay
// free, so it can share a FakeServer with FakeNotesServer's upload side (whose
// DELETE of a recording its own replaces).
// Everything is guarded by one lock; handlers run on the server's threads.
class FakeLibrary
{
public:
    struct Segment
    {
        qint64 idx = 0;
        QString speakerId;
        qint64 startMs = 0;
        qint64 endMs = 0;
        QString text;
        bool edited = false;
    };

    struct Item
    {
        QString id;
        QString type; // the section type: "summary", "action"
        QString text;
        std::optional<QString> owner;
        std::optional<QString> due;
        bool confirmed = false;
        QJsonObject extra; // further keys of the item as sent (evidence, speaker, fields)
    };

    // A section's heading and columns; sections without one are titled by type.
    struct SectionHead
    {
        QString type;
        QString title;
        QStringList columns;
    };

    struct Speaker
    {
        QString id;
        QString name;
    };

    struct Note
    {
        QString id;
        QString kind = QStringLiteral("meeting");
        QString title;
        QString progress = QStringLiteral("ready");
        bool transcriptReady = true;
        QDateTime startedAt;
        qint64 durationMs = 0;
        std::optional<QString> folder;
        std::optional<QString> context;
        std::optional<QString> memo;
        QString templateId = QStringLiteral("tpl_meeting");
        QStringList marks; // memo texts, one a minute
        QList<Speaker> speakers;
        QList<Segment> segments;
        QList<Item> items;
        QList<SectionHead> sections; // in this order, before the other types
    };

    // Called at the start of every request this fake serves, before it takes
    // effect, on the server's thread; it may block (a latch the test opens).
    using Gate = std::function<void(const FakeServer::Request &)>;

    explicit FakeLibrary(FakeServer &http);
    ~FakeLibrary();
    FakeLibrary(const FakeLibrary &) = delete;
    FakeLibrary &operator=(const FakeLibrary &) = delete;

    // A library of real shape: `count` notes over `days` days up to `newest` (a few
    // a day, newest first), every third in one of `folders`, each with a short
    // transcript (three speakers' lines) and a document of summary and action items.
    void seed(int count, int days, const QDateTime &newest, const QStringList &folders);
    static Note makeNote(const QString &id, const QDateTime &startedAt, int segments = 6);

    void add(const Note &note, bool onTop = true);
    void remove(const QString &id);
    void setProgress(const QString &id, const QString &progress, bool transcriptReady);
    std::optional<Note> note(const QString &id) const;
    QList<Note> notes() const;
    bool canUndo(const QString &id) const;

    void setGate(Gate gate);
    // Like the gate, but after the request took effect and its answer is made: a
    // blocked answer carries the state of before anything the test does meanwhile.
    void setAfterGate(Gate gate);

    // The templates the server offers (two built-in ones to begin with).
    struct Template
    {
        QString id;
        QString kind;
        QString name;
        QString scope;
    };
    QList<Template> templates() const;
    void addTemplate(const Template &t);
    // The bodies of the record patches (PATCH /v1/recordings/{id}), in arrival order.
    QList<std::pair<QString, QJsonObject>> patches() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
