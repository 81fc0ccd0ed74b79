/*
 * Runs small JSON answers through the readers of many record types and checks that each one reads
 * or fails at the expected path. A table row can hold data but not a template argument, so
 * errorOf<T> gives the decoders one common signature and readers() finds them by name.
 * readOrFail() looks up the row's record, decodes the row's bytes and compares the error path.
 * Taken together the rows record which fields are required, which may be absent or null, and how
 * strictly value types are matched.
 */
#include "records/ServerRecords.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ErrorOf = std::function<std::optional<DecodeError>(const QByteArray &)>;

// Decodes and throws the record away, keeping only the error. An empty result therefore means that
// the bytes were read.
template <class T>
std::optional<DecodeError> errorOf(const QByteArray &bytes)
{
    const Decoded<T> d = Json::decode<T>(bytes);
    return d ? std::nullopt : std::optional(d.error());
}

// The keys are the strings that rows put in their record column, so a new record type needs an
// entry here before a row can use it. The map is built on the first call and lives to the end of
// the program, which keeps the returned reference valid.
const QMap<QString, ErrorOf> &readers()
{
    static const QMap<QString, ErrorOf> map{
        {u"Me"_s, errorOf<Me>},
        {u"Recording"_s, errorOf<Recording>},
        {u"RecordingList"_s, errorOf<RecordingList>},
        {u"FolderList"_s, errorOf<FolderList>},
        {u"MarkList"_s, errorOf<MarkList>},
        {u"TodoList"_s, errorOf<TodoList>},
        {u"AudioLink"_s, errorOf<AudioLink>},
        {u"UploadTarget"_s, errorOf<UploadTarget>},
        {u"RefinedParagraph"_s, errorOf<RefinedParagraph>},
        {u"ParagraphSummary"_s, errorOf<ParagraphSummary>},
        {u"ParagraphTranslation"_s, errorOf<ParagraphTranslation>},
        {u"NoteDocument"_s, errorOf<NoteDocument>},
        {u"Transcript"_s, errorOf<Transcript>},
        {u"TemplateList"_s, errorOf<TemplateList>},
        {u"TemplateInfo"_s, errorOf<TemplateInfo>},
        {u"TemplatePreview"_s, errorOf<TemplatePreview>},
        {u"AskAnswer"_s, errorOf<AskAnswer>},
        {u"EditResult"_s, errorOf<EditResult>},
        {u"ErrorBody"_s, errorOf<ErrorBody>},
    };
    return map;
}

// These three are deliberately left open: each holds enough fields for a readable object but no
// closing brace. A row appends either "}" for the minimal form or a comma, further fields and then
// the brace. Adding a brace here would break the rows that extend them.
const QByteArray rec = R"({"id":"r","kind":"lecture","status":"s","progress":"ready")";
const QByteArray doc = R"({"id":"d","version":1,"header":{},"template":{"id":"t","name":"n"})";
const QByteArray item = R"({"id":"i","type":"action","kind":"k","text":"x")";

} // namespace

