/*
 * Runs a table of JSON objects through InputGap::fromJson and checks which ones it accepts and
 * what the accepted ones hold. A row gives the JSON text, whether it must be read, and the
 * expected end. The refused rows each spoil one member of an otherwise readable gap, so a failing
 * row points at one rule. Accepted gaps also go through toJson and back, which ties the two
 * directions together.
 */
#include "audio/gaps/InputGap.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

// A gap as meta.json holds it: every key but "endMs" is required and typed;
// one bad value makes the whole gap unreadable.
class InputGapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFromLocalFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("endMs"); // -1: absent

        // Puts a fixed source and reason in front of the members a row varies. The rows about
        // those two keys write out the whole object instead.
        const auto gap = [](const char *members) {
            return QByteArray(R"({"source": "mic", "reason": "silent", )") + members + "}";
        };
        QTest::newRow("closed") << gap(R"("startMs": 5, "endMs": 9, "wallMs": 4, "otherHeard": true)") << true << qint64(9);
        QTest::newRow("open: no end") << gap(R"("startMs": 5, "wallMs": 4, "otherHeard": false)") << true << qint64(-1);
        QTest::newRow("open: end null") << gap(R"("startMs": 5, "endMs": null, "wallMs": 4, "otherHeard": false)") << true
                                        << qint64(-1);
        // JSON has a single number type, so 5.0 is the whole number 5; a value such as 2.5 is not.
        QTest::newRow("whole number written with a point")
            << gap(R"("startMs": 5.0, "endMs": 9, "wallMs": 4, "otherHeard": false)") << true << qint64(9);
        QTest::newRow("unknown key ignored")
            << gap(R"("startMs": 5, "wallMs": 4, "otherHeard": false, "later": [1])") << true << qint64(-1);
        QTest::newRow("start missing") << gap(R"("wallMs": 4, "otherHeard": false)") << false << qint64(-1);
        QTest::newRow("start null") << gap(R"("startMs": null, "wallMs": 4, "otherHeard": false)") << false << qint64(-1);
        QTest::newRow("start a fraction") << gap(R"("startMs": 2.5, "wallMs": 4, "otherHeard": false)") << false << qint64(-1);
        QTest::newRow("start a text") << gap(R"("startMs": "5", "wallMs": 4, "otherHeard": false)") << false << qint64(-1);
        // The end may be missing or null, but one that is present has to be a whole number like
        // the start.
        QTest::newRow("end a fraction") << gap(R"("startMs": 5, "endMs": 9.5, "wallMs": 4, "otherHeard": false)") << false
                                        << qint64(-1);
        QTest::newRow("end a text") << gap(R"("startMs": 5, "endMs": "9", "wallMs": 4, "otherHeard": false)") << false
                                    << qint64(-1);
        QTest::newRow("wall missing") << gap(R"("startMs": 5, "otherHeard": false)") << false << qint64(-1);
        QTest::newRow("heard a text") << gap(R"("startMs": 5, "wallMs": 4, "otherHeard": "true")") << false << qint64(-1);
        QTest::newRow("heard null") << gap(R"("startMs": 5, "wallMs": 4, "otherHeard": null)") << false << qint64(-1);
        QTest::newRow("keys are exact, not converted")
            << gap(R"("start_ms": 5, "wallMs": 4, "otherHeard": false)") << false << qint64(-1);
        QTest::newRow("source null")
            << QByteArray(R"({"source": null, "reason": "lid", "startMs": 5, "wallMs": 4, "otherHeard": false})") << false
            << qint64(-1);
        QTest::newRow("reason a number")
            << QByteArray(R"({"source": "mic", "reason": 3, "startMs": 5, "wallMs": 4, "otherHeard": false})") << false
            << qint64(-1);
    }

    void readsFromLocalFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(qint64, endMs);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        // Guards the table itself: malformed JSON would give an empty object, and a row that
        // expects a refusal would then pass for the wrong reason.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const std::optional<InputGap> gap = InputGap::fromJson(doc.object());
        QCOMPARE(gap.has_value(), reads);
        if (!gap)
            return;
        // The accepted rows share source mic, start 5 and wall 4, so only the end needs a column.
        QCOMPARE(gap->source, u"mic"_qs);
        QCOMPARE(gap->startMs, qint64(5));
        QCOMPARE(gap->wallMs, qint64(4));
        QCOMPARE(gap->endMs.value_or(-1), endMs);
        // Compares optionals, so toJson output that cannot be read back fails here just like a
        // changed field.
        QVERIFY(InputGap::fromJson(gap->toJson()) == gap);
    }
};

OSTREL_TEST(InputGapTest)
#include "InputGapTest.moc"
