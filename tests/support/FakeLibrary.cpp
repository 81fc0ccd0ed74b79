/*
 * Answers notes requests from memory, so that tests can read, edit and undo notes over HTTP
 * without a real backend. The constructor registers one handler per route, and each handler shares
 * the same State with the methods a test calls directly. A request passes the gate, does its work
 * under the lock, passes the after-gate and only then returns its reply. Edits of transcript and
 * items push the earlier content onto a stack per note, from which the undo route pops. Progress
 * moves only when a route or setProgress sets it; nothing here advances on a timer.
 */
#include "support/FakeLibrary.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <mutex>

namespace {

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

// Converting to UTC first makes the text end in "Z" whatever zone the test runs in: 09:00 at
// +09:00 gives 00:00:00Z. Qt::ISODate drops the milliseconds.
QString iso(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

// What one undo step holds. Title, folder, context, memo and progress are not part of it, so undo
// leaves them as they are. The copies are cheap because a QList shares its data until one side is
// accessed for writing.
struct Content
{
    QList<FakeLibrary::Speaker> speakers;
    QList<FakeLibrary::Segment> segments;
    QList<FakeLibrary::Item> items;
};

} // namespace

// The helpers here take no lock of their own: whoever calls them on shared data already holds the
// mutex, and std::mutex would deadlock if the same thread locked it again.
struct FakeLibrary::State
{
    mutable std::mutex mutex;
    // Nothing sorts this list. The order clients see is the order in which seed and add put the
    // notes in.
    QList<Note> notes; // newest first
    // The last entry of each list is the most recent snapshot.
    QMap<QString, QList<Content>> undo; // per note, the content before each edit
    Gate gate;
    Gate afterGate;
    QList<Template> templates{{u"tpl_meeting"_qs, u"meeting"_qs, u"회의록"_qs, u"builtin"_qs},
                              {u"tpl_lecture"_qs, u"lecture"_qs, u"강의 노트"_qs, u"builtin"_qs}};
    // Only ever counts up, so deleting a template does not free its id for the next one.
    int templateCount = 0;
    // Pairs of note id and request body.
    QList<std::pair<QString, QJsonObject>> patches;

    // A document names its template as the list does; an unknown id by itself.
    QString templateName(const QString &id) const
    {
        for (const Template &t : templates)
            if (t.id == id)
                return t.name;
        return id;
    }

    // Returns a pointer into the list, good only while the lock is held and no note is added or
    // removed. With duplicate ids the first in the list wins.
    Note *find(const QString &id)
    {
        for (Note &n : notes)
            if (n.id == id)
                return &n;
        return nullptr;
    }

    // Call this only once the edit is known to apply, so that a request answered with 404 adds no
    // undo step.
    void snapshot(const Note &n) { undo[n.id].append(Content{n.speakers, n.segments, n.items}); }

    // The status is derived from the progress: "ready" gives "done", and any other value, "failed"
    // included, gives "processing". A client has to read the progress to tell a failure from work
    // under way.
    static QJsonObject recordingJson(const Note &n)
    {
        QJsonObject json{{u"id"_qs, n.id},
                         {u"kind"_qs, n.kind},
                         {u"title"_qs, n.title},
                         {u"status"_qs, n.progress == u"ready"_qs ? u"done"_qs : u"processing"_qs},
                         {u"progress"_qs, n.progress},
                         {u"transcript_ready"_qs, n.transcriptReady},
                         {u"started_at"_qs, iso(n.startedAt)},
                         {u"duration_ms"_qs, n.durationMs}};
        // An unset folder, context or memo leaves its key out instead of sending null.
        if (n.folder)
            json.insert(u"folder"_qs, *n.folder);
        if (n.context)
            json.insert(u"context"_qs, *n.context);
        if (n.memo)
            json.insert(u"memo"_qs, *n.memo);
        json.insert(u"template_id"_qs, n.templateId);
        return json;
    }

    static QJsonObject templateJson(const Template &t)
    {
        return QJsonObject{{u"id"_qs, t.id}, {u"kind"_qs, t.kind}, {u"name"_qs, t.name}, {u"scope"_qs, t.scope}};
    }

