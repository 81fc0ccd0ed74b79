#include "model/asks/AskList.h"

#include "server/NotesAPI.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

// Questions about the open note against the fake server: what is sent, how the
// answer or failure lands on its entry, and a change of note while one is out.
class AskListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> m_http;
    std::unique_ptr<FakeNoteTools> m_tools;
    std::optional<QString> m_selection;
    std::unique_ptr<AskList> m_asks;

    QStringList sentQuestions(const QString &id) const
    {
        QStringList out;
        for (const Request &r : m_http->requests("POST", u"/v1/recordings/%1/ask"_qs.arg(id)))
            out.append(r.json().value(u"question"_qs).toString());
        return out;
    }

    QVariant role(int row, int role) const { return m_asks->data(m_asks->index(row), role); }

private Q_SLOTS:
    void init()
    {
        m_http = std::make_unique<FakeServer>();
        m_tools = std::make_unique<FakeNoteTools>(*m_http);
        m_selection = u"r1"_qs;
        const QString base = m_http->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        m_asks = std::make_unique<AskList>(api, [this] { return m_selection; });
    }

    void cleanup()
    {
        m_asks.reset();
        m_tools.reset();
        m_http.reset();
    }

    // The question as stored and sent; blank texts and no note send nothing.
    void questions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("sent"); // empty: nothing asked
        QTest::newRow("trimmed") << u" \n Who spoke? \t"_qs << true << u"Who spoke?"_qs;
        QTest::newRow("cut to 500 characters")
            << QString(600, u'가') << true << QString(500, u'가');
        QTest::newRow("emoji count as one")
            << QString(499, u'a') + u"👍🏽👍🏽"_qs << true << QString(499, u'a') + u"👍🏽"_qs;
        QTest::newRow("blank") << u" \n\r\t "_qs << true << QString();
        QTest::newRow("no note open") << u"Who?"_qs << false << QString();
    }

    void questions()
    {
        QFETCH(QString, typed);
        QFETCH(bool, open);
        QFETCH(QString, sent);
        if (!open)
            m_selection.reset();
        m_asks->ask(typed);
        QCOMPARE(m_asks->count(), sent.isEmpty() ? 0 : 1);
        QCOMPARE(m_asks->asking(), !sent.isEmpty());
        if (sent.isEmpty())
            return;
        QCOMPARE(role(0, AskList::QuestionRole).toString(), sent);
        QTRY_VERIFY(!m_asks->asking());
        QCOMPARE(sentQuestions(u"r1"_qs), QStringList{sent});
    }

    // The answer lands on its entry: its text and evidence, an empty text as an
    // answer, a failure as failed; one question at a time.
    void answers_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("evidence");
        QTest::addColumn<bool>("failed");
        const QJsonArray evidence{QJsonObject{{u"seg_start"_qs, 3}, {u"seg_end"_qs, 1}, {u"start_ms"_qs, 9000},
                                              {u"end_ms"_qs, 4000}, {u"quote"_qs, u"we ship"_qs}},
                                  QJsonObject{{u"seg_start"_qs, 5}, {u"seg_end"_qs, 5}, {u"start_ms"_qs, 20000},
                                              {u"end_ms"_qs, 21000}}};
        QTest::newRow("with evidence")
            << Reply::json(QJsonObject{{u"answer"_qs, u"Friday"_qs}, {u"evidence"_qs, evidence}}) << u"Friday"_qs << 2
            << false;
        QTest::newRow("empty answer") << Reply::json(QJsonObject{{u"answer"_qs, u""_qs}}) << QString() << 0 << false;
        QTest::newRow("server error") << Reply::error(500, u"x"_qs, u"no"_qs) << QString() << 0 << true;
    }

    void answers()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, answer);
        QFETCH(int, evidence);
        QFETCH(bool, failed);
        QSemaphore gate;
        m_tools->setGate([&gate](const Request &) { gate.acquire(); });
        m_http->enqueue("POST", u"/v1/recordings/{id}/ask"_qs, reply);
        m_asks->ask(u"When?"_qs);
        m_asks->ask(u"And where?"_qs); // refused: one is out
        QCOMPARE(m_asks->count(), 1);
        QVERIFY(role(0, AskList::PendingRole).toBool());
        gate.release();
        QTRY_VERIFY(!m_asks->asking());
        QCOMPARE(role(0, AskList::AnsweredRole).toBool(), !failed);
        QCOMPARE(role(0, AskList::AnswerRole).toString(), answer);
        QCOMPARE(int(role(0, AskList::EvidenceRole).toList().size()), evidence);
        QCOMPARE(role(0, AskList::FailedRole).toBool(), failed);
        if (evidence)
            QCOMPARE(role(0, AskList::EvidenceRole).toList()[0].toMap().value(u"quote"_qs).toString(), u"we ship"_qs);
        QCOMPARE(sentQuestions(u"r1"_qs), QStringList{u"When?"_qs});
    }

    // Opening another note while a question is out empties the list and lets the
    // new note ask at once; the late answer lands nowhere.
    void otherNoteWhileAsking()
    {
        QSemaphore first;
        QSemaphore second;
        m_tools->setGate([&](const Request &r) { (r.path.contains(u"/r1/"_qs) ? first : second).acquire(); });
        m_asks->ask(u"Old?"_qs);
        QTRY_COMPARE(sentQuestions(u"r1"_qs).size(), 1);
        m_selection = u"r2"_qs;
        m_asks->clearForSelection();
        QCOMPARE(m_asks->count(), 0);
        QVERIFY(!m_asks->asking());
        m_asks->ask(u"New?"_qs);
        QVERIFY(m_asks->asking());
        first.release();
        // The requests share one worker: the new one goes out once the old one is answered.
        QTRY_COMPARE(sentQuestions(u"r2"_qs).size(), 1);
        QCoreApplication::processEvents();
        QVERIFY(m_asks->asking()); // the old answer did not end the new question
        QCOMPARE(m_asks->count(), 1);
        second.release();
        QTRY_VERIFY(!m_asks->asking());
        QCOMPARE(m_asks->count(), 1);
        QCOMPARE(role(0, AskList::QuestionRole).toString(), u"New?"_qs);
        QCOMPARE(role(0, AskList::AnswerRole).toString(), u"Re: New?"_qs);
    }
};

OSTREL_TEST(AskListTest)
#include "AskListTest.moc"
