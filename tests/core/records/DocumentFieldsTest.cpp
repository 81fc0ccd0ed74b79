/*
 * Checks how the free-form fields object of a document item is decoded and what is derived from
 * it. Each case writes the fields as JSON text, wraps them in a minimal item and runs the real
 * decoder, so parsing and the derived accessors are tested together. The value type is also tested
 * alone for equality and for conversion to JSON and back. The last slot covers the display names
 * of templates and changes the shared UI language, which is restored after each test.
 */
#include "records/DocumentRecords.h"
#include "records/TemplateRecords.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A document item whose "fields" object is the given JSON text ("" for none).
DocItem itemWithFields(const QByteArray &fields)
{
    // Left without its closing brace so that the fields can be appended as raw text and reach the
    // decoder just as the test row wrote them.
    QByteArray json = R"({"id":"i","type":"action","kind":"k","text":"t")";
    // An empty argument leaves the key out, which is a different case from passing {} for an
    // object without entries.
    if (!fields.isEmpty())
        json += ",\"fields\":" + fields;
    json += "}";
    const Decoded<DocItem> item = Json::decode<DocItem>(json);
    // Ends the whole run: a fixture that does not decode is a mistake in the test data, and there
    // is no item to return.
    if (!item)
        qFatal("fixture item does not read: %s", qPrintable(item.error().path));
    return *item;
}

} // namespace

