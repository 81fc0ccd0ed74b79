/*
 * Checks how server JSON becomes typed records: which wire key reaches which field, which written
 * numbers count as 64-bit integers, and what a failed read reports. Most tests are a pair, a
 * _data() slot that fills a table and a slot that Qt Test runs once per row, with QFETCH picking
 * up columns by name. Decoding goes through Json::decode<T>, whose result is tested for success
 * first and then read either as the record or as error(). Error texts depend on the current UI
 * language, which is shared state, so it is put back after each test.
 */
#include "records/ServerRecords.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// The reading rules, shown on real records: key conversion, exact integers, the
// error value and its path.
class JsonReadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, failed ones included, so
    // the switch to English in errorCarriesPathAndMessageOfTheMoment() cannot leak into a later
    // test.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void convertKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Edge underscores are set aside, the rest is split at underscores, the first part goes to
        // lower case and later parts get one capital each: TRANSCRIPT_READY gives transcript +
        // Ready.
        QTest::newRow("snake") << u"transcript_ready"_s << u"transcriptReady"_s;
        QTest::newRow("capitalised parts") << u"Transcript_Ready"_s << u"transcriptReady"_s;
        QTest::newRow("upper snake") << u"TRANSCRIPT_READY"_s << u"transcriptReady"_s;
        QTest::newRow("camel unchanged") << u"canUpload"_s << u"canUpload"_s;
        // With a single part there is nothing to join, so the key comes back as it is.
        // Lower-casing it would also ruin keys that are already camel case, such as canUpload.
        QTest::newRow("no underscore keeps case") << u"SafeToDelete"_s << u"SafeToDelete"_s;
        // Empty parts between neighbouring underscores vanish: safe, "", to, delete gives
        // safeToDelete.
        QTest::newRow("run of underscores") << u"safe__to_delete"_s << u"safeToDelete"_s;
        QTest::newRow("leading kept") << u"_safe_to_delete"_s << u"_safeToDelete"_s;
        QTest::newRow("trailing kept") << u"safe_to_delete__"_s << u"safeToDelete__"_s;
        QTest::newRow("edge underscores only, one part") << u"_id_"_s << u"_id_"_s;
        QTest::newRow("underscores only") << u"___"_s << u"___"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("three parts mixed case") << u"at_MS_value"_s << u"atMsValue"_s;
        // Hangul has no letter case, so joining the parts just drops the underscore.
        QTest::newRow("non-latin part") << u"이름_값"_s << u"이름값"_s;
    }

    void convertKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(Json::convertKey(key), expected);
    }

    void keyFormsFillTheField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fills");
        QTest::newRow("snake") << u"safe_to_delete"_s << true;
        QTest::newRow("camel") << u"safeToDelete"_s << true;
        QTest::newRow("upper") << u"SAFE_TO_DELETE"_s << true;
        QTest::newRow("double underscore") << u"safe__to_delete"_s << true;
        // Converts to _safeToDelete, since leading underscores are kept, and that matches no
        // field. The optional field then stays empty and the record still reads.
        QTest::newRow("leading underscore") << u"_safe_to_delete"_s << false;
        // One part keeps its case, and safetodelete is not safeToDelete: names are compared
        // case-sensitively.
        QTest::newRow("no underscore, other case") << u"safetodelete"_s << false;
    }

    void keyFormsFillTheField()
    {
        QFETCH(QString, key);
        QFETCH(bool, fills);
        // The fields before the tested key are there to make the recording readable, so that
        // has_value() alone shows whether the key was matched.
        const QByteArray json = "{\"id\":\"r1\",\"kind\":\"lecture\",\"status\":\"s\",\"progress\":\"ready\",\""
            + key.toUtf8() + "\":true}";
        const Decoded<Recording> rec = Json::decode<Recording>(json);
        QVERIFY(rec);
        QCOMPARE(rec->safeToDelete.has_value(), fills);
    }

    // Both keys lead to canUpload, can_upload by conversion with true and canUpload by its own
    // name with false. The result has to be false.
    void exactFieldNameWinsOverConvertedKey()
    {
        const auto me = Json::decode<Me>(R"({"id":"u","can_upload":true,"canUpload":false})");
        QVERIFY(me);
        QCOMPARE(me->canUpload, std::optional(false));
    }

    // Without conversion can_upload is just an unknown key: it is ignored, canUpload stays empty
    // and the decode still succeeds.
    void exactKeysModeMatchesFieldNamesOnly()
    {
        const QByteArray json = R"({"id":"u","can_upload":true,"docLanguage":"en"})";
        const auto me = Json::decode<Me>(json, Json::Keys::exact);
        QVERIFY(me);
        QVERIFY(!me->canUpload);
        QCOMPARE(me->docLanguage, std::optional(u"en"_s));
    }

    // Integers are read exactly as 64-bit values, never through a double.
    void integers_data()
    {
        // The number column is raw JSON text spliced into the body, so the decoder sees the digits
        // as written. The expected column is compared only when ok is true; failing rows carry 0
        // as a filler.
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("plain") << "1000"_ba << true << qint64(1000);
        QTest::newRow("negative") << "-250"_ba << true << qint64(-250);
        QTest::newRow("minus zero") << "-0"_ba << true << qint64(0);
        QTest::newRow("exponent whole") << "1e3"_ba << true << qint64(1000);
        QTest::newRow("whole with fraction digits") << "5.0"_ba << true << qint64(5);
        // A double holds every whole number only up to 2^53. This one would round to
        // 9007199254740992, so a detour through double shows up as off by one.
        QTest::newRow("2^53 + 1 exact") << "9007199254740993"_ba << true << qint64(9007199254740993);
        QTest::newRow("max") << "9223372036854775807"_ba << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min + 1") << "-9223372036854775807"_ba << true << std::numeric_limits<qint64>::min() + 1;
        // The negative range reaches one further than the positive one: -2^63 fits while 2^63 does
        // not, so negating after parsing the bare digits would overflow.
        QTest::newRow("min") << "-9223372036854775808"_ba << true << std::numeric_limits<qint64>::min();
        QTest::newRow("min with fraction digits") << "-9223372036854775808.0"_ba << true
                                                  << std::numeric_limits<qint64>::min();
        // Written forms whose double is whole: the written value decides, not the double.
        QTest::newRow("2^53 + 1 with fraction digits") << "9007199254740993.0"_ba << true << qint64(9007199254740993);
        // Sixteen fraction digits moved by 18 places give 9223372036854775800, seven below the
        // maximum. The nearest double is 2^63, already out of range, so the exponent must be
        // applied to the written digits.
        QTest::newRow("exponent near max") << "9.2233720368547758e18"_ba << true << qint64(9223372036854775800);
        // Doubles near 10^18 lie 128 apart, so the .5 is lost on conversion and the value would
        // look whole. In the next row the double is exactly 1. Both must fail because of what is
        // written.
        QTest::newRow("large true fraction") << "1000000000000000000.5"_ba << false << qint64(0);
        QTest::newRow("tiny true fraction") << "1.0000000000000000001"_ba << false << qint64(0);
        // One past either end of the range is an error; the value is neither wrapped nor clamped.
        QTest::newRow("2^63") << "9223372036854775808"_ba << false << qint64(0);
        QTest::newRow("below min") << "-9223372036854775809"_ba << false << qint64(0);
        QTest::newRow("huge exponent") << "1e300"_ba << false << qint64(0);
        QTest::newRow("fraction") << "1.5"_ba << false << qint64(0);
        QTest::newRow("small fraction") << "0.0001"_ba << false << qint64(0);
        // No conversion between JSON types: digits inside a string are still text.
        QTest::newRow("text") << "\"5\""_ba << false << qint64(0);
        QTest::newRow("bool") << "true"_ba << false << qint64(0);
    }

    void integers()
    {
        QFETCH(QByteArray, number);
        QFETCH(bool, ok);
        QFETCH(qint64, expected);
        const auto link = Json::decode<AudioLink>(R"({"url":"u","duration_ms":)" + number + "}");
        QCOMPARE(link.ok(), ok);
        // On failure the path names the record's field, durationMs, and not the wire key
        // duration_ms.
        if (ok)
            QCOMPARE(link->durationMs, std::optional(expected));
        else
            QCOMPARE(link.error().path, u"durationMs"_s);
    }

    // The written form is found again by its place: inside lists, under any key form,
    // and a repeated key counts by its last value, as the parsed object does.
    void writtenIntegersByPlace_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failsAt"); // null: reads, with 5 at marks[1].atMs
        // As a double 5.0000000000000000001 is exactly 5, so the parsed value cannot reveal the
        // fraction; the text belonging to marks[1] has to be consulted.
        QTest::newRow("fraction in second element")
            << R"({"marks":[{"id":"a","kind":"memo","at_ms":1},{"id":"b","kind":"memo","at_ms":5.0000000000000000001}]})"_ba
            << u"marks[1].atMs"_s;
        QTest::newRow("escaped key") << R"({"marks":[{"id":"a","kind":"memo","at_ms":1},{"id":"b","kind":"memo","at_ms":5.0000000000000000001}]})"_ba
                                     << u"marks[1].atMs"_s;
        // The fraction sits under x, which is not read. Searching the bytes for a matching number
        // instead of following the place would wrongly fail marks[1].
        QTest::newRow("same number elsewhere is fine")
            << R"({"x":5.0000000000000000001,"marks":[{"id":"a","kind":"memo","at_ms":1},{"id":"b","kind":"memo","at_ms":5}]})"_ba
            << QString();
        QTest::newRow("repeated key, last plain")
            << R"({"marks":[{"id":"a","kind":"memo","at_ms":1},{"id":"b","kind":"memo","at_ms":5.0000000000000000001,"at_ms":5}]})"_ba
            << QString();
    }

    void writtenIntegersByPlace()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, failsAt);
        const auto marks = Json::decode<MarkList>(json);
        QCOMPARE(marks.ok(), failsAt.isNull());
        if (marks)
            QCOMPARE(marks->marks.at(1).atMs, 5);
        else
            QCOMPARE(marks.error().path, failsAt);
    }

    void errorCarriesPathAndMessageOfTheMoment()
    {
        // The second recording's speaker has an id but no name, so the path collects a field or
        // index at each level on the way down.
        const QByteArray json = R"({"recordings":[
            {"id":"a","kind":"lecture","status":"s","progress":"ready"},
            {"id":"b","kind":"lecture","status":"s","progress":"ready","speakers":[{"id":"s1"}]}]})";
        const auto ko = Json::decode<RecordingList>(json);
        QVERIFY(!ko);
        QCOMPARE(ko.error().kind, DecodeError::Kind::missing);
        QCOMPARE(ko.error().path, u"recordings[1].speakers[0].name"_s);
        QCOMPARE(ko.error().message(), u"서버의 답을 읽지 못했습니다(recordings[1].speakers[0].name)."_s);

        Lang::setCurrent(UILang::en);
        const auto en = Json::decode<RecordingList>(json);
        QCOMPARE(en.error().message(),
                 u"Couldn't read the server response (recordings[1].speakers[0].name)."_s);
        // The first error keeps its Korean text after the switch; only the error from the later
        // decode is in English.
        QCOMPARE(ko.error().message(), u"서버의 답을 읽지 못했습니다(recordings[1].speakers[0].name)."_s);
    }

    void freeFormKeyInPath()
    {
        // Header names are free-form map keys, so they are not converted and appear quoted in the
        // path. The text value of x_amz_acl is fine; the number 5 is not.
        const auto target = Json::decode<UploadTarget>(R"({"url":"u","headers":{"x_amz_acl":"a","X-Size":5}})");
        QVERIFY(!target);
        QCOMPARE(target.error().path, uR"(headers["X-Size"])"_s);
    }

    void bytesThatAreNotOneJsonValue_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeError::Kind>("kind");
        QTest::newRow("empty") << QByteArray() << DecodeError::Kind::notJson;
        QTest::newRow("html") << "<html>oops</html>"_ba << DecodeError::Kind::notJson;
        // A complete object followed by more text is refused, so a reader may not stop after the
        // first value.
        QTest::newRow("trailing garbage") << R"({"text":"a"} x)"_ba << DecodeError::Kind::notJson;
        QTest::newRow("truncated") << R"({"text":"a")"_ba << DecodeError::Kind::notJson;
        // This is valid JSON with the wrong outer shape, hence wrongType where the rows above give
        // notJson.
        QTest::newRow("array, not an object") << R"([{"text":"a"}])"_ba << DecodeError::Kind::wrongType;
    }

    void bytesThatAreNotOneJsonValue()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeError::Kind, kind);
        const auto r = Json::decode<RefinedParagraph>(bytes);
        QVERIFY(!r);
        QCOMPARE(r.error().kind, kind);
        // The failure concerns the answer as a whole, so there is no field to name.
        QCOMPARE(r.error().path, QString());
    }
};

OSTREL_TEST(JsonReadingTest)
#include "JsonReadingTest.moc"
