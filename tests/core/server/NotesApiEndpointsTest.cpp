/*
 * Checks the endpoint methods of NotesAPI from one table: endpointCases() pairs a call with the
 * method, path, query and body it has to send and with the value it should return. The same table
 * drives two tests, one where the fake server gives universalAnswer() and one where it fails, so a
 * new row is covered both ways. The helpers turn results of different types into an Outcome, which
 * lets one test body compare them all. The list poll, which depends on the previous answer, has a
 * separate test.
 */
#include "server/NotesAPI.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Reply = FakeServer::Reply;

namespace {

// What an endpoint call gave: a short summary of its value, or its error.
struct Outcome
{
    std::optional<APIError> error;
    QString summary;
};

// The summary function runs only on success, so it may use the value without checking it first.
template <class T, class Summary>
Outcome outcome(const Result<T, APIError> &result, Summary summary)
{
    if (!result)
        return {result.error(), {}};
    return {std::nullopt, summary(result.value())};
}

// A result of type void has no value to summarise, so "ok" stands for success.
Outcome outcome(const Result<void, APIError> &result)
{
    if (!result)
        return {result.error(), {}};
    return {std::nullopt, u"ok"_qs};
}

template <class T>
Outcome idOf(const Result<T, APIError> &result)
{
    return outcome(result, [](const T &value) { return value.id; });
}

// Shows just the length of the list, which is enough to tell that the list was found under its own
// key: universalAnswer() has two recordings and two templates, one folder, one mark and no to-dos.
template <class T>
Outcome countOf(const Result<QList<T>, APIError> &result)
{
    return outcome(result, [](const QList<T> &list) { return QString::number(list.size()); });
}

// Gives "-" for a missing summary, so it can't be mistaken for an empty one. The rows expect
// "edited", the text in universalAnswer().
Outcome edit(const Result<EditResult, APIError> &result)
{
    return outcome(result, [](const EditResult &value) { return value.summary.value_or(u"-"_qs); });
}

// One answer that every record of these endpoints reads: each takes the fields it
// knows and ignores the rest.
QJsonObject universalAnswer()
{
    // The nested recordings have the id "r9" while the answer itself has "x1", so a call that took
    // its id from the wrong level would show.
    const QJsonObject recording{{u"id"_qs, u"r9"_qs}, {u"kind"_qs, u"meeting"_qs}, {u"status"_qs, u"done"_qs},
                                {u"progress"_qs, u"ready"_qs}};
    return QJsonObject{
        {u"id"_qs, u"x1"_qs},
        {u"kind"_qs, u"meeting"_qs},
        {u"name"_qs, u"Notes"_qs},
        {u"status"_qs, u"done"_qs},
        {u"progress"_qs, u"ready"_qs},
        {u"version"_qs, 1},
        {u"header"_qs, QJsonObject{}},
        {u"template"_qs, QJsonObject{{u"id"_qs, u"t1"_qs}, {u"name"_qs, u"Meeting"_qs}}},
        {u"answer"_qs, u"42"_qs},
        {u"names"_qs, QJsonArray{}},
        {u"text"_qs, u"refined"_qs},
        {u"url"_qs, u"https://audio.example/a.m4a"_qs},
        {u"summary"_qs, u"edited"_qs},
        {u"recordings"_qs, QJsonArray{recording, recording}},
        {u"folders"_qs, QJsonArray{QJsonObject{{u"name"_qs, u"Work"_qs}, {u"count"_qs, 3}}}},
        {u"marks"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"m1"_qs}, {u"kind"_qs, u"memo"_qs}, {u"at_ms"_qs, 5}}}},
        {u"todos"_qs, QJsonArray{}},
        {u"templates"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"t1"_qs}, {u"kind"_qs, u"meeting"_qs},
                                                 {u"name"_qs, u"Meeting"_qs}},
                                     QJsonObject{{u"id"_qs, u"t2"_qs}, {u"kind"_qs, u"lecture"_qs},
                                                 {u"name"_qs, u"Lecture"_qs}}}},
    };
}

// One row of the table, filled in member order, so a new member has to go at the end with a
// default like raw's or be added to every row. pattern picks the route on the fake server, with
// names in braces, while target is compared with the request line and therefore keeps its percent
// escapes.
struct EndpointCase
{
    QString name;
    std::function<Outcome(const NotesAPI &)> call;
    QByteArray method;
    QString pattern; // the fake's route
    QString target;  // path and query exactly as sent
    // An empty object is different from none: calls such as retry and undo have no fields to send
    // but still send "{}" with a JSON content type.
    std::optional<QJsonObject> body; // none: no JSON body at all
    QString summary;
    // Left out in most rows and then null, which requestsAndAnswers() tests with isNull() to tell
    // "no body" from a raw one.
    QByteArray raw = {}; // a raw body instead of JSON
};