// The free-form fields of a document item: how they are read and the derived
// field(key) and cells.
class DocumentFieldsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Undoes the switch to English made in displayNames, so the order of the tests does not
    // matter.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void jsonValueCases()
    {
        const DocItem item = itemWithFields(
            R"({"yes":true,"one":1,"digit":"1","none":null,"big":9007199254740993,"half":0.5,
                "list":[1,"a",[]],"obj":{"snake_key":{"Inner_Key":false}}})");
        const auto &f = *item.fields;
        QCOMPARE(f.value(u"yes"_s), JSONValue::fromBool(true));
        QCOMPARE(f.value(u"one"_s).kind(), JSONValue::Kind::number);
        QCOMPARE(f.value(u"one"_s).number(), 1.0);
        QCOMPARE(f.value(u"digit"_s), JSONValue::fromString(u"1"_s));
        // Presence has to be asked separately: value() on a missing key gives a default JSONValue,
        // which is null as well, so isNull() alone cannot tell the two apart.
        QVERIFY(f.contains(u"none"_s));
        QVERIFY(f.value(u"none"_s).isNull());
        QVERIFY(!f.contains(u"missing"_s));
        // 9007199254740993 is 2^53 + 1, which a double cannot hold; it rounds to the even
        // neighbour 9007199254740992. Whole numbers beyond 2^53 therefore lose precision here.
        QCOMPARE(f.value(u"big"_s).number(), 9007199254740992.0);
        QCOMPARE(f.value(u"half"_s).number(), 0.5);
        QCOMPARE(f.value(u"list"_s),
                 JSONValue::fromArray({JSONValue::fromNumber(1), JSONValue::fromString(u"a"_s), JSONValue::fromArray({})}));
        // Keys inside free-form objects are data: never converted.
        const JSONValue inner = f.value(u"obj"_s).object().value(u"snake_key"_s);
        QCOMPARE(inner.object().keys(), QStringList{u"Inner_Key"_s});
    }

    void jsonValueEquality()
    {
        QCOMPARE(JSONValue::fromNumber(3), JSONValue::fromNumber(3.0));
        // Values of different kinds are unequal even when they look alike: 1 is neither true nor
        // the text "1", and null is not the empty string.
        QVERIFY(JSONValue::fromNumber(1) != JSONValue::fromBool(true));
        QVERIFY(JSONValue::fromString(u"1"_s) != JSONValue::fromNumber(1));
        QVERIFY(JSONValue() != JSONValue::fromString(QString()));
        QCOMPARE(JSONValue(), JSONValue());
        QVERIFY(JSONValue::fromArray({JSONValue::fromNumber(1), JSONValue::fromNumber(2)})
                != JSONValue::fromArray({JSONValue::fromNumber(2), JSONValue::fromNumber(1)}));
        // Members of an object compare without regard to order, while the arrays above differ once
        // their elements are swapped. Keys are compared with their case.
        QCOMPARE(JSONValue::fromObject({{u"a"_s, JSONValue()}, {u"b"_s, JSONValue::fromBool(false)}}),
                 JSONValue::fromObject({{u"b"_s, JSONValue::fromBool(false)}, {u"a"_s, JSONValue()}}));
        QVERIFY(JSONValue::fromObject({{u"a"_s, JSONValue()}}) != JSONValue::fromObject({{u"A"_s, JSONValue()}}));
    }

    void jsonValueRoundTrip()
    {
        // Covers each JSON kind, a fraction, an empty nested object and a key with an underscore,
        // which has to come back unchanged.
        const QJsonValue json = Json::parse(R"({"a":[1,2.5,"x",null,true],"b":{"c_d":{}}})").value();
        QCOMPARE(JSONValue::fromJsonValue(json).toJson(), json);
    }

    void field_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected"); // invalid: absent

        // An invalid QVariant marks absence. It differs from a valid one holding an empty string,
        // so isValid() can stand for has_value() in the test.
        const QVariant absent;
        QTest::newRow("spaces around kept") << R"({"owner":"  Kim  "})"_ba << u"owner"_s << QVariant(u"  Kim  "_s);
        QTest::newRow("three spaces") << R"({"owner":"   "})"_ba << u"owner"_s << absent;
        // In this ordinary literal the doubled backslash leaves a JSON escape for the decoder to
        // turn into a tab, while the ideographic space goes in as the character itself.
        QTest::newRow("tab and ideographic space") << "{\"owner\":\"\\t\u3000\"}"_ba << u"owner"_s << absent;
        QTest::newRow("no-break space only") << "{\"owner\":\"\u00a0\"}"_ba << u"owner"_s << absent;
        // Blank covers spaces within a line, such as tab, U+3000 and U+00A0. A line feed or line
        // separator counts as content, so the value is returned.
        QTest::newRow("line feed is not blank") << R"({"owner":"\n"})"_ba << u"owner"_s << QVariant(u"\n"_s);
        QTest::newRow("line separator is not blank") << "{\"owner\":\"\u2028\"}"_ba << u"owner"_s << QVariant(u"\u2028"_s);
        QTest::newRow("empty") << R"({"owner":""})"_ba << u"owner"_s << absent;
        QTest::newRow("number") << R"({"owner":5})"_ba << u"owner"_s << absent;
        QTest::newRow("null") << R"({"owner":null})"_ba << u"owner"_s << absent;
        QTest::newRow("key kept snake") << R"({"due_date":"2026-03-05"})"_ba << u"due_date"_s << QVariant(u"2026-03-05"_s);
        // Lookup uses the key exactly as stored; dueDate does not find due_date.
        QTest::newRow("no camel match") << R"({"due_date":"2026-03-05"})"_ba << u"dueDate"_s << absent;
        QTest::newRow("key missing") << R"({"label":"L"})"_ba << u"owner"_s << absent;
        QTest::newRow("empty fields") << "{}"_ba << u"owner"_s << absent;
        QTest::newRow("no fields") << QByteArray() << u"owner"_s << absent;
    }

    void field()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const std::optional<QString> value = itemWithFields(fields).field(key);
        // Presence is compared first. QCOMPARE leaves the function on a mismatch, so the text
        // below is compared only when both sides have one.
        QCOMPARE(value.has_value(), expected.isValid());
        if (value)
            QCOMPARE(*value, expected.toString());
    }

    void cells_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("expected");
        // Eight elements give eight cells. Blank or non-text elements turn into empty strings
        // instead of being skipped, so "\n" stays in the eighth position and later columns do not
        // shift. " a " keeps its spaces.
        QTest::newRow("mixed elements") << R"({"cells":[" a ",3," ",null,true,[],{},"\n"]})"_ba
                                        << QStringList{u" a "_s, {}, {}, {}, {}, {}, {}, u"\n"_s};
        QTest::newRow("empty array") << R"({"cells":[]})"_ba << QStringList{};
        // A text is not split at the bar; anything but an array yields an empty list.
        QTest::newRow("cells a text") << R"({"cells":"a|b"})"_ba << QStringList{};
        QTest::newRow("cells null") << R"({"cells":null})"_ba << QStringList{};
        QTest::newRow("no cells key") << R"({"label":"x"})"_ba << QStringList{};
        QTest::newRow("no fields") << QByteArray() << QStringList{};
    }

    void cells()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, expected);
        QCOMPARE(itemWithFields(fields).cells(), expected);
    }

    void displayNames()
    {
        Lang::setCurrent(UILang::en);
        // The id tpl_meeting_ir gets a name in the current language in place of its stored Korean
        // name, while the id mine keeps the stored one. The extra parentheses hide the commas in
        // the braces from the macro.
        QCOMPARE((TemplateRef{u"tpl_meeting_ir"_s, u"IR 피치"_s}).displayName(), u"IR / pitch"_s);
        QCOMPARE(TemplateInfo(u"mine"_s, u"meeting"_s, u"내 양식"_s, {}, {}, {}).displayName(), u"내 양식"_s);
    }
};

OSTREL_TEST(DocumentFieldsTest)
#include "DocumentFieldsTest.moc"