    // The undo key is present only when there is something to undo. Its absence, not a false
    // value, says there is nothing.
    static QJsonObject transcriptJson(const Note &n, bool canUndo)
    {
        QJsonArray speakers;
        for (const Speaker &s : n.speakers)
            speakers.append(QJsonObject{{u"id"_qs, s.id}, {u"name"_qs, s.name}});
        QJsonArray segments;
        for (const Segment &s : n.segments)
            segments.append(QJsonObject{{u"idx"_qs, s.idx},
                                        {u"speaker_id"_qs, s.speakerId},
                                        {u"start_ms"_qs, s.startMs},
                                        {u"end_ms"_qs, s.endMs},
                                        {u"text"_qs, s.text},
                                        {u"edited"_qs, s.edited}});
        QJsonObject json{{u"speakers"_qs, speakers}, {u"segments"_qs, segments}};
        if (canUndo)
            json.insert(u"can_undo"_qs, u"edit"_qs);
        return json;
    }

    // Groups the items by type, keeping their order within a type, then writes the sections: first
    // those with a heading in the note, then the remaining types in QMap's key order. The items
    // from makeNote have no headings, so "action" comes before "summary" although the summary item
    // is first in the list.
    QJsonObject documentJson(const Note &n) const
    {
        QMap<QString, QJsonArray> byType;
        for (const Item &item : n.items) {
            QJsonObject fields;
            if (item.owner)
                fields.insert(u"owner"_qs, *item.owner);
            if (item.due)
                fields.insert(u"due_date"_qs, *item.due);
            QJsonObject json{{u"id"_qs, item.id}, {u"type"_qs, item.type}, {u"kind"_qs, item.type},
                             {u"text"_qs, item.text}, {u"needs_review"_qs, !item.confirmed}};
            // Extra keys go in last and replace a key of the same name set above. "fields" is the
            // exception: it is merged key by key, so an owner or due date set on the item survives
            // unless the extra fields name it too.
            for (auto it = item.extra.begin(); it != item.extra.end(); ++it) {
                if (it.key() != u"fields"_qs) {
                    json.insert(it.key(), it.value());
                    continue;
                }
                const QJsonObject more = it.value().toObject();
                for (auto f = more.begin(); f != more.end(); ++f)
                    fields.insert(f.key(), f.value());
            }
            if (!fields.isEmpty())
                json.insert(u"fields"_qs, fields);
            // The index operator creates the empty array the first time a type turns up.
            byType[item.type].append(json);
        }
        QJsonArray sections;
        // take() removes the type from the map as its section is written. That leaves only the
        // types without a heading for the second loop, and keeps a type from getting two sections.
        const auto section = [&](const QString &type, const QString &title, const QStringList &columns) {
            QJsonObject json{{u"key"_qs, type}, {u"title"_qs, title}, {u"type"_qs, type},
                             {u"items"_qs, byType.take(type)}};
            if (!columns.isEmpty())
                json.insert(u"columns"_qs, QJsonArray::fromStringList(columns));
            sections.append(json);
        };
        // A heading whose type has no items produces no section.
        for (const SectionHead &head : n.sections)
            if (byType.contains(head.type))
                section(head.type, head.title, head.columns);
        // keys() returns a separate list, so removing entries from the map inside the loop does
        // not disturb the iteration.
        for (const QString &type : byType.keys())
            section(type, type, {});
        return QJsonObject{{u"id"_qs, u"doc-"_qs + n.id},
                           {u"version"_qs, 1},
                           {u"header"_qs, QJsonObject{{u"title"_qs, n.title}}},
                           {u"template"_qs, QJsonObject{{u"id"_qs, n.templateId}, {u"name"_qs, templateName(n.templateId)}}},
                           {u"sections"_qs, sections}};
    }
};

// The helper lambdas below live only as long as this constructor, so the registered handlers
// capture what they need by value.
FakeLibrary::FakeLibrary(FakeServer &http) : m_state(std::make_shared<State>())
{
    // Handlers hold the State itself and not this object, so a request that outlives the
    // FakeLibrary still finds its data and mutex.
    const std::shared_ptr<State> state = m_state;
    // Every handler: the gate first (outside the lock), then the work under the lock.
    auto route = [&http, state](const QByteArray &method, const QString &pattern,
                                std::function<Reply(State &, const Request &)> work) {
        http.on(method, pattern, [state, work](const Request &request) {
            // The gate is copied out under the lock and called without it. If it ran under the
            // lock, a blocked request would also block the test's own calls, such as note() or
            // setGate().
            Gate gate;
            {
                std::lock_guard lock(state->mutex);
                gate = state->gate;
            }
            if (gate)
                gate(request);
            Reply reply;
            Gate after;
            {
                // The work and the read of the after-gate share one lock, so an after-gate set
                // while the request waits at the first gate still applies to it.
                std::lock_guard lock(state->mutex);
                reply = work(*state, request);
                after = state->afterGate;
            }
            if (after)
                after(request);
            return reply;
        });
    };
    const Reply notFound = Reply::error(404, u"not_found"_qs, u"노트를 찾을 수 없습니다."_qs);
    // A note's route: the note or 404.
    auto noteRoute = [route, notFound](const QByteArray &method, const QString &pattern,
                                       std::function<Reply(State &, Note &, const Request &)> work) {
        // The work runs under the lock taken by route, which keeps the reference to the note valid
        // until the reply is built.
        route(method, pattern, [work, notFound](State &s, const Request &r) {
            Note *n = s.find(r.params.value(u"id"_qs));
            return n ? work(s, *n, r) : notFound;
        });
    };

    route("GET", u"/v1/recordings"_qs, [](State &s, const Request &r) {
        const std::optional<QString> folder = r.query(u"folder"_qs);
        const std::optional<QString> q = r.query(u"q"_qs);
        QJsonArray list;
        // as_const keeps the loop from detaching the list when a copy handed out by notes() still
        // shares its data.
        for (const Note &n : std::as_const(s.notes)) {
            // A note without a folder never equals a requested one, so a folder filter drops it.
            if (folder && n.folder != folder)
                continue;
            QJsonObject json = State::recordingJson(n);
            if (q) {
                // The first matching line in transcript order becomes the snippet; the check on
                // hit keeps later matches from replacing it.
                const Segment *hit = nullptr;
                for (const Segment &seg : n.segments)
                    if (!hit && seg.text.contains(*q, Qt::CaseInsensitive))
                        hit = &seg;
                // The title counts only when no line matches. The snippet is then the title, and
                // snippet_ms is left out because there is no place to jump to.
                if (!hit && !n.title.contains(*q, Qt::CaseInsensitive))
                    continue;
                json.insert(u"snippet"_qs, hit ? hit->text : n.title);
                if (hit)
                    json.insert(u"snippet_ms"_qs, hit->startMs);
            }
            list.append(json);
        }
        return Reply::json(QJsonObject{{u"recordings"_qs, list}});
    });
    route("GET", u"/v1/folders"_qs, [](State &s, const Request &) {
        QMap<QString, int> counts;
        // The map sorts by name, so this list keeps the order of first appearance: notes in B, A,
        // B give B with 2, then A with 1. Folders exist only through their notes and vanish with
        // the last one.
        QStringList order;
        for (const Note &n : std::as_const(s.notes))
            if (n.folder) {
                if (!counts.contains(*n.folder))
                    order.append(*n.folder);
                ++counts[*n.folder];
            }
        QJsonArray list;
        for (const QString &name : order)
            list.append(QJsonObject{{u"name"_qs, name}, {u"count"_qs, counts.value(name)}});
        return Reply::json(QJsonObject{{u"folders"_qs, list}});
    });
    route("GET", u"/v1/templates"_qs, [](State &s, const Request &) {
        QJsonArray list;
        for (const Template &t : std::as_const(s.templates))
            list.append(State::templateJson(t));
        return Reply::json(QJsonObject{{u"templates"_qs, list}});
    });
    route("POST", u"/v1/templates"_qs, [](State &s, const Request &r) {
        const QJsonObject body = r.json();
        // The first template created gets "tpl-1"; the hyphen keeps it apart from the built-in
        // ids, which use an underscore.
        const Template t{u"tpl-%1"_qs.arg(++s.templateCount), body.value(u"kind"_qs).toString(),
                         body.value(u"name"_qs).toString(), u"user"_qs};
        s.templates.append(t);
        return Reply::json(State::templateJson(t));
    });
    route("PATCH", u"/v1/templates/{id}"_qs, [](State &s, const Request &r) {
        for (Template &t : s.templates)
            if (t.id == r.params.value(u"id"_qs)) {
                // The current name is the default, so a body with no name, or one that is not a
                // string, changes nothing.
                t.name = r.json().value(u"name"_qs).toString(t.name);
                return Reply::json(State::templateJson(t));
            }
        return Reply::error(404, u"template_not_found"_qs, u"템플릿을 찾을 수 없습니다."_qs);
    });
    route("DELETE", u"/v1/templates/{id}"_qs, [](State &s, const Request &r) {
        // Notes that use the deleted template keep its id, and their document then shows that id
        // as the template's name.
        const qsizetype removed = s.templates.removeIf([&](const Template &t) { return t.id == r.params.value(u"id"_qs); });
        return removed ? Reply::json(QJsonObject{})
                       : Reply::error(404, u"template_not_found"_qs, u"템플릿을 찾을 수 없습니다."_qs);
    });
    noteRoute("GET", u"/v1/recordings/{id}"_qs,
              [](State &, Note &n, const Request &) { return Reply::json(State::recordingJson(n)); });
    noteRoute("GET", u"/v1/recordings/{id}/transcript"_qs, [](State &s, Note &n, const Request &) {
        // The transcript depends on its own flag and the document on the progress, so a note can
        // offer its transcript while the document still answers 409.
        if (!n.transcriptReady)
            return Reply::error(409, u"not_ready"_qs, u"아직 전사 중입니다."_qs);
        // value() returns an empty list for a note never edited and adds no entry to the map.
        return Reply::json(State::transcriptJson(n, !s.undo.value(n.id).isEmpty()));
    });
    noteRoute("GET", u"/v1/recordings/{id}/document"_qs, [](State &s, Note &n, const Request &) {
        if (n.progress != u"ready"_qs)
            return Reply::error(409, u"not_ready"_qs, u"아직 정리 중입니다."_qs);
        return Reply::json(s.documentJson(n));
    });
    noteRoute("GET", u"/v1/recordings/{id}/marks"_qs, [](State &, Note &n, const Request &) {
        QJsonArray marks;
        // Ids and times come from the position: the third text gets "m2" at 120000 ms.
        for (qsizetype i = 0; i < n.marks.size(); ++i)
            marks.append(QJsonObject{{u"id"_qs, u"m%1"_qs.arg(i)}, {u"kind"_qs, u"memo"_qs},
                                     {u"at_ms"_qs, qint64(i) * 60000}, {u"text"_qs, n.marks.at(i)}});
        return Reply::json(QJsonObject{{u"marks"_qs, marks}});
    });
    noteRoute("PATCH", u"/v1/recordings/{id}"_qs, [](State &s, Note &n, const Request &r) {
        const QJsonObject body = r.json();
        // Recorded before it is applied, and only for notes that exist, since noteRoute answers
        // 404 earlier.
        s.patches.append({n.id, body});
        // Null clears the value. A missing key reads as undefined, which is not null and would
        // become an empty string, so each use below first checks that the key is present.
        const auto text = [&](const QString &key) {
            const QJsonValue v = body.value(key);
            return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
        };
        if (body.contains(u"title"_qs))
            n.title = body.value(u"title"_qs).toString();
        if (body.contains(u"folder"_qs))
            n.folder = text(u"folder"_qs);
        if (body.contains(u"context"_qs))
            n.context = text(u"context"_qs);
        if (body.contains(u"memo"_qs))
            n.memo = text(u"memo"_qs);
        return Reply::json(State::recordingJson(n));
    });
    noteRoute("DELETE", u"/v1/recordings/{id}"_qs, [](State &s, Note &n, const Request &) {
        // Copied because n refers to an element of the list being shortened; comparing against
        // n.id during the removal would read an element that is being moved or destroyed.
        const QString id = n.id;
        s.notes.removeIf([&](const Note &other) { return other.id == id; });
        return Reply::json(QJsonObject{});
    });
    noteRoute("POST", u"/v1/recordings/{id}/retry"_qs, [](State &, Note &n, const Request &) {
        // Retry is accepted only from "failed". The note then stays at "transcribing" until the
        // test calls setProgress.
        if (n.progress != u"failed"_qs)
            return Reply::error(409, u"not_failed"_qs, u"실패한 녹음만 다시 처리할 수 있습니다."_qs);
        n.progress = u"transcribing"_qs;
        return Reply::json(State::recordingJson(n));
    });
    noteRoute("GET", u"/v1/recordings/{id}/documents/preview"_qs, [](State &, Note &n, const Request &r) {
        const QString templateId = r.query(u"template_id"_qs).value_or(QString());
        // The two counts are fixed and do not depend on the note's items; only is_current is
        // worked out.
        return Reply::json(QJsonObject{{u"kept_edited_items"_qs, 1}, {u"dropped_edited_items"_qs, 2},
                                       {u"is_current"_qs, templateId == n.templateId}});
    });
    noteRoute("POST", u"/v1/recordings/{id}/documents"_qs, [](State &, Note &n, const Request &r) {
        // The template id is not checked against the list. The items stay as they were, and the
        // document answers 409 until the progress is "ready" again.
        n.templateId = r.json().value(u"template_id"_qs).toString();
        n.progress = u"organizing"_qs;
        return Reply::json(State::recordingJson(n));
    });

    noteRoute("PATCH", u"/v1/recordings/{id}/segments/{idx}"_qs, [](State &s, Note &n, const Request &r) {
        const qint64 idx = r.params.value(u"idx"_qs).toLongLong();
        // The snapshot shares the lists' data: take it before any reference into them.
        for (qsizetype i = 0; i < n.segments.size(); ++i)
            if (n.segments.at(i).idx == idx) {
                s.snapshot(n);
                n.segments[i].text = r.json().value(u"text"_qs).toString();
                n.segments[i].edited = true;
                return Reply::json(QJsonObject{{u"summary"_qs, u"segment"_qs}});
            }
        return Reply::error(404, u"segment_not_found"_qs, u"문장을 찾을 수 없습니다."_qs);
    });
    noteRoute("PATCH", u"/v1/recordings/{id}/items/{item}"_qs, [](State &s, Note &n, const Request &r) {
        const QJsonObject body = r.json();
        for (qsizetype i = 0; i < n.items.size(); ++i)
            if (n.items.at(i).id == r.params.value(u"item"_qs)) {
                s.snapshot(n);
                // Taken after the snapshot, so this access detaches the note's list from it. A
                // reference taken earlier would point into shared data, and writing through it
                // would change the snapshot as well.
                Item &item = n.items[i];
                if (body.contains(u"text"_qs))
                    item.text = body.value(u"text"_qs).toString();
                const QJsonObject fields = body.value(u"fields"_qs).toObject();
                for (const QString &key : {u"owner"_qs, u"due_date"_qs}) {
                    // A field missing from the request keeps its value, null clears it, and
                    // anything else is stored as a string.
                    if (!fields.contains(key))
                        continue;
                    const QJsonValue v = fields.value(key);
                    (key == u"owner"_qs ? item.owner : item.due) =
                        v.isNull() ? std::nullopt : std::optional(v.toString());
                }
                // Confirming works one way: false or a missing key does not take back an earlier
                // confirmation.
                if (body.value(u"confirm"_qs).toBool())
                    item.confirmed = true;
                return Reply::json(QJsonObject{{u"summary"_qs, u"item"_qs}});
            }
        return Reply::error(404, u"item_not_found"_qs, u"항목을 찾을 수 없습니다."_qs);
    });
    noteRoute("DELETE", u"/v1/recordings/{id}/items/{item}"_qs, [](State &s, Note &n, const Request &r) {
        for (qsizetype i = 0; i < n.items.size(); ++i)
            if (n.items[i].id == r.params.value(u"item"_qs)) {
                s.snapshot(n);
                // The handler returns right after the removal, so the loop never goes on with
                // shifted positions.
                n.items.removeAt(i);
                return Reply::json(QJsonObject{{u"summary"_qs, u"deleted"_qs}});
            }
        return Reply::error(404, u"item_not_found"_qs, u"항목을 찾을 수 없습니다."_qs);
    });
    noteRoute("POST", u"/v1/recordings/{id}/speakers/rename"_qs, [](State &s, Note &n, const Request &r) {
        const QJsonObject body = r.json();
        const QString speaker = body.value(u"speaker_id"_qs).toString();
        const QString scope = body.value(u"scope"_qs).toString();
        // Without a segment_idx this is -1: scope "from" then covers each line of the speaker
        // numbered from 0 up, while a single-line scope matches none of them.
        const qint64 from = body.value(u"segment_idx"_qs).toInteger(-1);
        auto it = std::find_if(n.speakers.begin(), n.speakers.end(), [&](const Speaker &sp) { return sp.id == speaker; });
        if (it == n.speakers.end())
            return Reply::error(404, u"speaker_not_found"_qs, u"화자를 찾을 수 없습니다."_qs);
        s.snapshot(n);
        if (scope == u"all"_qs) {
            it->name = body.value(u"name"_qs).toString();
        } else {
            // A new speaker for the lines this scope covers.
            const QString newId = u"s%1"_qs.arg(n.speakers.size() + 1);
            // The new id is the speaker count plus one, so a note with s1 to s3 gets "s4".
            n.speakers.append(Speaker{newId, body.value(u"name"_qs).toString()});
            for (Segment &seg : n.segments)
                if (seg.speakerId == speaker && (scope == u"from"_qs ? seg.idx >= from : seg.idx == from))
                    seg.speakerId = newId;
        }
        return Reply::json(QJsonObject{{u"summary"_qs, u"rename"_qs}});
    });
    noteRoute("POST", u"/v1/recordings/{id}/replace"_qs, [](State &s, Note &n, const Request &r) {
        const QString find = r.json().value(u"find"_qs).toString();
        const QString with = r.json().value(u"replace"_qs).toString();
        // Copied up front because the loops change the lists as they count, and kept only if
        // something matched.
        const Content before{n.speakers, n.segments, n.items};
        qint64 places = 0;
        qint64 items = 0;
        // Counts occurrences here but whole items below: a word found twice in one line and twice
        // in one item gives 2 places and 1 item. Matching is case-sensitive, unlike the search in
        // the notes list.
        for (Segment &seg : n.segments)
            if (const qsizetype c = seg.text.count(find); c > 0) {
                places += c;
                seg.text.replace(find, with);
            }
        for (Item &item : n.items)
            if (item.text.contains(find)) {
                ++items;
                item.text.replace(find, with);
            }
        // A replace that finds nothing adds no step, so the next undo still goes back to the last
        // edit that changed something.
        if (places + items > 0)
            s.undo[n.id].append(before);
        return Reply::json(QJsonObject{{u"changed_places"_qs, places}, {u"changed_items"_qs, items}});
    });
    noteRoute("POST", u"/v1/recordings/{id}/undo"_qs, [](State &s, Note &n, const Request &) {
        QList<Content> &stack = s.undo[n.id];
        if (stack.isEmpty())
            return Reply::error(409, u"nothing_to_undo"_qs, u"되돌릴 고치기가 없습니다."_qs);
        // The snapshot leaves the stack, so repeated undos step further back and there is no redo.
        const Content previous = stack.takeLast();
        n.speakers = previous.speakers;
        n.segments = previous.segments;
        n.items = previous.items;
        return Reply::json(QJsonObject{{u"undone"_qs, u"edit"_qs}});
    });
}

FakeLibrary::~FakeLibrary() = default;

// Builds the same note for the same arguments and touches no shared state, so it needs no lock.
// The texts repeat after six lines and the speakers after three.
FakeLibrary::Note FakeLibrary::makeNote(const QString &id, const QDateTime &startedAt, int segments)
{
    static const QStringList lines{u"오늘 회의를 시작하겠습니다"_qs, u"지난주 결과를 먼저 보죠"_qs,
                                   u"The numbers look better"_qs, u"예산은 다음 달에 다시 봅니다"_qs,
                                   u"Let's ship it on Friday"_qs, u"질문 있으면 말씀해 주세요"_qs};
    Note n;
    n.id = id;
    n.title = u"Note "_qs + id;
    n.startedAt = startedAt;
    n.durationMs = qint64(segments) * 4000;
    n.speakers = {{u"s1"_qs, u"화자 1"_qs}, {u"s2"_qs, u"화자 2"_qs}, {u"s3"_qs, u"Speaker 3"_qs}};
    for (int i = 0; i < segments; ++i)
        n.segments.append(Segment{i, u"s%1"_qs.arg(i % 3 + 1), qint64(i) * 4000, qint64(i) * 4000 + 3900,
                                  lines[i % lines.size()], false});
    // Each note gets the same item ids, which works because the item routes look only inside the
    // note named in the path.
    n.items = {Item{u"i1"_qs, u"summary"_qs, u"결과를 함께 봤다"_qs, {}, {}, false, {}},
               Item{u"i2"_qs, u"action"_qs, u"예산안 고치기"_qs, u"Kim"_qs, u"2024-03-08"_qs, false, {}}};
    return n;
}

void FakeLibrary::seed(int count, int days, const QDateTime &newest, const QStringList &folders)
{
    // Held for the whole loop, so a request sees either none of the seeded notes or the full set.
    std::lock_guard lock(m_state->mutex);
    for (int i = 0; i < count; ++i) {
        // Spread evenly over the days, newest first, a few hours apart within a day.
        const int day = days > 0 ? int(qint64(i) * days / count) : 0;
        // With 10 notes over 5 days, note 3 falls on day 3 * 5 / 10 = 1 and starts one day and
        // three hours before the newest. The hour offset runs from 0 to 6 and then starts again.
        const QDateTime start = newest.addDays(-day).addSecs(-qint64(i % 7) * 3600);
        // The number is padded to four digits, as in "rec-0007".
        Note n = makeNote(u"rec-%1"_qs.arg(i, 4, 10, QLatin1Char('0')), start);
        n.kind = i % 2 ? u"lecture"_qs : u"meeting"_qs;
        // With two folders, notes 0, 3 and 6 go to the first, the second and the first again. The
        // empty check also prevents a modulo by zero.
        if (!folders.isEmpty() && i % 3 == 0)
            n.folder = folders[(i / 3) % folders.size()];
        m_state->notes.append(n);
    }
}

// Ids are not checked for duplicates. A note put on top hides an older one with the same id from
// find.
void FakeLibrary::add(const Note &note, bool onTop)
{
    std::lock_guard lock(m_state->mutex);
    if (onTop)
        m_state->notes.prepend(note);
    else
        m_state->notes.append(note);
}

// An unknown id is ignored here, whereas the DELETE route answers 404.
void FakeLibrary::remove(const QString &id)
{
    std::lock_guard lock(m_state->mutex);
    m_state->notes.removeIf([&](const Note &n) { return n.id == id; });
}

// The progress is stored unchecked, and the routes compare exact strings: "ready" opens the
// document and "failed" permits a retry. An unknown id changes nothing.
void FakeLibrary::setProgress(const QString &id, const QString &progress, bool transcriptReady)
{
    std::lock_guard lock(m_state->mutex);
    if (Note *n = m_state->find(id)) {
        n->progress = progress;
        n->transcriptReady = transcriptReady;
    }
}

// Returns a copy made under the lock, so the caller can keep it while requests go on, and changing
// it does not affect the library.
std::optional<FakeLibrary::Note> FakeLibrary::note(const QString &id) const
{
    std::lock_guard lock(m_state->mutex);
    if (const Note *n = m_state->find(id))
        return *n;
    return std::nullopt;
}

QList<FakeLibrary::Note> FakeLibrary::notes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->notes;
}

bool FakeLibrary::canUndo(const QString &id) const
{
    std::lock_guard lock(m_state->mutex);
    return !m_state->undo.value(id).isEmpty();
}

// Affects requests that have not yet read the gate; one already waiting in the old gate stays
// there until that gate returns. An empty function turns gating off.
void FakeLibrary::setGate(Gate gate)
{
    std::lock_guard lock(m_state->mutex);
    m_state->gate = std::move(gate);
}

void FakeLibrary::setAfterGate(Gate gate)
{
    std::lock_guard lock(m_state->mutex);
    m_state->afterGate = std::move(gate);
}

QList<FakeLibrary::Template> FakeLibrary::templates() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->templates;
}

// The caller chooses the id; the counter behind the POST route does not move.
void FakeLibrary::addTemplate(const Template &t)
{
    std::lock_guard lock(m_state->mutex);
    m_state->templates.append(t);
}

// Bodies stay listed after their note is deleted.
QList<std::pair<QString, QJsonObject>> FakeLibrary::patches() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->patches;
}