TemplateSection section(const QString &type, const std::optional<QString> &key, const QStringList &list)
{
    // The same list goes into both list arguments, so the section type alone decides what is sent:
    // a table sends it as "columns", a qa section as "questions", and a bullets section sends
    // neither.
    TemplateSection s(u"Title "_qs + type, type, u""_qs, list, list, u"e.g."_qs);
    s.key = key;
    return s;
}

// Builds the table anew on every call. Rows are found by index, so the order has to be the same
// each time, which holds because nothing here depends on outside state.
QList<EndpointCase> endpointCases()
{
    using Fields = QMap<QString, std::optional<QString>>;
    // The id holds a slash, a space and a plus sign, so each recording row also checks that it is
    // encoded as a single path segment: "/" becomes %2F, the space %20 and "+" %2B.
    const QString R = u"/v1/recordings/r%2F1%20%2B"_qs; // the server id "r/1 +" as one segment
    const QString id = u"r/1 +"_qs;
    // The smallest template: its empty context is left out of the body, and missing sections are
    // sent as an empty list. The id "t/1" appears only in the path of the update, and not at all
    // when the template is created.
    const TemplateInfo bare(u"t/1"_qs, u"meeting"_qs, u"Mine"_qs, u"personal"_qs, u""_qs, std::nullopt);
    // Two blanks as context are sent as they are, since only an empty text is left out. The four
    // sections cover a key that is set, one that is empty and one that is absent; the last two
    // both leave "key" out of the body.
    const TemplateInfo full(
        u"t2"_qs, u"lecture"_qs, u"Course"_qs, u"personal"_qs, u"  "_qs,
        QList<TemplateSection>{section(u"table"_qs, u"k1"_qs, {u"A"_qs, u"B"_qs}), section(u"table"_qs, u""_qs, {}),
                               section(u"qa"_qs, std::nullopt, {u"Why?"_qs}), section(u"bullets"_qs, u"k4"_qs, {u"x"_qs})});
    // Compared as a JSON object, so the order of the members is free, while the order of the
    // sections in the array has to match the template. The second section has an empty list and
    // sends no "columns" at all.
    const QJsonObject fullBody{
        {u"kind"_qs, u"lecture"_qs},
        {u"name"_qs, u"Course"_qs},
        {u"context"_qs, u"  "_qs},
        {u"sections"_qs,
         QJsonArray{QJsonObject{{u"title"_qs, u"Title table"_qs}, {u"type"_qs, u"table"_qs}, {u"key"_qs, u"k1"_qs},
                                {u"columns"_qs, QJsonArray{u"A"_qs, u"B"_qs}}, {u"example"_qs, u"e.g."_qs}},
                    QJsonObject{{u"title"_qs, u"Title table"_qs}, {u"type"_qs, u"table"_qs}, {u"example"_qs, u"e.g."_qs}},
                    QJsonObject{{u"title"_qs, u"Title qa"_qs}, {u"type"_qs, u"qa"_qs},
                                {u"questions"_qs, QJsonArray{u"Why?"_qs}}, {u"example"_qs, u"e.g."_qs}},
                    QJsonObject{{u"title"_qs, u"Title bullets"_qs}, {u"type"_qs, u"bullets"_qs}, {u"key"_qs, u"k4"_qs},
                                {u"example"_qs, u"e.g."_qs}}}}};
    // The second mark has an empty text and the first has none. Both have to arrive exactly like
    // this, as complete() passes the array on without tidying it.
    const QJsonArray marks{QJsonObject{{u"kind"_qs, u"bookmark"_qs}, {u"at_ms"_qs, 1200}},
                           QJsonObject{{u"kind"_qs, u"memo"_qs}, {u"at_ms"_qs, 3400}, {u"text"_qs, u""_qs}}};

    return {
        // Account, vocabulary, templates.
        {u"consent"_qs, [](const NotesAPI &api) { return idOf(api.consent(true, false)); }, "POST", u"/v1/me/consent"_qs,
         u"/v1/me/consent"_qs, QJsonObject{{u"processing"_qs, true}, {u"overseas"_qs, false}}, u"x1"_qs},
        {u"doc language empty"_qs, [](const NotesAPI &api) { return idOf(api.setDocLanguage(u""_qs)); }, "PATCH",
         u"/v1/me"_qs, u"/v1/me"_qs, QJsonObject{{u"doc_language"_qs, u""_qs}}, u"x1"_qs},
        {u"vocabulary in order"_qs,
         [](const NotesAPI &api) { return idOf(api.setVocabulary({u"제타"_qs, u"Alpha"_qs})); }, "PUT",
         u"/v1/me/vocabulary"_qs, u"/v1/me/vocabulary"_qs,
         QJsonObject{{u"terms"_qs, QJsonArray{u"제타"_qs, u"Alpha"_qs}}}, u"x1"_qs},
        {u"vocabulary empty"_qs, [](const NotesAPI &api) { return idOf(api.setVocabulary({})); }, "PUT",
         u"/v1/me/vocabulary"_qs, u"/v1/me/vocabulary"_qs, QJsonObject{{u"terms"_qs, QJsonArray{}}}, u"x1"_qs},
        {u"templates"_qs, [](const NotesAPI &api) { return countOf(api.templates()); }, "GET", u"/v1/templates"_qs,
         u"/v1/templates"_qs, std::nullopt, u"2"_qs},
        {u"create bare template"_qs, [bare](const NotesAPI &api) { return idOf(api.createTemplate(bare)); }, "POST",
         u"/v1/templates"_qs, u"/v1/templates"_qs,
         QJsonObject{{u"kind"_qs, u"meeting"_qs}, {u"name"_qs, u"Mine"_qs}, {u"sections"_qs, QJsonArray{}}}, u"x1"_qs},
        {u"update full template"_qs, [full](const NotesAPI &api) { return idOf(api.updateTemplate(full)); }, "PATCH",
         u"/v1/templates/{id}"_qs, u"/v1/templates/t2"_qs, fullBody, u"x1"_qs},
        {u"update encodes id"_qs, [bare](const NotesAPI &api) { return idOf(api.updateTemplate(bare)); }, "PATCH",
         u"/v1/templates/{id}"_qs, u"/v1/templates/t%2F1"_qs,
         QJsonObject{{u"kind"_qs, u"meeting"_qs}, {u"name"_qs, u"Mine"_qs}, {u"sections"_qs, QJsonArray{}}}, u"x1"_qs},
        {u"delete template"_qs, [](const NotesAPI &api) { return outcome(api.deleteTemplate(u"t 1"_qs)); }, "DELETE",
         u"/v1/templates/{id}"_qs, u"/v1/templates/t%201"_qs, std::nullopt, u"ok"_qs},

        // Library and to-dos.
        {u"recordings plain"_qs,
         [](const NotesAPI &api) { return countOf(api.recordings(std::nullopt, std::nullopt)); }, "GET",
         u"/v1/recordings"_qs, u"/v1/recordings"_qs, std::nullopt, u"2"_qs},
        {u"recordings empty texts"_qs, [](const NotesAPI &api) { return countOf(api.recordings(u""_qs, u""_qs)); },
         "GET", u"/v1/recordings"_qs, u"/v1/recordings"_qs, std::nullopt, u"2"_qs},
        {u"recordings q then folder"_qs,
         [](const NotesAPI &api) { return countOf(api.recordings(u"a+b c&d=1"_qs, u"회의"_qs)); }, "GET",
         u"/v1/recordings"_qs, u"/v1/recordings?q=a%2Bb%20c%26d%3D1&folder=%ED%9A%8C%EC%9D%98"_qs, std::nullopt,
         u"2"_qs},
        {u"recordings folder only"_qs,
         [](const NotesAPI &api) { return countOf(api.recordings(std::nullopt, u"Work"_qs)); }, "GET",
         u"/v1/recordings"_qs, u"/v1/recordings?folder=Work"_qs, std::nullopt, u"2"_qs},
        {u"folders"_qs, [](const NotesAPI &api) { return countOf(api.folders()); }, "GET", u"/v1/folders"_qs,
         u"/v1/folders"_qs, std::nullopt, u"1"_qs},
        {u"recording"_qs, [id](const NotesAPI &api) { return idOf(api.recording(id)); }, "GET",
         u"/v1/recordings/{id}"_qs, R, std::nullopt, u"x1"_qs},
        {u"patch clears folder"_qs,
         [id](const NotesAPI &api) { return idOf(api.patchRecording(id, Fields{{u"folder"_qs, std::nullopt}})); },
         "PATCH", u"/v1/recordings/{id}"_qs, R, QJsonObject{{u"folder"_qs, QJsonValue::Null}}, u"x1"_qs},
        {u"patch empty title"_qs,
         [id](const NotesAPI &api) { return idOf(api.patchRecording(id, Fields{{u"title"_qs, u""_qs}})); }, "PATCH",
         u"/v1/recordings/{id}"_qs, R, QJsonObject{{u"title"_qs, u""_qs}}, u"x1"_qs},
        {u"patch nothing"_qs, [id](const NotesAPI &api) { return idOf(api.patchRecording(id, Fields{})); }, "PATCH",
         u"/v1/recordings/{id}"_qs, R, QJsonObject{}, u"x1"_qs},
        {u"delete recording"_qs, [id](const NotesAPI &api) { return outcome(api.deleteRecording(id)); }, "DELETE",
         u"/v1/recordings/{id}"_qs, R, std::nullopt, u"ok"_qs},
        {u"retry"_qs, [id](const NotesAPI &api) { return idOf(api.retry(id)); }, "POST",
         u"/v1/recordings/{id}/retry"_qs, R + u"/retry"_qs, QJsonObject{}, u"x1"_qs},
        {u"marks"_qs, [id](const NotesAPI &api) { return countOf(api.marks(id)); }, "GET",
         u"/v1/recordings/{id}/marks"_qs, R + u"/marks"_qs, std::nullopt, u"1"_qs},
        {u"audio"_qs,
         [id](const NotesAPI &api) { return outcome(api.audio(id), [](const AudioLink &a) { return a.url; }); },
         "GET", u"/v1/recordings/{id}/audio"_qs, R + u"/audio"_qs, std::nullopt, u"https://audio.example/a.m4a"_qs},
        {u"todos empty filter"_qs, [](const NotesAPI &api) { return countOf(api.todos(u""_qs)); }, "GET",
         u"/v1/todos"_qs, u"/v1/todos?status="_qs, std::nullopt, u"0"_qs},
        {u"todos open"_qs, [](const NotesAPI &api) { return countOf(api.todos(u"open"_qs)); }, "GET", u"/v1/todos"_qs,
         u"/v1/todos?status=open"_qs, std::nullopt, u"0"_qs},
        {u"set todo"_qs, [](const NotesAPI &api) { return edit(api.setTodo(u"td/1"_qs, u"done"_qs)); }, "PATCH",
         u"/v1/todos/{id}"_qs, u"/v1/todos/td%2F1"_qs, QJsonObject{{u"status"_qs, u"done"_qs}}, u"edited"_qs},

        // Document and transcript.
        {u"document"_qs, [id](const NotesAPI &api) { return idOf(api.document(id)); }, "GET",
         u"/v1/recordings/{id}/document"_qs, R + u"/document"_qs, std::nullopt, u"x1"_qs},
        {u"transcript"_qs,
         [id](const NotesAPI &api) {
             // universalAnswer() holds nothing to undo, so the optional value is empty and the row
             // expects "-".
             return outcome(api.transcript(id), [](const Transcript &t) { return t.canUndo.value_or(u"-"_qs); });
         },
         "GET", u"/v1/recordings/{id}/transcript"_qs, R + u"/transcript"_qs, std::nullopt, u"-"_qs},
        {u"template preview"_qs,
         [id](const NotesAPI &api) {
             // The template id is encoded as a query value: "t+1 &" becomes "t%2B1%20%26". A bare
             // "+" could be read as a space and a bare "&" would end the value. The summary "ok"
             // only says that the answer could be read.
             return outcome(api.templatePreview(id, u"t+1 &"_qs), [](const TemplatePreview &) { return u"ok"_qs; });
         },
         "GET", u"/v1/recordings/{id}/documents/preview"_qs, R + u"/documents/preview?template_id=t%2B1%20%26"_qs,
         std::nullopt, u"ok"_qs},
        {u"regenerate"_qs, [id](const NotesAPI &api) { return idOf(api.regenerate(id, u"t1"_qs)); }, "POST",
         u"/v1/recordings/{id}/documents"_qs, R + u"/documents"_qs, QJsonObject{{u"template_id"_qs, u"t1"_qs}},
         u"x1"_qs},
        {u"edit item nothing"_qs,
         [id](const NotesAPI &api) { return edit(api.editItem(id, u"i/1"_qs, std::nullopt, {}, std::nullopt, false)); },
         "PATCH", u"/v1/recordings/{id}/items/{item}"_qs, R + u"/items/i%2F1"_qs, QJsonObject{}, u"edited"_qs},
        {u"edit item cells only"_qs,
         [id](const NotesAPI &api) { return edit(api.editItem(id, u"i1"_qs, std::nullopt, {}, QStringList{}, false)); },
         "PATCH", u"/v1/recordings/{id}/items/{item}"_qs, R + u"/items/i1"_qs,
         QJsonObject{{u"fields"_qs, QJsonObject{{u"cells"_qs, QJsonArray{}}}}}, u"edited"_qs},
        {u"edit item cleared field and cells"_qs,
         [id](const NotesAPI &api) {
             // Shows which source wins when "cells" is given twice: the list replaces the text
             // "old" from the fields. The owner without a value is sent as null, which differs
             // from a field left out, and the empty second cell stays in its place.
             return edit(api.editItem(id, u"i1"_qs, std::nullopt,
                                      Fields{{u"owner"_qs, std::nullopt}, {u"cells"_qs, u"old"_qs}},
                                      QStringList{u"a"_qs, u""_qs}, false));
         },
         "PATCH", u"/v1/recordings/{id}/items/{item}"_qs, R + u"/items/i1"_qs,
         QJsonObject{{u"fields"_qs, QJsonObject{{u"owner"_qs, QJsonValue::Null},
                                                {u"cells"_qs, QJsonArray{u"a"_qs, u""_qs}}}}},
         u"edited"_qs},
        {u"edit item confirm only"_qs,
         [id](const NotesAPI &api) { return edit(api.editItem(id, u"i1"_qs, std::nullopt, {}, std::nullopt, true)); },
         "PATCH", u"/v1/recordings/{id}/items/{item}"_qs, R + u"/items/i1"_qs, QJsonObject{{u"confirm"_qs, true}},
         u"edited"_qs},
        {u"edit item empty text"_qs,
         [id](const NotesAPI &api) {
             // An empty text is still a change and is sent, while nullopt in the rows above leaves
             // the member out. A false confirm isn't sent either; the "confirm only" row shows
             // that true is.
             return edit(api.editItem(id, u"i1"_qs, u""_qs, Fields{{u"due_date"_qs, u"2024-05-01"_qs}}, std::nullopt,
                                      false));
         },
         "PATCH", u"/v1/recordings/{id}/items/{item}"_qs, R + u"/items/i1"_qs,
         QJsonObject{{u"text"_qs, u""_qs}, {u"fields"_qs, QJsonObject{{u"due_date"_qs, u"2024-05-01"_qs}}}},
         u"edited"_qs},
        {u"delete item"_qs, [id](const NotesAPI &api) { return edit(api.deleteItem(id, u"i1"_qs)); }, "DELETE",
         u"/v1/recordings/{id}/items/{item}"_qs, R + u"/items/i1"_qs, std::nullopt, u"edited"_qs},
        {u"rename speaker everywhere"_qs,
         [id](const NotesAPI &api) {
             // Without a segment the body has no "segment_idx". The next row passes 0, which has
             // to be sent, so the number must not be used as a test for whether it is there.
             return edit(api.renameSpeaker(id, u"s1"_qs, u"김민지"_qs, u"all"_qs, std::nullopt));
         },
         "POST", u"/v1/recordings/{id}/speakers/rename"_qs, R + u"/speakers/rename"_qs,
         QJsonObject{{u"speaker_id"_qs, u"s1"_qs}, {u"name"_qs, u"김민지"_qs}, {u"scope"_qs, u"all"_qs}}, u"edited"_qs},
        {u"rename speaker of one line"_qs,
         [id](const NotesAPI &api) { return edit(api.renameSpeaker(id, u"s1"_qs, u"A"_qs, u"segment"_qs, 0)); },
         "POST", u"/v1/recordings/{id}/speakers/rename"_qs, R + u"/speakers/rename"_qs,
         QJsonObject{{u"speaker_id"_qs, u"s1"_qs}, {u"name"_qs, u"A"_qs}, {u"scope"_qs, u"segment"_qs},
                     {u"segment_idx"_qs, 0}},
         u"edited"_qs},
        {u"edit segment 0"_qs, [id](const NotesAPI &api) { return edit(api.editSegment(id, 0, u"fixed"_qs)); },
         "PATCH", u"/v1/recordings/{id}/segments/{idx}"_qs, R + u"/segments/0"_qs,
         QJsonObject{{u"text"_qs, u"fixed"_qs}}, u"edited"_qs},
        {u"replace"_qs, [id](const NotesAPI &api) { return edit(api.replace(id, u"teh"_qs, u""_qs)); }, "POST",
         u"/v1/recordings/{id}/replace"_qs, R + u"/replace"_qs,
         QJsonObject{{u"find"_qs, u"teh"_qs}, {u"replace"_qs, u""_qs}}, u"edited"_qs},
        {u"undo"_qs, [id](const NotesAPI &api) { return edit(api.undo(id)); }, "POST", u"/v1/recordings/{id}/undo"_qs,
         R + u"/undo"_qs, QJsonObject{}, u"edited"_qs},
        {u"check names"_qs,
         [id](const NotesAPI &api) {
             // The answer's list of names is empty, which is a valid result with the count 0 and
             // not an error.
             return outcome(api.checkNames(id), [](const NameCheck &c) { return QString::number(c.names.size()); });
         },
         "POST", u"/v1/recordings/{id}/names"_qs, R + u"/names"_qs, QJsonObject{}, u"0"_qs},
        {u"ask"_qs,
         [id](const NotesAPI &api) {
             // The question isn't ASCII; it goes into the JSON body and not into the URL, so no
             // percent escapes are involved.
             return outcome(api.ask(id, u"누가?"_qs), [](const AskAnswer &a) { return a.answer; });
         },
         "POST", u"/v1/recordings/{id}/ask"_qs, R + u"/ask"_qs, QJsonObject{{u"question"_qs, u"누가?"_qs}}, u"42"_qs},

        // Live paragraphs.
        {u"summary of empty text"_qs,
         [](const NotesAPI &api) {
             // An empty text is sent to the server like any other. The answer has no title, hence
             // the "-".
             return outcome(api.paragraphSummary(u""_qs, u"lecture"_qs),
                            [](const ParagraphSummary &s) { return s.title.value_or(u"-"_qs); });
         },
         "POST", u"/v1/live/paragraphs/summary"_qs, u"/v1/live/paragraphs/summary"_qs,
         QJsonObject{{u"text"_qs, u""_qs}, {u"kind"_qs, u"lecture"_qs}}, u"-"_qs},
        {u"refine"_qs,
         [](const NotesAPI &api) {
             // The audio goes out as raw bytes. These four include a zero byte and 0xFF, so they
             // would be damaged by code that treated them as a C string or as UTF-8 text. The
             // sample rate isn't an argument: the method adds it to the query itself.
             return outcome(api.refineParagraph(QByteArray("\x00\x01\xff\x7f", 4), u"ko-KR"_qs),
                            [](const RefinedParagraph &p) { return p.text; });
         },
         "POST", u"/v1/live/paragraphs/transcribe"_qs,
         u"/v1/live/paragraphs/transcribe?language=ko-KR&sample_rate=16000"_qs, std::nullopt, u"refined"_qs,
         QByteArray("\x00\x01\xff\x7f", 4)},
        {u"refine language cannot add members"_qs,
         [](const NotesAPI &api) {
             // The language tries to bring a sample rate of its own. Encoded,
             // "ko&sample_rate=8000" becomes "ko%26sample_rate%3D8000" and remains one value, so
             // the server sees just the rate of 16000 that the method adds.
             return outcome(api.refineParagraph(QByteArray("pcm"), u"ko&sample_rate=8000"_qs),
                            [](const RefinedParagraph &p) { return p.text; });
         },
         "POST", u"/v1/live/paragraphs/transcribe"_qs,
         u"/v1/live/paragraphs/transcribe?language=ko%26sample_rate%3D8000&sample_rate=16000"_qs, std::nullopt,
         u"refined"_qs, QByteArray("pcm")},

        // Upload requests through the core.
        {u"create minimal"_qs,
         [](const NotesAPI &api) {
             // The empty title, the absent folder and the empty context are all left out, which
             // leaves the three members that are sent in both rows. The start time is passed on as
             // text, with its milliseconds.
             return idOf(api.createRecording(u"c1"_qs, u"meeting"_qs, u"2024-03-05T07:08:09.123Z"_qs, u""_qs,
                                             std::nullopt, u""_qs));
         },
         "POST", u"/v1/recordings"_qs, u"/v1/recordings"_qs,
         QJsonObject{{u"client_id"_qs, u"c1"_qs}, {u"kind"_qs, u"meeting"_qs},
                     {u"started_at"_qs, u"2024-03-05T07:08:09.123Z"_qs}},
         u"x1"_qs},
        {u"create with extras"_qs,
         [](const NotesAPI &api) {
             // The title is a single space and is still sent: only an empty one is dropped, and
             // nothing is trimmed. The start time here has no milliseconds, and none are added.
             return idOf(api.createRecording(u"c1"_qs, u"lecture"_qs, u"2024-03-05T07:08:09Z"_qs, u" "_qs,
                                             u"Work"_qs, u"Quarterly review"_qs));
         },
         "POST", u"/v1/recordings"_qs, u"/v1/recordings"_qs,
         QJsonObject{{u"client_id"_qs, u"c1"_qs}, {u"kind"_qs, u"lecture"_qs},
                     {u"started_at"_qs, u"2024-03-05T07:08:09Z"_qs}, {u"title"_qs, u" "_qs},
                     {u"folder"_qs, u"Work"_qs}, {u"context"_qs, u"Quarterly review"_qs}},
         u"x1"_qs},
        {u"upload url without leading zeros"_qs,
         [id](const NotesAPI &api) {
             // The chunk number goes into the path in plain decimal, so 12 gives "/chunks/12/"
             // without padding.
             return outcome(api.uploadURL(id, 12, u"audio/aac"_qs), [](const UploadTarget &t) { return t.url; });
         },
         "POST", u"/v1/recordings/{id}/chunks/{seq}/upload-url"_qs, R + u"/chunks/12/upload-url"_qs,
         QJsonObject{{u"content_type"_qs, u"audio/aac"_qs}}, u"https://audio.example/a.m4a"_qs},
        {u"chunk done"_qs, [id](const NotesAPI &api) { return outcome(api.chunkDone(id, 3, 5'000'123, 600'000)); },
         "POST", u"/v1/recordings/{id}/chunks/{seq}/done"_qs, R + u"/chunks/3/done"_qs,
         QJsonObject{{u"bytes"_qs, 5'000'123}, {u"duration_ms"_qs, 600'000}}, u"ok"_qs},
        {u"complete"_qs,
         [id, marks](const NotesAPI &api) {
             // The marks are captured by value, as the row is called after endpointCases() has
             // returned and its local array is gone.
             return idOf(api.complete(id, 2, u"2024-03-05T08:00:00.000Z"_qs, marks));
         },
         "POST", u"/v1/recordings/{id}/complete"_qs, R + u"/complete"_qs,
         QJsonObject{{u"chunk_count"_qs, 2}, {u"ended_at"_qs, u"2024-03-05T08:00:00.000Z"_qs}, {u"marks"_qs, marks}},
         u"x1"_qs},
    };
}

// The rows carry just an index, because a case holds a function and would need a registered meta
// type to be a data column. The test builds the table again and picks its row with that index.
void addCaseRows()
{
    QTest::addColumn<int>("index");
    const QList<EndpointCase> cases = endpointCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases[i].name)) << i;
}

} // namespace

// Shares one fake server between a test and the api() it calls; init() replaces the server for
// every row, so requests() holds what that row alone has sent.
class NotesApiEndpointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;

    // Uses a fixed token in place of a provider, so no renewal can add a second request. The
    // address is copied into the lambda, which therefore doesn't depend on this object.
    NotesAPI api() const
    {
        const QString base = server->baseURL();
        return NotesAPI([base] { return base; }, [] { return u"tok"_qs; });
    }

private Q_SLOTS:
    void init()
    {
        // The messages compared below are English, also the one inside APIErrors::offline().
        // cleanup() sets the language back to Korean.
        Lang::setCurrent(UILang::en);
        server = std::make_unique<FakeServer>();
    }

    void cleanup()
    {
        server.reset();
        Lang::setCurrent(UILang::ko);
    }

    void requestsAndAnswers_data() { addCaseRows(); }

    // Each endpoint's method, path, query and body as they go on the wire, and the
    // value it picks out of the answer.
    void requestsAndAnswers()
    {
        QFETCH(int, index);
        const EndpointCase c = endpointCases().at(index);
        server->reply(c.method, c.pattern, Reply::json(universalAnswer()));
        const Outcome result = c.call(api());
        // Comes before the summary check so that a failed call reports its own message and not
        // just an empty summary. The message is read only when there is an error.
        QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));
        QCOMPARE(result.summary, c.summary);

        const QList<FakeServer::Request> seen = server->requests();
        // An endpoint has to manage with a single request; a hidden second one would fail here.
        QCOMPARE(seen.size(), 1);
        const FakeServer::Request &request = seen.first();
        QCOMPARE(request.method, c.method);
        // target is the text as sent, before any decoding, so a wrong escape or a changed order of
        // the query parameters shows here even though the fake server would find the route.
        QCOMPARE(request.target, c.target);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        // Three kinds of request are told apart: a JSON body, which may be "{}", a raw body, and
        // none. The last branch makes sure that calls like GET and DELETE send no bytes at all.
        if (c.body) {
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            const QJsonDocument sent = QJsonDocument::fromJson(request.body);
            QVERIFY2(sent.isObject(), request.body.constData());
            // Compares the parsed objects, so neither the order of the members nor white space
            // matters, but a member too many or too few does.
            QCOMPARE(sent.object(), *c.body);
        } else if (!c.raw.isNull()) {
            QCOMPARE(request.header("Content-Type"), QByteArray("application/octet-stream"));
            QCOMPARE(request.body, c.raw);
        } else {
            QVERIFY(request.body.isEmpty());
        }
    }

    // The list poll: an answer that is the previous body byte for byte is not
    // decoded; any other is, whatever came before.
    void listSincePrevious()
    {
        // Builds an answer with one recording whose title is the only thing that varies, so two
        // answers differ in their bytes exactly when the titles differ.
        const auto answer = [](const QString &title) {
            return QJsonObject{{u"recordings"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"r1"_qs},
                                                                         {u"kind"_qs, u"meeting"_qs},
                                                                         {u"status"_qs, u"done"_qs},
                                                                         {u"progress"_qs, u"ready"_qs},
                                                                         {u"title"_qs, title}}}}};
        };
        server->reply("GET", u"/v1/recordings"_qs, Reply::json(answer(u"one"_qs)));
        // With no previous body there is nothing to compare with, so the list is decoded.
        const auto first = api().recordingsSince(std::nullopt, std::nullopt, {});
        QVERIFY(first && first->recordings);
        QCOMPARE(first->recordings->first().title, std::optional(u"one"_qs));
        const auto same = api().recordingsSince(std::nullopt, std::nullopt, first->body);
        QVERIFY(same);
        // No recordings here means "unchanged" and not "an empty list"; a caller keeps the list it
        // has. The body still comes back, ready to be passed to the next poll.
        QVERIFY(!same->recordings);
        QCOMPARE(same->body, first->body);

        // Replaces the standing answer for the route. The poll passes the old body again, and
        // since the bytes now differ the new list has to be decoded.
        server->reply("GET", u"/v1/recordings"_qs, Reply::json(answer(u"two"_qs)));
        const auto changed = api().recordingsSince(std::nullopt, std::nullopt, first->body);
        QVERIFY(changed && changed->recordings);
        QCOMPARE(changed->recordings->first().title, std::optional(u"two"_qs));
        // The comparison saves decoding but not the request: all three polls went to the server.
        QCOMPARE(server->requests().size(), 3);
    }

    // Makes two rows for each case, so n cases give 2n rows. The failure is part of the row name,
    // which keeps the names distinct and tells which half failed.
    void errorsPassThrough_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("failure");
        const QList<EndpointCase> cases = endpointCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::addRow("%s / server error", qPrintable(cases[i].name)) << i << u"server"_qs;
            QTest::addRow("%s / dropped", qPrintable(cases[i].name)) << i << u"dropped"_qs;
        }
    }

    // Whatever goes wrong reaches the caller as the request core's error, never as a
    // value: the server's code and message, or "offline" for a broken connection.
    void errorsPassThrough()
    {
        QFETCH(int, index);
        QFETCH(QString, failure);
        const EndpointCase c = endpointCases().at(index);
        if (failure == u"server"_qs) {
            // Code, message and missing chunk are set together, so that an endpoint which builds
            // its own error and drops one of them is caught. The status is 409 because a 401 would
            // bring the rules for refused tokens into play.
            FakeServer::Reply reply = Reply::json(
                409, QJsonObject{{u"error"_qs, QJsonObject{{u"code"_qs, u"already_completed"_qs},
                                                           {u"message"_qs, u"Held already."_qs},
                                                           {u"missing"_qs, QJsonArray{4}}}}});
            server->reply(c.method, c.pattern, reply);
        } else {
            // The body is the good answer from the other test; only the dropped connection
            // differs, so any value returned here would mean that the failure was overlooked.
            Reply reply = Reply::json(universalAnswer());
            reply.drop = true;
            server->reply(c.method, c.pattern, reply);
        }
        const Outcome result = c.call(api());
        // Checked first, because the comparisons below dereference the error.
        QVERIFY(result.error);
        if (failure == u"server"_qs)
            QCOMPARE(*result.error, APIError(409, u"already_completed"_qs, u"Held already."_qs, {4}));
        else
            QCOMPARE(*result.error, APIErrors::offline());
    }
};

OSTREL_TEST(NotesApiEndpointsTest)
#include "NotesApiEndpointsTest.moc"