// Which answers read and which fail, and where, across every record family.
class RecordTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readOrFail_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failsAt"); // null: reads

        // Success is marked by a null string, which readOrFail() tests with isNull(). An empty but
        // non-null string would be taken for an expected path.
        const QString reads;
        // The typed parameters matter: JSON literals become QByteArray here, while Qt Test stores
        // a bare const char* as a QString, which would not fit the json column.
        auto row = [](const char *name, const QString &record, const QByteArray &json, const QString &failsAt) {
            QTest::newRow(name) << record << json << failsAt;
        };
        // Account
        row("Me only id", u"Me"_s, R"({"id":"u"})", reads);
        // For a required field null is as much a failure as a missing key; the two differ in the
        // error kind, checked in requiredNullAndMissingAreTold().
        row("Me id null", u"Me"_s, R"({"id":null})", u"id"_s);
        row("Me id number", u"Me"_s, R"({"id":7})", u"id"_s);
        // The consent object is optional, as the next row shows, but once it is given its own
        // required fields count, and the path leads into it.
        row("Me consent without overseas", u"Me"_s, R"({"id":"u","consent":{"processing":true}})", u"consent.overseas"_s);
        row("Me consent null", u"Me"_s, R"({"id":"u","consent":null})", reads);
        row("Me consent not object", u"Me"_s, R"({"id":"u","consent":[]})", u"consent"_s);
        // Only JSON true and false are booleans: neither the text "true" nor the number 1 is
        // converted. Null leaves the optional field empty.
        row("Me can_upload text true", u"Me"_s, R"({"id":"u","can_upload":"true"})", u"canUpload"_s);
        row("Me can_upload 1", u"Me"_s, R"({"id":"u","can_upload":1})", u"canUpload"_s);
        row("Me can_upload null", u"Me"_s, R"({"id":"u","can_upload":null})", reads);
        row("Me vocabulary element number", u"Me"_s, R"({"id":"u","vocabulary":["a",2]})", u"vocabulary[1]"_s);
        // Null may stand for an optional field but not for a list element. The index in the path
        // counts from 0, so the second word is vocabulary[1].
        row("Me vocabulary null element", u"Me"_s, R"({"id":"u","vocabulary":["a",null]})", u"vocabulary[1]"_s);
        // A key without a field is skipped along with everything nested in it.
        row("Me unknown keys ignored", u"Me"_s, R"({"id":"u","extra":{"deep":[1,{}]},"plan":null})", reads);
        // Library
        row("Recording minimal", u"Recording"_s, rec + "}", reads);
        row("Recording without progress", u"Recording"_s, R"({"id":"r","kind":"lecture","status":"s"})", u"progress"_s);
        // The field must be present, yet a word unknown to the client still reads, so a new
        // progress word does not make recordings unreadable.
        row("Recording unknown progress word", u"Recording"_s, R"({"id":"r","kind":"x","status":"s","progress":"paused"})", reads);
        row("Recording review_count fraction", u"Recording"_s, rec + R"(,"review_count":2.5})", u"reviewCount"_s);
        row("Recording error stage number", u"Recording"_s, rec + R"(,"error":{"stage":3}})", u"error.stage"_s);
        row("Recording speakers element without id", u"Recording"_s, rec + R"(,"speakers":[{"name":"A"}]})", u"speakers[0].id"_s);
        row("Recording speakers not list", u"Recording"_s, rec + R"(,"speakers":{}})", u"speakers"_s);
        row("RecordingList empty", u"RecordingList"_s, R"({"recordings":[]})", reads);
        // An empty list reads, but a missing or null one fails, so an answer without recordings is
        // not mistaken for an empty library.
        row("RecordingList missing", u"RecordingList"_s, R"({})", u"recordings"_s);
        row("RecordingList null", u"RecordingList"_s, R"({"recordings":null})", u"recordings"_s);
        // The second element lacks both kind and progress, and kind is the one reported. A single
        // malformed element fails the whole list; it is not dropped to save the rest.
        row("RecordingList one malformed", u"RecordingList"_s, "{\"recordings\":[" + rec + "},{\"id\":\"b\"}]}", u"recordings[1].kind"_s);
        row("FolderList count text", u"FolderList"_s, R"({"folders":[{"name":"a","count":"3"}]})", u"folders[0].count"_s);
        row("MarkList at_ms missing", u"MarkList"_s, R"({"marks":[{"id":"m","kind":"memo"}]})", u"marks[0].atMs"_s);
        // A mark can do without text but not without at_ms, as the row above shows.
        row("MarkList bookmark without text", u"MarkList"_s, R"({"marks":[{"id":"m","kind":"bookmark","at_ms":5}]})", reads);
        row("TodoList without recording_id", u"TodoList"_s, R"({"todos":[{"id":"t","text":"x","status":"open"}]})", u"todos[0].recordingId"_s);
        row("AudioLink without url", u"AudioLink"_s, R"({"duration_ms":5})", u"url"_s);
        row("UploadTarget header value number", u"UploadTarget"_s, R"({"url":"u","headers":{"a":1}})", uR"(headers["a"])"_s);
        // The map as a whole may be null, while each value inside it must be text.
        row("UploadTarget headers null", u"UploadTarget"_s, R"({"url":"u","headers":null})", reads);
        // Live paragraphs
        row("ParagraphSummary empty object", u"ParagraphSummary"_s, "{}", reads);
        row("ParagraphSummary bullets with null", u"ParagraphSummary"_s, R"({"bullets":["a",null]})", u"bullets[1]"_s);
        row("RefinedParagraph empty object", u"RefinedParagraph"_s, "{}", u"text"_s);
        row("ParagraphTranslation model number", u"ParagraphTranslation"_s, R"({"text":"t","model":1})", u"model"_s);
        // Documents
        row("NoteDocument minimal", u"NoteDocument"_s, doc + "}", reads);
        // An empty header object is enough, as the doc prefix shows, but the key itself must be
        // there.
        row("NoteDocument without header", u"NoteDocument"_s, R"({"id":"d","version":1,"template":{"id":"t","name":"n"}})", u"header"_s);
        row("NoteDocument without template", u"NoteDocument"_s, R"({"id":"d","version":1,"header":{}})", u"template"_s);
        row("NoteDocument version fraction", u"NoteDocument"_s, R"({"id":"d","version":1.5,"header":{},"template":{"id":"t","name":"n"}})", u"version"_s);
        row("DocSection without key", u"NoteDocument"_s, doc + R"(,"sections":[{"title":"t","type":"prose"}]})", u"sections[0].key"_s);
        row("DocItem without kind", u"NoteDocument"_s, doc + R"(,"sections":[{"key":"k","title":"t","type":"action","items":[{"id":"i","type":"action","text":"x"}]}]})", u"sections[0].items[0].kind"_s);
        // Values inside fields may be any JSON, nested lists and null included. Only fields itself
        // has to be an object, which the next row checks with a list.
        row("DocItem fields any JSON", u"NoteDocument"_s, doc + R"(,"sections":[{"key":"k","title":"t","type":"action","items:":[],"items":[)" + item + R"(,"fields":{"a":null,"b":[1,"x",{"c":false}]}}]}]})", reads);
        row("DocItem fields not object", u"NoteDocument"_s, doc + R"(,"sections":[{"key":"k","title":"t","type":"table","items":[)" + item + R"(,"fields":[]}]}]})", u"sections[0].items[0].fields"_s);
        // Integer strictness holds at depth too: 1.5 is refused, and the path gives the element as
        // well as the field.
        row("Evidence seg_start fraction", u"AskAnswer"_s, R"({"answer":"a","evidence":[{"seg_start":1.5,"seg_end":2,"start_ms":0,"end_ms":1}]})", u"evidence[0].segStart"_s);
        row("AskAnswer without answer", u"AskAnswer"_s, R"({"model":"m"})", u"answer"_s);
        row("Transcript empty object", u"Transcript"_s, "{}", reads);
        row("Segment without idx", u"Transcript"_s, R"({"segments":[{"start_ms":0,"end_ms":1,"text":"t"}]})", u"segments[0].idx"_s);
        // A number is not turned into text, even where it would make a plausible id.
        row("Segment speaker_id number", u"Transcript"_s, R"({"segments":[{"idx":0,"speaker_id":1,"start_ms":0,"end_ms":1,"text":"t"}]})", u"segments[0].speakerId"_s);
        row("TemplateList missing", u"TemplateList"_s, "{}", u"templates"_s);
        // A template section reads without a key, whereas a section of a NoteDocument fails
        // without one; type is still required, as the next row shows.
        row("TemplateSection without key", u"TemplateInfo"_s, R"({"id":"","kind":"meeting","name":"n","sections":[{"title":"t","type":"qa"}]})", reads);
        row("TemplateSection without type", u"TemplateInfo"_s, R"({"id":"","kind":"meeting","name":"n","sections":[{"title":"t"}]})", u"sections[0].type"_s);
        row("TemplatePreview empty object", u"TemplatePreview"_s, "{}", reads);
        row("TemplatePreview is_current text", u"TemplatePreview"_s, R"({"is_current":"yes"})", u"isCurrent"_s);
        row("EditResult empty object", u"EditResult"_s, "{}", reads);
        row("EditResult changed_items fraction", u"EditResult"_s, R"({"changed_items":0.5})", u"changedItems"_s);
        // Error envelope
        row("ErrorBody error empty", u"ErrorBody"_s, R"({"error":{}})", reads);
        // When error is given it must be an object, though the object may be empty as in the row
        // above.
        row("ErrorBody error text", u"ErrorBody"_s, R"({"error":"bad"})", u"error"_s);
        // The elements of missing are not text: "3" fails at its own index and is not converted to
        // a number.
        row("ErrorBody missing element text", u"ErrorBody"_s, R"({"error":{"missing":["3"]}})", u"error.missing[0]"_s);
    }

    void readOrFail()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failsAt);
        // QMap::value() gives an empty std::function for an unknown key, and calling that throws.
        // Checking first turns a mistyped record name into an ordinary test failure.
        QVERIFY(readers().contains(record));
        const std::optional<DecodeError> error = readers().value(record)(json);
        if (failsAt.isNull()) {
            // The message shows the unexpected path. It copes with an empty error itself, so
            // evaluating it does no harm when the check passes.
            QVERIFY2(!error, qPrintable(error ? error->path : QString()));
        } else {
            // A failed QVERIFY returns from the slot, so the path below is read only when there is
            // an error.
            QVERIFY(error);
            QCOMPARE(error->path, failsAt);
        }
    }

    // The table compares paths alone, and these three answers all fail at id. The error kind is
    // what tells null, absent and wrongly typed apart.
    void requiredNullAndMissingAreTold()
    {
        QCOMPARE(errorOf<Me>(R"({"id":null})")->kind, DecodeError::Kind::null);
        QCOMPARE(errorOf<Me>(R"({})")->kind, DecodeError::Kind::missing);
        QCOMPARE(errorOf<Me>(R"({"id":true})")->kind, DecodeError::Kind::wrongType);
    }
};

OSTREL_TEST(RecordTablesTest)
#include "RecordTablesTest.moc"
