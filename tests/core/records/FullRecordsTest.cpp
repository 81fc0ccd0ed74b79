/*
 * Decodes one full JSON answer per server record and compares it with a record filled in by hand,
 * so a wrong key, a swapped member or a lost value shows up as an inequality. A shared helper does
 * the decoding and hands back an empty record on failure, which lets the comparison in the test
 * report it. Further cases pin down what decoding must leave alone, such as order, duplicates,
 * spacing and header names. The last ones check that an absent member differs from an empty or
 * false one.
 */
#include "records/ServerRecords.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// On failure the path of the unreadable member is logged and a default T is returned, so T has to
// be default constructible. The test then goes on to its comparison instead of ending the run. On
// success the value is moved out of the result, not copied.
template <class T>
T read(const QByteArray &json)
{
    Decoded<T> d = Json::decode<T>(json);
    if (!d)
        qWarning("read failed at %s", qPrintable(d.error().path));
    return d ? std::move(d).value() : T{};
}

} // namespace

// Every field of every record is filled from its snake_case wire key: one answer per
// record with all fields present, compared with the record built by hand.
class FullRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void me()
    {
        Me expected;
        expected.id = u"u1"_s;
        // The values are positional: processing, overseas, overseas_required. The false in the
        // middle shows up a swap with either neighbour.
        expected.consent = Consent{true, false, true};
        expected.canUpload = true;
        expected.live = false;
        expected.liveRefine = true;
        expected.docLanguage = u"ja"_s;
        expected.vocabulary = QStringList{u"Ostrel"_s, u"김지수"_s};
        QCOMPARE(read<Me>(R"({"id":"u1","consent":{"processing":true,"overseas":false,"overseas_required":true},
            "can_upload":true,"live":false,"live_refine":true,"doc_language":"ja","vocabulary":["Ostrel","김지수"]})"),
                 expected);
    }

    void recording()
    {
        Recording expected;
        expected.id = u"r1"_s;
        expected.kind = u"meeting"_s;
        expected.title = u""_s;
        expected.status = u"done"_s;
        expected.progress = u"organizing"_s;
        expected.transcriptReady = true;
        expected.startedAt = u"2026-03-01T09:00:00Z"_s;
        // Times stay text, with the fraction and the offset as sent. With its offset this end is
        // 01:00:00.5Z, earlier than the start; the fields are read one by one and not checked
        // against each other.
        expected.endedAt = u"2026-03-01T10:00:00.5+09:00"_s;
        expected.durationMs = 3'600'500;
        expected.etaAt = u"2026-03-01T10:05:00Z"_s;
        expected.templateId = u"tpl_meeting_ir"_s;
        expected.reviewCount = 2;
        // The answer names only the stage, so the second member has to stay absent.
        expected.error = RecError{u"asr"_s, std::nullopt};
        // Lee comes without confirmed, which reads as no value and not as false.
        expected.speakers = QList<Speaker>{{u"s1"_s, u"Kim"_s, true}, {u"s2"_s, u"Lee"_s, std::nullopt}};
        expected.safeToDelete = false;
        expected.folder = u"Team"_s;
        // The spaces at both ends are part of the value; decoding does not trim.
        expected.context = u" names: Ostrel "_s;
        // In the raw literal below, the backslash and n are a JSON escape, which the decoder turns
        // into the real line feed expected here.
        expected.memo = u"memo\nline"_s;
        expected.snippet = u"…matched…"_s;
        expected.snippetMs = 120'000;
        QCOMPARE(read<Recording>(R"({"id":"r1","kind":"meeting","title":"","status":"done","progress":"organizing",
            "transcript_ready":true,"started_at":"2026-03-01T09:00:00Z","ended_at":"2026-03-01T10:00:00.5+09:00",
            "duration_ms":3600500,"eta_at":"2026-03-01T10:05:00Z","template_id":"tpl_meeting_ir","review_count":2,
            "error":{"stage":"asr"},"speakers":[{"id":"s1","name":"Kim","confirmed":true},{"id":"s2","name":"Lee"}],
            "safe_to_delete":false,"folder":"Team","context":" names: Ostrel ","memo":"memo\nline",
            "snippet":"…matched…","snippet_ms":120000})"),
                 expected);
    }

    void lists()
    {
        const auto folders = read<FolderList>(R"({"folders":[{"name":"B","count":3},{"name":"A","count":0}]})");
        // B stays before A, as sent, and a count of 0 is kept. The parentheses around the list
        // keep the macro from splitting it at its commas.
        QCOMPARE(folders.folders, (QList<FolderInfo>{{u"B"_s, 3}, {u"A"_s, 0}}));
        // A folder has no id on the wire; its name serves as one.
        QCOMPARE(folders.folders.first().id(), u"B"_s);

        const auto marks = read<MarkList>(R"({"marks":[{"id":"m1","kind":"memo","at_ms":61000,"text":"look"}]})");
        QCOMPARE(marks.marks, (QList<Mark>{{u"m1"_s, u"memo"_s, 61'000, u"look"_s}}));

        // Positional like the other braced records: the values follow the order of the members,
        // which is also the order of the keys in the JSON below. Two neighbours of the same type
        // could be swapped without a compile error.
        Todo todo{u"t1"_s, u"r1"_s, u"Weekly"_s, u"2026-03-01T09:00:00Z"_s, u"i9"_s, u"Send the deck"_s,
                  u"Kim"_s, true, u"2026-03-05"_s, u"next Thursday"_s, u"dropped"_s};
        const auto todos = read<TodoList>(R"({"todos":[{"id":"t1","recording_id":"r1","recording_title":"Weekly",
            "started_at":"2026-03-01T09:00:00Z","item_id":"i9","text":"Send the deck","owner":"Kim",
            "owner_needs_review":true,"due_date":"2026-03-05","due_raw":"next Thursday","status":"dropped"}]})");
        QCOMPARE(todos.todos, QList<Todo>{todo});

        // The id b comes twice and has to stay twice, in the order sent: reading neither merges
        // nor sorts. The entries also show that these four keys are enough for a recording to be
        // read.
        const auto list = read<RecordingList>(R"({"recordings":[
            {"id":"b","kind":"lecture","status":"s","progress":"ready"},
            {"id":"a","kind":"lecture","status":"s","progress":"ready"},
            {"id":"b","kind":"lecture","status":"s","progress":"ready"}]})");
        QStringList ids;
        for (const Recording &r : list.recordings)
            ids << r.id;
        QCOMPARE(ids, (QStringList{u"b"_s, u"a"_s, u"b"_s}));
    }

    void linksAndTargets()
    {
        QCOMPARE(read<AudioLink>(R"({"url":"x.example/a.m4a","duration_ms":5})"),
                 (AudioLink{u"x.example/a.m4a"_s, 5}));

        // Header names are data and not record keys. x_amz_meta_Seq has to keep its underscores
        // and its capital, since a conversion to camel case would change the name of the header.
        const auto target = read<UploadTarget>(R"({"url":"s3.example/x","method":"POST",
            "headers":{"x_amz_meta_Seq":"7","Content-Type":"audio/aac"}})");
        QCOMPARE(target.url, u"s3.example/x"_s);
        // Wrapping the text in an optional gives both sides of the comparison the same type.
        QCOMPARE(target.method, std::optional(u"POST"_s));
        const QMap<QString, QString> headers{{u"x_amz_meta_Seq"_s, u"7"_s}, {u"Content-Type"_s, u"audio/aac"_s}};
        QCOMPARE(target.headers, std::optional(headers));
    }

    void paragraphs()
    {
        QCOMPARE(read<RefinedParagraph>(R"({"text":"t","elapsed_ms":812})"), (RefinedParagraph{u"t"_s, 812}));
        QCOMPARE(read<ParagraphSummary>(R"({"title":"T","bullets":["a","b"]})"),
                 (ParagraphSummary{u"T"_s, QStringList{u"a"_s, u"b"_s}}));
        // Title and bullets may both be missing; an empty object reads as a default summary.
        QCOMPARE(read<ParagraphSummary>("{}"), ParagraphSummary{});
        QCOMPARE(read<ParagraphTranslation>(R"({"text":"t","target":"en","model":"m"})"),
                 (ParagraphTranslation{u"t"_s, u"en"_s, u"m"_s}));
    }

    void document()
    {
        // Built from the inside out: this item goes into a section, and the section into the
        // document compared at the end.
        DocItem item;
        item.id = u"i1"_s;
        item.groupTitle = u"G"_s;
        item.type = u"action"_s;
        item.kind = u"todo"_s;
        item.text = u"Do it"_s;
        // A null field stays in the map as a null value under its key instead of being dropped.
        // The capitals in Decided_By survive, because keys in this object are not converted.
        item.fields = QMap<QString, JSONValue>{{u"due_date"_s, JSONValue::fromString(u"2026-03-05"_s)},
                                               {u"Decided_By"_s, JSONValue()}};
        item.speaker = u"Kim"_s;
        // The segment start 4 lies after the end 2. The range is stored as sent, neither rejected
        // nor put in order.
        item.evidence = QList<Evidence>{{4, 2, 1000, 2000, u"so"_s}};
        item.needsReview = true;
        item.reviewReasons = QStringList{u"guess"_s};
        item.locked = false;

        NoteDocument expected;
        expected.id = u"d1"_s;
        expected.version = 3;
        expected.header = DocHeader{u"H"_s, u"2026-03-01T09:00:00Z"_s, 90'000, u"Room"_s, QStringList{u"A"_s}, u"meeting"_s};
        // The wire key is template, a reserved word in C++, so the member needs another name.
        expected.templateRef = TemplateRef{u"tpl"_s, u"Name"_s};
        expected.reviewCount = 1;
        expected.sections = QList<DocSection>{{u"k1"_s, u"Actions"_s, u"action"_s, QStringList{u"c"_s}, QList<DocItem>{item}}};

        QCOMPARE(read<NoteDocument>(R"({"id":"d1","version":3,
            "header":{"title":"H","started_at":"2026-03-01T09:00:00Z","duration_ms":90000,"place":"Room",
                      "attendees":["A"],"kind":"meeting"},
            "template":{"id":"tpl","name":"Name"},"review_count":1,
            "sections":[{"key":"k1","title":"Actions","type":"action","columns":["c"],"items":[
                {"id":"i1","group_title":"G","type":"action","kind":"todo","text":"Do it",
                 "fields":{"due_date":"2026-03-05","Decided_By":null},"speaker":"Kim",
                 "evidence":[{"seg_start":4,"seg_end":2,"start_ms":1000,"end_ms":2000,"quote":"so"}],
                 "needs_review":true,"review_reasons":["guess"],"locked":false}]}]})"),
                 expected);
        // The id of a section is its key, not its title.
        QCOMPARE(expected.sections->first().id(), u"k1"_s);
    }

    void transcript()
    {
        // The constructor takes only the basic members; edited and original are set afterwards to
        // match the first segment of the JSON.
        Segment edited(1, u"s1"_s, 0, 1500, u"Hello"_s);
        edited.edited = true;
        edited.original = u"Hallo"_s;
        Transcript expected;
        expected.speakers = QList<Speaker>{{u"s1"_s, u"Kim"_s, std::nullopt}};
        // The second segment has no speaker_id and so no speaker, and its edited and original stay
        // absent too.
        expected.segments = QList<Segment>{edited, Segment(2, std::nullopt, 1500, 3000, u"there"_s)};
        expected.canUndo = u"rename"_s;
        QCOMPARE(read<Transcript>(R"({"speakers":[{"id":"s1","name":"Kim"}],"segments":[
            {"idx":1,"speaker_id":"s1","start_ms":0,"end_ms":1500,"text":"Hello","edited":true,"original":"Hallo"},
            {"idx":2,"start_ms":1500,"end_ms":3000,"text":"there"}],"can_undo":"rename"})"),
                 expected);
        // A segment is identified by the idx it was sent with, not by its place in the list:
        // position 1 holds id 2. The cast makes both sides the same type.
        QCOMPARE(expected.segments->at(1).id(), qint64(2));
    }

    void templates()
    {
        // The key is not a constructor argument and is assigned on the next line. The second
        // section leaves it unset, as its JSON has no key either.
        TemplateSection keyed(u"Q"_s, u"qa"_s, u"ask"_s, std::nullopt, QStringList{u"Why?"_s}, u"ex"_s);
        keyed.key = u"s1"_s;
        const TemplateInfo info(u"t1"_s, u"lecture"_s, u"Mine"_s, u"personal"_s, u"ctx"_s,
                                QList<TemplateSection>{keyed, TemplateSection(u"T"_s, u"table"_s, std::nullopt,
                                                                              QStringList{u"a"_s, u"b"_s},
                                                                              std::nullopt, std::nullopt)});
        const auto list = read<TemplateList>(R"({"templates":[{"id":"t1","kind":"lecture","name":"Mine",
            "scope":"personal","context":"ctx","sections":[
              {"key":"s1","title":"Q","type":"qa","instruction":"ask","questions":["Why?"],"example":"ex"},
              {"title":"T","type":"table","columns":["a","b"]}]}]})");
        QCOMPARE(list.templates, QList<TemplateInfo>{info});

        QCOMPARE(read<TemplatePreview>(R"({"kept_edited_items":2,"dropped_edited_items":1,"is_current":false})"),
                 (TemplatePreview{2, 1, false}));
    }

    void answers()
    {
        // The evidence has no quote, so its last member is absent, unlike the one in the document
        // test.
        QCOMPARE(read<AskAnswer>(R"({"answer":"A","evidence":[{"seg_start":1,"seg_end":1,"start_ms":5,"end_ms":9}],"model":"m"})"),
                 (AskAnswer{u"A"_s, QList<Evidence>{{1, 1, 5, 9, std::nullopt}}, u"m"_s}));
        QCOMPARE(read<EditResult>(R"({"summary":"s","undone":"u","changed_places":3,"changed_items":0})"),
                 (EditResult{u"s"_s, u"u"_s, 3, 0}));
        // Each member of an edit result may be missing.
        QCOMPARE(read<EditResult>("{}"), EditResult{});
    }

    void equalityTellsAbsentFromEmpty()
    {
        Recording a = read<Recording>(R"({"id":"r","kind":"lecture","status":"s","progress":"ready"})");
        Recording b = a;
        // The optional now holds an empty string, which has to differ from holding nothing.
        // Resetting it makes the two records equal again.
        b.memo = QString();
        QVERIFY(a != b);
        b.memo.reset();
        QVERIFY(a == b);

        NoteDocument d1 = read<NoteDocument>(R"({"id":"d","version":1,"header":{},"template":{"id":"t","name":"n"},
            "sections":[{"key":"k","title":"t","type":"bullets","items":[{"id":"i","type":"x","kind":"k","text":"x"}]}]})");
        // The copies differ only in locked of the innermost item, false against absent. Equality
        // therefore has to reach through sections and items, and changing the copy must leave d1
        // as it was.
        NoteDocument d2 = d1;
        (*(*d2.sections)[0].items)[0].locked = false;
        QVERIFY(d1 != d2);
    }

    void constructedSegmentEqualsRead()
    {
        // Members that the constructor does not take have to start out just as reading leaves them
        // when their keys are missing, or the two would differ.
        QCOMPARE(read<Segment>(R"({"idx":7,"speaker_id":"s","start_ms":10,"end_ms":20,"text":"t"})"),
                 Segment(7, u"s"_s, 10, 20, u"t"_s));
    }
};

OSTREL_TEST(FullRecordsTest)
#include "FullRecordsTest.moc"
