/*
 * Checks how a failed server answer, given as a status and raw body bytes, becomes the error
 * object that callers see. A data table feeds one comparison slot, which switches the UI language
 * to English before it builds the error, because the fallback messages depend on the current
 * language. That language is state shared between tests, so it goes back to Korean after each of
 * them, and the last slot relies on this for its expected texts.
 */
#include "records/APIError.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using namespace Qt::StringLiterals;

class APIErrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after every test function and every data row, failed ones included, so a
    // row that set English does not leak into the next test.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void madeWithoutMissing()
    {
        const APIError error(0, u"offline"_s, u"No connection."_s);
        QCOMPARE(error.status(), 0);
        QVERIFY(error.missing().isEmpty());
        QCOMPARE(error.message(), u"No connection."_s);
    }

    void equalityComparesAllFourFields()
    {
        APIError a(409, u"missing_chunks"_s, u"m"_s, {3, 4});
        const APIError b = a;
        QCOMPARE(a, b);
        QVERIFY(a != APIError(410, u"missing_chunks"_s, u"m"_s, {3, 4}));
        QVERIFY(a != APIError(409, u"other"_s, u"m"_s, {3, 4}));
        QVERIFY(a != APIError(409, u"missing_chunks"_s, u"n"_s, {3, 4}));
        // Status, code and message were varied through the constructor; the list is varied through
        // its setter. b was copied earlier and has to keep {3, 4} for the inequality to hold.
        a.setMissing({3});
        QVERIFY(a != b);
        QCOMPARE(a.missing(), QList<qint64>{3});
    }

    // The envelope of a failed answer, mapped to the error the caller sees (English).
    void fromFailedAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<qint64>>("missing");

        // Expected when the envelope reads but carries no message. A body that does not read as an
        // envelope gives the other form, with the status in brackets.
        const QString general = u"Couldn't process the request."_s;
        QTest::newRow("html page") << 502 << "<html>Bad gateway</html>"_ba << u"error"_s
                                   << u"Couldn't process the request (502)."_s << QList<qint64>{};
        QTest::newRow("empty body") << 500 << QByteArray() << u"error"_s
                                    << u"Couldn't process the request (500)."_s << QList<qint64>{};
        QTest::newRow("no error member") << 400 << "{}"_ba << u"error"_s
                                         << u"Couldn't process the request (400)."_s << QList<qint64>{};
        QTest::newRow("error null") << 400 << R"({"error":null})"_ba << u"error"_s
                                    << u"Couldn't process the request (400)."_s << QList<qint64>{};
        QTest::newRow("error a text") << 403 << R"({"error":"nope"})"_ba << u"error"_s
                                      << u"Couldn't process the request (403)."_s << QList<qint64>{};
        QTest::newRow("code a number") << 400 << R"({"error":{"code":5,"message":"m"}})"_ba << u"error"_s
                                       << u"Couldn't process the request (400)."_s << QList<qint64>{};
        // One element of the wrong type rejects the whole envelope: the readable code and the 1
        // are dropped too, and nothing is kept in part.
        QTest::newRow("missing holds a text") << 409 << R"({"error":{"code":"missing_chunks","missing":[1,"2"]}})"_ba
                                              << u"error"_s << u"Couldn't process the request (409)."_s
                                              << QList<qint64>{};
        // An empty object still counts as a readable envelope, so no status appears in the text,
        // unlike the null row above with its (400).
        QTest::newRow("error without members") << 400 << R"({"error":{}})"_ba << u"error"_s << general
                                               << QList<qint64>{};
        QTest::newRow("missing chunks") << 409 << R"({"error":{"code":"missing_chunks","missing":[3,4]}})"_ba
                                        << u"missing_chunks"_s << general << QList<qint64>{3, 4};
        QTest::newRow("server message kept") << 403 << R"({"error":{"code":"consent_required","message":"동의가 필요합니다."}})"_ba
                                             << u"consent_required"_s << u"동의가 필요합니다."_s << QList<qint64>{};
        // Fallbacks stand in for absent members only; an empty string sent by the server is kept.
        // QString compares null and empty as equal, so QString() is enough as the expected value.
        QTest::newRow("empty message stays empty") << 400 << R"({"error":{"code":"","message":""}})"_ba << QString()
                                                   << QString() << QList<qint64>{};
        QTest::newRow("missing null") << 409 << R"({"error":{"code":"c","missing":null}})"_ba << u"c"_s << general
                                      << QList<qint64>{};
        QTest::newRow("extra keys ignored") << 401 << R"({"error":{"code":"unauthorized","hint":1},"trace":"x"})"_ba
                                            << u"unauthorized"_s << general << QList<qint64>{};
    }

    void fromFailedAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QList<qint64>, missing);
        // Has to come before the conversion, since the expected fallback texts in the table are
        // English.
        Lang::setCurrent(UILang::en);
        QCOMPARE(APIError::fromFailedAnswer(status, body), APIError(status, code, message, missing));
    }

    void generalMessagesFollowTheLanguageOfTheMoment()
    {
        // Sets no language and so expects Korean. The body x is not JSON and gives the text with
        // 502 in brackets; the empty error object below gives the text without a status.
        QCOMPARE(APIError::fromFailedAnswer(502, "x").message(), u"요청을 처리하지 못했습니다(502)."_s);
        QCOMPARE(APIError::fromFailedAnswer(400, R"({"error":{}})").message(), u"요청을 처리하지 못했습니다."_s);
    }
};

OSTREL_TEST(APIErrorTest)
#include "APIErrorTest.moc"
