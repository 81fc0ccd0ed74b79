/*
 * Checks how a LocalRecording and its nested chunks, marks, timings and gaps turn into JSON bytes
 * and back. Two builders supply the records: one with only the constructor's values, one with
 * nearly all optional parts filled in. The encoding tests pin the exact text, the key order and
 * the refusal of values JSON can't hold. The decoding tests feed handwritten or altered JSON and
 * expect either a record equal to a given one or no record at all. The altered inputs start from
 * the filled record's own output, so a change to that builder also changes what the rejection rows
 * test.
 */
#include "store/LocalRecording.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Sets only what the constructor takes. Other tests compare against this as the result of absent
// keys, so setting an optional field here would break the rows that expect null to read as absent.
LocalRecording minimal()
{
    return LocalRecording(u"0b6f2a4e-54f1-4c47-9d0c-3c1f4a9e2b7d"_qs, u"meeting"_qs, std::nullopt,
                          u"both"_qs, u"2024-03-05T07:08:09.123Z"_qs);
}

// Starts from the minimal record and fills in the optional fields, but leaves audioToDelete at its
// default. That is why this key is missing from the expected key list in the sorting test.
LocalRecording full()
{
    LocalRecording r = minimal();
    // Quotes, a slash and Korean text make the round trip depend on correct string escaping and
    // UTF-8.
    r.title = u"주간 회의 \"Q1\"/계획"_qs;
    r.endedAt = u"2024-03-05T08:08:09.123Z"_qs;
    // The values are seq, bytes, durationMs and stored, in that order. The rejection rows edit the
    // first chunk and rely on its seq being 0.
    r.chunks = {{0, 4'800'000, 600'000, true}, {1, 123, 64, false}};
    r.marks = {{u"bookmark"_qs, 1000, std::nullopt}, {u"memo"_qs, 2000, u"중요"_qs}};
    r.serverId = u"rec_42"_qs;
    r.uploaded = true;
    r.lastError = u"Couldn't reach the server."_qs;
    r.timings.liveFirstTextMs = 1200;
    // This is 4611686018427387905. A double has 53 significant bits and would round it to
    // 4611686018427387904, so the value survives only if integers never pass through a double.
    r.timings.transcriptReadyMs = (qint64(1) << 62) + 1; // beyond a double's exact range
    r.timings.documentReadyMs = -1;
    r.tiroText = u"line one\nline two"_qs;
    r.tiroDocSeconds = 12.5;
    r.folder = u"Team"_qs;
    r.context = u"budget"_qs;
    // The first gap is closed and the second has no end, so both forms of endMs are covered.
    // Rejection rows edit the second one by its index.
    r.gaps = QList<InputGap>{{u"mic"_qs, u"silent"_qs, 5000, 9000, 4100, true},
                             {u"system"_qs, u"stalled"_qs, 12000, std::nullopt, 30000, false}};
    return r;
}

// The keys of the top-level object in the order they were written.
QStringList topLevelKeys(const QByteArray &json)
{
    QStringList keys;
    // Exactly four spaces before the quote select the top level, because nested keys are indented
    // further. Multiline mode lets ^ match at each line start, and a line break inside a string
    // value can't match since JSON writes it as an escape.
    static const QRegularExpression key(u"^    \"([A-Za-z]+)\":"_qs, QRegularExpression::MultilineOption);
    for (auto it = key.globalMatch(QString::fromUtf8(json)); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once per row, so the
// two must be renamed together.
class LocalRecordingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<LocalRecording>("record");
        QTest::newRow("creation values") << minimal();
        QTest::newRow("every field") << full();
        LocalRecording emptyLists = minimal();
        // An empty list is a different value from no list: the optional is set here, and decoding
        // must not turn it into nullopt. The same goes for the title, where a null QString
        // compares equal to an empty one.
        emptyLists.gaps = QList<InputGap>{};
        emptyLists.title = QString();
        QTest::newRow("empty gap list and empty title stay present") << emptyLists;
    }

    void roundTrip()
    {
        QFETCH(LocalRecording, record);
        const std::optional<QByteArray> bytes = record.encode();
        QVERIFY(bytes);
        // Absent optionals must be left out rather than written as null. This is a plain substring
        // search, so no text in the rows may contain that word.
        QVERIFY(!bytes->contains("null"));
        const std::optional<LocalRecording> back = LocalRecording::decode(*bytes);
        QVERIFY(back);
        QVERIFY(*back == record);
    }

    // Pins the output byte for byte: four-space indent, sorted keys, empty containers split over
    // two lines, a final newline, and no keys for unset optionals.
    void creationValuesAreWrittenExactly()
    {
        const QByteArray expected = "{\n"
                                    "    \"chunks\": [\n    ],\n"
                                    "    \"clientId\": \"0b6f2a4e-54f1-4c47-9d0c-3c1f4a9e2b7d\",\n"
                                    "    \"kind\": \"meeting\",\n"
                                    "    \"marks\": [\n    ],\n"
                                    "    \"source\": \"both\",\n"
                                    "    \"startedAt\": \"2024-03-05T07:08:09.123Z\",\n"
                                    "    \"timings\": {\n    },\n"
                                    "    \"uploaded\": false\n"
                                    "}\n";
        QCOMPARE(*minimal().encode(), expected);
    }

    void keysAreSortedAtEveryLevel()
    {
        const QByteArray json = *full().encode();
        const QStringList expected{u"chunks"_qs, u"clientId"_qs, u"context"_qs, u"endedAt"_qs,
                                   u"folder"_qs, u"gaps"_qs, u"kind"_qs, u"lastError"_qs,
                                   u"marks"_qs, u"serverId"_qs, u"source"_qs, u"startedAt"_qs,
                                   u"timings"_qs, u"tiroDocSeconds"_qs, u"tiroText"_qs,
                                   u"title"_qs, u"uploaded"_qs};
        QCOMPARE(topLevelKeys(json), expected);
        // Looks for each quoted key from the place where the previous one was found, so a key that
        // occurs only before its predecessor gives -1 and fails. The quotes and colon keep a key
        // from matching inside a longer name or a plain value.
        const auto inOrder = [&](QList<const char *> keys) {
            qsizetype at = 0;
            for (const char *k : keys) {
                const qsizetype found = json.indexOf(QByteArray("\"") + k + "\":", at);
                if (found < 0)
                    return false;
                at = found;
            }
            return true;
        };
        QVERIFY(inOrder({"bytes", "durationMs", "seq", "stored"}));
        QVERIFY(inOrder({"documentReadyMs", "liveFirstTextMs", "transcriptReadyMs"}));
        QVERIFY(inOrder({"endMs", "otherHeard", "reason", "source", "startMs", "wallMs"}));
        // Checks the digits in the text itself, since a round trip alone would not show how the
        // number was written.
        QVERIFY(json.contains("\"transcriptReadyMs\": 4611686018427387905"));
    }

    // JSON has no infinity, and a null in its place would read back as an absent value. Encoding
    // therefore has to give no bytes at all.
    void nonFiniteSecondsAreNotEncoded()
    {
        LocalRecording r = minimal();
        r.tiroDocSeconds = std::numeric_limits<double>::infinity();
        QVERIFY(!r.encode());
    }

    // Accepted spellings that differ from what encode writes: nulls, exponents, whole numbers with
    // a decimal point, and unknown keys.
    void readable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<LocalRecording>("expected");
        const QByteArray head = R"("clientId":"0b6f2a4e-54f1-4c47-9d0c-3c1f4a9e2b7d","kind":"meeting","source":"both","startedAt":"2024-03-05T07:08:09.123Z")";
        // Adds the four other required keys in their empty form. Rows that need their own chunks,
        // marks or timings build on head instead, so that no key appears twice.
        const QByteArray base = head + R"(,"chunks":[],"marks":[],"uploaded":false,"timings":{})";
        QTest::newRow("nulls read as absent")
            << "{" + base + R"(,"title":null,"endedAt":null,"gaps":null,"tiroDocSeconds":null})" << minimal();
        QTest::newRow("every optional field null, nested ones too")
            << "{" + head + R"(,"chunks":[],"marks":[{"kind":"memo","atMs":5,"text":null}],"uploaded":false,)"
                   R"("timings":{"liveFirstTextMs":null,"transcriptReadyMs":null,"documentReadyMs":null},"serverId":null,)"
                   R"("lastError":null,"tiroText":null,"folder":null,"context":null,"audioToDelete":null})"
            << [] {
                   LocalRecording r = minimal();
                   r.marks = {{u"memo"_qs, 5, std::nullopt}};
                   return r;
               }();
        // An exponent doesn't make a number fractional: 1e3 must read as 1000 bytes and 6.4e1 as
        // 64 ms.
        QTest::newRow("integers written with an exponent, deletion owed")
            << "{" + head + R"(,"chunks":[{"seq":0,"bytes":1e3,"durationMs":6.4e1,"stored":true}],"marks":[],)"
                   R"("uploaded":true,"timings":{"documentReadyMs":12},"audioToDelete":true})"
            << [] {
                   LocalRecording r = minimal();
                   r.chunks = {{0, 1000, 64, true}};
                   r.uploaded = true;
                   r.timings.documentReadyMs = 12;
                   r.audioToDelete = true;
                   return r;
               }();
        QTest::newRow("unknown keys ignored")
            << "{" + base + R"(,"future":{"x":[1,2]},"speakers":3})" << minimal();
        LocalRecording withChunk = minimal();
        withChunk.chunks = {{2, 330, 192, false}};
        withChunk.gaps = QList<InputGap>{{u"mic"_qs, u"lid"_qs, 10, std::nullopt, 3000, false}};
        // 2.0 must read as the integer 2, while 1.5 for the same field is rejected in
        // unreadable_data.
        QTest::newRow("whole numbers written as 2.0, gap endMs null")
            << "{" + head + R"(,"chunks":[{"seq":2.0,"bytes":330,"durationMs":192,"stored":false}],"marks":[],"uploaded":false,"timings":{},)"
                   R"("gaps":[{"source":"mic","reason":"lid","startMs":10,"endMs":null,"wallMs":3000,"otherHeard":false}]})"
            << withChunk;
    }

    void readable()
    {
        QFETCH(QByteArray, json);
        QFETCH(LocalRecording, expected);
        const std::optional<LocalRecording> r = LocalRecording::decode(json);
        QVERIFY(r);
        QVERIFY(*r == expected);
    }

    // Each row spoils one thing, and the whole record must then be refused instead of being read
    // with a default in the bad place. Optional fields may be null but not of another type;
    // required ones may be neither missing nor null.
    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray good = *full().encode();
        const auto without = [&](const char *key) {
            QJsonObject o = full().toJson().value();
            o.remove(QString::fromLatin1(key));
            return QJsonDocument(o).toJson();
        };
        // insert replaces the value of an existing key, so the rest of the record stays valid and
        // the changed key is the only reason to refuse it.
        const auto with = [&](const char *key, const QJsonValue &value) {
            QJsonObject o = full().toJson().value();
            o.insert(QString::fromLatin1(key), value);
            return QJsonDocument(o).toJson();
        };
        // Qt's JSON containers are values, so the edited chunk has to be put back into the array
        // and the array back into the object. When remove is true the value is ignored, and
        // callers pass {}.
        const auto chunkWith = [&](const char *key, const QJsonValue &value, bool remove) {
            QJsonObject o = full().toJson().value();
            QJsonArray chunks = o.value(u"chunks").toArray();
            QJsonObject c = chunks.at(0).toObject();
            if (remove)
                c.remove(QString::fromLatin1(key));
            else
                c.insert(QString::fromLatin1(key), value);
            chunks[0] = c;
            o.insert(u"chunks", chunks);
            return QJsonDocument(o).toJson();
        };
        // Works on the second gap, which has no endMs, so the row that sets endMs to text adds the
        // key rather than replacing it.
        const auto gapWith = [&](const char *key, const QJsonValue &value, bool remove) {
            QJsonObject o = full().toJson().value();
            QJsonArray gaps = o.value(u"gaps").toArray();
            QJsonObject g = gaps.at(1).toObject();
            if (remove)
                g.remove(QString::fromLatin1(key));
            else
                g.insert(QString::fromLatin1(key), value);
            gaps[1] = g;
            o.insert(u"gaps", gaps);
            return QJsonDocument(o).toJson();
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("not JSON") << QByteArray("chunks: none");
        QTest::newRow("array at top") << QByteArray("[{\"clientId\":\"x\"}]");
        QTest::newRow("no timings") << without("timings");
        QTest::newRow("no chunks") << without("chunks");
        QTest::newRow("no uploaded") << without("uploaded");
        QTest::newRow("clientId null") << with("clientId", QJsonValue::Null);
        QTest::newRow("uploaded as text") << with("uploaded", u"true"_qs);
        QTest::newRow("title a number") << with("title", 3);
        QTest::newRow("timings an array") << with("timings", QJsonArray());
        QTest::newRow("timing as text") << with("timings", QJsonObject{{u"liveFirstTextMs"_qs, u"12"_qs}});
        QTest::newRow("tiroDocSeconds as text") << with("tiroDocSeconds", u"12"_qs);
        QTest::newRow("gaps an object") << with("gaps", QJsonObject());
        QTest::newRow("marks hold a string") << with("marks", QJsonArray{u"memo"_qs});
        QTest::newRow("chunk without stored") << chunkWith("stored", {}, true);
        QTest::newRow("chunk seq 1.5") << chunkWith("seq", 1.5, false);
        QTest::newRow("chunk bytes null") << chunkWith("bytes", QJsonValue::Null, false);
        QTest::newRow("gap without wallMs") << gapWith("wallMs", {}, true);
        QTest::newRow("gap without otherHeard") << gapWith("otherHeard", {}, true);
        QTest::newRow("gap reason a number") << gapWith("reason", 2, false);
        QTest::newRow("gap endMs as text") << gapWith("endMs", u"9000"_qs, false);
        QTest::newRow("no kind") << without("kind");
        QTest::newRow("no startedAt") << without("startedAt");
        QTest::newRow("source null") << with("source", QJsonValue::Null);
        QTest::newRow("chunks null") << with("chunks", QJsonValue::Null);
        QTest::newRow("timings null") << with("timings", QJsonValue::Null);
        QTest::newRow("marks an object") << with("marks", QJsonObject());
        QTest::newRow("serverId true") << with("serverId", true);
        QTest::newRow("audioToDelete as text") << with("audioToDelete", u"yes"_qs);
        QTest::newRow("mark atMs 2.5") << with("marks", QJsonArray{QJsonObject{{u"kind"_qs, u"memo"_qs}, {u"atMs"_qs, 2.5}}});
        QTest::newRow("mark text a number")
            << with("marks", QJsonArray{QJsonObject{{u"kind"_qs, u"memo"_qs}, {u"atMs"_qs, 1}, {u"text"_qs, 4}}});
        QTest::newRow("mark without kind") << with("marks", QJsonArray{QJsonObject{{u"atMs"_qs, 1}}});
        // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold. The edit is
        // made in the text and needs encode's single space after the colon; without a match the
        // JSON would stay valid and the row would fail.
        QTest::newRow("chunk seq past 64 bits")
            << QByteArray(good).replace("\"seq\": 0", "\"seq\": 9223372036854775808");
    }

    void unreadable()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!LocalRecording::decode(json));
    }

    void inputGapKeys()
    {
        const InputGap open{u"mic"_qs, u"stalled"_qs, 100, std::nullopt, 7000, true};
        // An open gap has no endMs key at all. QJsonObject returns its keys sorted, so the
        // expected list is alphabetical and not in member order.
        QCOMPARE(open.toJson().keys(), (QStringList{u"otherHeard"_qs, u"reason"_qs, u"source"_qs,
                                                    u"startMs"_qs, u"wallMs"_qs}));
        InputGap closed = open;
        closed.endMs = 9000;
        QCOMPARE(closed.toJson().value(u"endMs").toInteger(), 9000);
        // Both forms must survive the trip: the closed gap with its end of 9000, and the open one
        // with endMs still unset rather than 0.
        QVERIFY(InputGap::fromJson(closed.toJson()) == closed);
        QVERIFY(InputGap::fromJson(open.toJson()) == open);
    }
};

OSTREL_TEST(LocalRecordingTest)
#include "LocalRecordingTest.moc"
