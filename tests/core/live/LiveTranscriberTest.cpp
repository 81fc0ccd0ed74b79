#include "LiveHarness.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <mutex>

using namespace livetest;

namespace {

QStringList openTexts(const LiveUi &ui)
{
    QStringList out;
    for (const LiveLine &l : ui.open)
        out.append(l.text);
    return out;
}

bool hasAudioFor(const FakeLiveServer &server, const QString &language)
{
    for (const FakeLiveServer::Connection &c : server.connections()) {
        if (c.language == language && c.blocks > 0)
            return true;
    }
    return false;
}

} // namespace

class LiveTranscriberTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backoffSchedule_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("afterSocket");
        QTest::addColumn<int>("afterRequest");
        QTest::newRow("1") << 1 << 500 << 2000;
        QTest::newRow("2") << 2 << 2000 << 2000;
        QTest::newRow("4") << 4 << 2000 << 2000;
        QTest::newRow("5") << 5 << 5000 << 5000;
        QTest::newRow("50") << 50 << 5000 << 5000;
    }

    void backoffSchedule()
    {
        QFETCH(int, attempts);
        QFETCH(int, afterSocket);
        QFETCH(int, afterRequest);
        QCOMPARE(LiveTranscriber::retryAfterSocketMs(attempts, LiveTimings()), afterSocket);
        QCOMPARE(LiveTranscriber::retryAfterRequestMs(attempts, LiveTimings()), afterRequest);
    }

    // One whole run: audio up, token and offset in the handshake, messages down,
    // the end handshake, and the final grouping.
    void fullRun()
    {
        Harness h;
        QCOMPARE(h.status(), LiveStatus::off);
        const quint64 run = h.live->start(u"ko-KR"_qs);
        QCOMPARE(h.status(), LiveStatus::connecting);
        h.pushBlocks(0, 5);
        QTRY_COMPARE(h.server.count(), 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        QTRY_COMPARE(h.server.at(0).blocks, 5);
        QCOMPARE(h.server.at(0).token, u"tok-1"_qs);
        QCOMPARE(h.server.at(0).language, u"ko-KR"_qs);
        QCOMPARE(h.server.at(0).offsetMs, 0);
        QCOMPARE(h.server.at(0).pcm, stamped(0, 5 * blockBytes));

        h.server.transcript(0, u"1"_qs, u"안녕하세"_qs, 0, 400, false);
        QTRY_COMPARE(h.live->state().partial, u"안녕하세"_qs);
        QVERIFY(h.live->firstTextDelayMs().has_value());
        h.server.transcript(0, u"1"_qs, u"안녕하세요."_qs, 0, 500, true);
        h.server.transcript(0, u"2"_qs, u"오늘"_qs, 600, 900, false);
        QTRY_COMPARE(h.live->state().partial, u"오늘"_qs);
        QCOMPARE(openTexts(h.live->state()), QStringList{u"안녕하세요."_qs});

        h.pushBlocks(5, 12);
        h.live->stop();
        h.live->push(block(12)); // after stop: neither counted nor sent
        QTRY_VERIFY(h.server.at(0).gotEnd);
        QTRY_COMPARE(h.status(), LiveStatus::off);
        QCOMPARE(h.server.at(0).pcm, stamped(0, 12 * blockBytes));
        QTRY_COMPARE(h.server.at(0).closeCode, 1000);

        const LiveUi end = h.live->state();
        QCOMPARE(end.partial, QString());
        QVERIFY(!end.partialId);
        QVERIFY(end.open.isEmpty());
        QCOMPARE(end.paragraphs.size(), 1);
        QCOMPARE(end.paragraphs.first().text, u"안녕하세요."_qs);
        QCOMPARE(end.sections.size(), 1);
        QCOMPARE(end.sections.first().paragraphIds, QStringList{u"p-1"_qs});
        QCOMPARE(h.live->currentRun(), run);
        QCOMPARE(h.observed.statuses(),
                 (QList<LiveStatus>{LiveStatus::connecting, LiveStatus::on, LiveStatus::off}));
        // The history still holds the run's audio after the stop.
        QCOMPARE(h.live->pcm(0, 2000, 0), std::optional(stamped(0, 12 * blockBytes)));
    }

    void stopWithoutAudioOpensNoSocket()
    {
        Harness h;
        h.live->push(block(0)); // before any start: ignored
        h.live->start(u"ko-KR"_qs);
        h.live->stop();
        QTRY_COMPARE(h.status(), LiveStatus::off);
        QCOMPARE(h.tokens->requests(), 0);
        QCOMPARE(h.server.handshakes(), 0);
        QVERIFY(!h.live->pcm(0, 2000, 0));
    }

    // The connection drops mid-stream: status reconnecting, a new socket at the
    // offset of the first block it carries, the audio continuing from there.
    void dropMidStream()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 3);
        QTRY_COMPARE(h.server.count(), 1);
        QTRY_COMPARE(h.server.at(0).blocks, 3);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.drop(0);
        QTRY_COMPARE(h.status(), LiveStatus::reconnecting);
        h.pushBlocks(3, 6);
        QTRY_COMPARE(h.server.count(), 2);
        QTRY_COMPARE(h.server.at(1).blocks, 3);
        QCOMPARE(h.server.at(1).offsetMs, 300);
        QCOMPARE(h.server.at(1).pcm, stamped(3 * blockBytes, 3 * blockBytes));
        QTRY_COMPARE(h.status(), LiveStatus::on);
    }

    // Refused handshakes count as failed first sends: the first block is sent
    // again, first, on the socket that finally opens.
    void failedHandshakesResendFirstBlock()
    {
        Harness h;
        h.server.rejectHandshakes(3);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 2);
        QTRY_COMPARE(h.server.count(), 1);
        QCOMPARE(h.server.handshakes(), 4);
        QCOMPARE(h.server.handshakeOffsets(), (QList<qint64>{0, 0, 0, 0}));
        QTRY_COMPARE(h.server.at(0).blocks, 2);
        QCOMPARE(h.server.at(0).pcm, stamped(0, 2 * blockBytes));
        QVERIFY(h.observed.statuses().contains(LiveStatus::reconnecting));
        QTRY_COMPARE(h.status(), LiveStatus::on);
    }

    void requestFailures_data()
    {
        QTest::addColumn<QString>("base");      // empty: the fake server
        QTest::addColumn<QString>("tokenError"); // empty: none
        QTest::addColumn<bool>("givesUp");
        QTest::newRow("offline is retried") << QString() << u"offline"_qs << false;
        QTest::newRow("signed out gives up") << QString() << u"signed_out"_qs << true;
        QTest::newRow("bad url gives up") << u"http://exa mple"_qs << QString() << true;
        QTest::newRow("plain ws to another host gives up") << u"http://example.com"_qs << QString() << true;
    }

    void requestFailures()
    {
        QFETCH(QString, base);
        QFETCH(QString, tokenError);
        QFETCH(bool, givesUp);
        Harness h(fast(), base.isEmpty() ? std::nullopt : std::optional(base));
        if (!tokenError.isEmpty())
            h.tokens->failNext(givesUp ? 1 : 2, APIError(0, tokenError, u"m"_qs));
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 2);
        if (givesUp) {
            QTRY_COMPARE(h.status(), LiveStatus::unavailable);
            QCOMPARE(h.tokens->requests(), tokenError.isEmpty() ? 0 : 1);
            QCOMPARE(h.server.handshakes(), 0);
            return;
        }
        QTRY_COMPARE(h.server.count(), 1);
        QCOMPARE(h.tokens->requests(), 3);
        QTRY_COMPARE(h.server.at(0).pcm, stamped(0, 2 * blockBytes));
        QTRY_COMPARE(h.status(), LiveStatus::on);
        QVERIFY(h.observed.statuses().contains(LiveStatus::reconnecting));
    }

    // A server that never says "ready": text still flows, the status stays where it was.
    void neverReady()
    {
        Harness h;
        h.server.setAutoReady(false);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 2);
        QTRY_COMPARE(h.server.count(), 1);
        h.server.transcript(0, u"a"_qs, u"hello"_qs, 0, 100, true);
        QTRY_COMPARE(openTexts(h.live->state()), QStringList{u"hello"_qs});
        QCOMPARE(h.status(), LiveStatus::connecting);
    }

    // "unauthorized" on the first socket: the token is renewed and a new socket
    // opens at once with it, status unchanged; a second refusal ends the run.
    void unauthorizedThenRenewed()
    {
        Harness h;
        h.tokens->setToken(u"stale"_qs);
        h.tokens->setRenewal(u"tok-1"_qs);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 2);
        QTRY_COMPARE(h.tokens->renewedAfter().size(), 1);
        // The refused socket's first block opens the new socket at once, with no
        // wait and no change of status; the block after it waited for "ready".
        QTRY_COMPARE(h.server.count(), 2);
        QCOMPARE(h.server.at(0).token, u"stale"_qs);
        QVERIFY(h.server.at(0).blocks <= 1);
        QCOMPARE(h.server.at(1).offsetMs, 0);
        QCOMPARE(h.server.at(1).token, u"tok-1"_qs);
        QCOMPARE(h.tokens->renewedAfter(), QStringList{u"stale"_qs});
        QTRY_COMPARE(h.status(), LiveStatus::on);
        QVERIFY(!h.observed.statuses().contains(LiveStatus::reconnecting));
        h.pushBlocks(2, 5);
        QTRY_COMPARE(h.server.at(1).pcm, stamped(0, 5 * blockBytes));

        // The renewed token is refused too: fatal.
        h.server.error(1, u"unauthorized"_qs);
        h.server.closed(1);
        QTRY_COMPARE(h.status(), LiveStatus::unavailable);
        QCOMPARE(h.tokens->renewedAfter().size(), 1);
        QCOMPARE(h.server.count(), 2);
    }

    void refusedWithoutRenewal()
    {
        Harness h;
        h.tokens->setToken(u"stale"_qs);
        h.tokens->setRenewal(std::nullopt);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::unavailable);
        QCOMPARE(h.server.count(), 1);
    }

    // A fatal code does not stop the audio; the run ends `unavailable` after the end handshake.
    void fatalCodeEndsTheRunAtStop()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 2);
        QTRY_COMPARE(h.server.count(), 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.error(0, u"too_long"_qs);
        h.server.error(0, u"rate_limited"_qs); // not fatal: nothing
        h.pushBlocks(2, 4);
        QTRY_COMPARE(h.server.at(0).blocks, 4);
        QCOMPARE(h.status(), LiveStatus::on);
        h.live->stop();
        QTRY_COMPARE(h.status(), LiveStatus::unavailable);
        QVERIFY(h.server.at(0).gotEnd);
    }

    // "closed" in the middle of a run: the socket is replaced instead of being fed
    // while nothing comes back, so the status does not stay `on`.
    void closedMidRun()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 2);
        QTRY_COMPARE(h.server.count(), 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.closed(0); // the server keeps the connection open
        QTRY_COMPARE(h.status(), LiveStatus::reconnecting);
        h.pushBlocks(2, 3);
        QTRY_COMPARE(h.server.count(), 2);
        QCOMPARE(h.server.at(1).offsetMs, h.server.handshakeOffsets().last());
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.transcript(1, u"x"_qs, u"back"_qs, 200, 300, true);
        QTRY_COMPARE(openTexts(h.live->state()), QStringList{u"back"_qs});
    }

    void noAnswerToEnd()
    {
        Harness h;
        h.server.setAnswerEnd(false);
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.live->stop();
        QTRY_VERIFY(h.server.at(0).gotEnd);
        // The watchdog closes the socket and the run ends normally.
        QTRY_COMPARE(h.status(), LiveStatus::off);
        QTRY_COMPARE(h.server.at(0).closeCode, 1000);
    }

    // Bad messages are ignored and the socket keeps working.
    void junkIgnored()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.transcript(0, u"1"_qs, u"first"_qs, 0, 100, true);
        QTRY_COMPARE(h.live->state().open.size(), 1);
        const LiveUi before = h.live->state();
        h.server.sendText(0, "not json");
        h.server.sendText(0, R"({"type":"gossip","text":"x"})");
        h.server.sendText(0, R"({"id":"2","text":"no type"})");
        h.server.sendText(0, R"({"type":"transcript","text":"no id","final":true})");
        h.server.sendText(0, R"({"type":"transcript","id":"3","text":"bad","final":"yes"})");
        h.server.sendText(0, R"({"type":"error"})");
        h.server.sendText(0, R"({"type":"error","code":"whatever"})");
        h.server.sendText(0, QByteArray(1 << 20, 'x'));
        h.server.sendBinary(0, QByteArray(1000, '\1'));
        h.server.transcript(0, u"4"_qs, u"second"_qs, 100, 200, true);
        QTRY_COMPARE(h.live->state().open.size(), 2);
        QCOMPARE(h.live->state().open.first(), before.open.first());
        QCOMPARE(h.server.count(), 1);
        QCOMPARE(h.status(), LiveStatus::on);
    }

    // A message over the cap closes that socket; the run goes on with a new one.
    void oversizedMessageReplacesSocket()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.sendText(0, QByteArray((1 << 20) + 10, 'x'));
        QTRY_COMPARE(h.status(), LiveStatus::reconnecting);
        h.pushBlocks(1, 2);
        QTRY_COMPARE(h.server.count(), 2);
        QTRY_COMPARE(h.status(), LiveStatus::on);
    }

    // After an outage longer than the queue, the socket opens at the time of the
    // audio it carries, so line times stay true to the recording.
    void outageLongerThanTheQueue()
    {
        LiveTimings t = fast();
        t.retryMs = 400;
        Harness h(t);
        h.tokens->failNext(1, APIError(0, u"offline"_qs, u"m"_qs));
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.tokens->requests(), 1);
        h.pushBlocks(1, 401); // 40 s while no socket takes them: the oldest 100 are dropped
        QTRY_VERIFY(h.server.count() >= 1);
        QTRY_VERIFY(h.server.last().blocks == 300);
        const FakeLiveServer::Connection &c = h.server.last();
        QCOMPARE(c.offsetMs, 10'100);
        QCOMPARE(c.pcm, stamped(101 * blockBytes, 300 * blockBytes));
        // Every socket's audio is exactly the recording's audio at its offset.
        for (const FakeLiveServer::Connection &conn : h.server.connections())
            QCOMPARE(conn.pcm, stamped(conn.offsetMs * 32, conn.pcm.size()));
    }

    void idleCloseOfLongOpenLines()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.transcript(0, u"a"_qs, QString(85, u'가'), 0, 1000, true);
        QTRY_COMPARE(h.live->state().paragraphs.size(), 1);
        QVERIFY(h.live->state().open.isEmpty());
    }

    void idleRule()
    {
        LiveUi ui;
        ui.open = {LiveLine{u"a"_qs, QString(79, u'가'), 0, 1}};
        QCOMPARE(ui.idleClosed(), ui);
        ui.open.first().text = QString(85, u'가');
        QCOMPARE(ui.idleClosed().paragraphs.size(), 1);
        ui.partial = u"..."_qs;
        QCOMPARE(ui.idleClosed(), ui);
    }

    void resetCancelsAndClears()
    {
        Harness h;
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
        h.server.transcript(0, u"a"_qs, u"text"_qs, 0, 100, true);
        QTRY_COMPARE(h.live->state().open.size(), 1);
        h.live->reset();
        QCOMPARE(h.live->state(), LiveUi(LiveStatus::off));
        QTRY_COMPARE(h.server.at(0).closeCode, 1001);
        h.live->push(block(1));
        QCOMPARE(h.server.at(0).blocks, 1);
        QVERIFY(h.live->firstTextDelayMs().has_value()); // kept until the next start
        h.live->start(u"ko-KR"_qs);
        QVERIFY(!h.live->firstTextDelayMs().has_value());
    }

    void resetDuringRetryWait()
    {
        LiveTimings t = fast();
        t.retryMs = 60'000;
        Harness h(t);
        h.tokens->failNext(1, APIError(0, u"offline"_qs, u"m"_qs));
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.status(), LiveStatus::reconnecting);
        h.live->reset();
        QCOMPARE(h.status(), LiveStatus::off);
        // A new run connects at once: the old wait is gone.
        h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 1);
        QTRY_COMPARE(h.server.count(), 1);
        QTRY_COMPARE(h.status(), LiveStatus::on);
    }

    void claims()
    {
        Harness h;
        const quint64 run = h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 20); // 2 s
        QTRY_COMPARE(h.server.count(), 1);
        h.server.transcript(0, u"a"_qs, u"short"_qs, 1000, 1300, true);
        h.server.transcript(0, u"b"_qs, QString(90, u'나'), 1000, 1500, true);
        h.server.transcript(0, u"c"_qs, u"tail"_qs, 5000, 5100, true);
        QTRY_COMPARE(h.live->state().paragraphs.size(), 1);
        // p-a runs 1000..1500: padded 700..1800, 35 200 bytes.
        const auto claim = h.live->claimRefine(u"p-a"_qs, run);
        QVERIFY(claim);
        QCOMPARE(claim->paragraph.refine, RefineState::working);
        QCOMPARE(claim->pcm, stamped(700 * 32, 35'200));
        QCOMPARE(claim->run, run);
        QVERIFY(!h.live->claimRefine(u"p-a"_qs, run));
        QVERIFY(!h.live->claimRefine(u"p-zz"_qs, run));

        h.live->setRefined(u"p-a"_qs, u"  refined text  "_qs, run);
        LiveParagraph p = h.live->state().paragraphs.first();
        QCOMPARE(p.refine, RefineState::done);
        QCOMPARE(p.text, u"refined text"_qs);
        QCOMPARE(p.liveText, std::optional(u"short "_qs + QString(90, u'나')));
        h.live->setRefined(u"p-a"_qs, u"refined text"_qs, run); // unchanged: liveText stays
        QCOMPARE(h.live->state().paragraphs.first().liveText, p.liveText);

        // Stopping groups everything into a section; its summary is claimed once.
        h.live->stop();
        QTRY_COMPARE(h.status(), LiveStatus::off);
        const LiveUi ui = h.live->state();
        QCOMPARE(ui.paragraphs.size(), 2);
        const QString second = ui.paragraphs.last().id;
        QVERIFY(!h.live->claimRefine(second, run)); // 5000..5100 is beyond the 2 s pushed
        QCOMPARE(h.live->state().paragraphs.last().refine, RefineState::skipped);
        QCOMPARE(ui.sections.size(), 1);
        const QString sid = ui.sections.first().id;
        const auto summary = h.live->claimSummary(sid, false, run);
        QVERIFY(summary);
        QCOMPARE(summary->text, u"refined text tail"_qs);
        QVERIFY(!h.live->claimSummary(sid, true, run));
        h.live->setSummary(sid, std::nullopt, {u"ignored"_qs}, run);
        QCOMPARE(h.live->state().sections.first().summaryState, SummaryState::failed);
        QVERIFY(h.live->state().sections.first().bullets.isEmpty());
        QVERIFY(!h.live->claimSummary(sid, false, run));
        QVERIFY(h.live->claimSummary(sid, true, run));
        h.live->setSummary(sid, u"Title"_qs, {u"one"_qs}, run);
        QCOMPARE(h.live->state().sections.first().title, u"Title"_qs);
        QCOMPARE(h.live->state().sections.first().summaryState, SummaryState::done);
    }

    // A refinement or summary that answers after the next recording started never
    // touches it, even when the ids repeat.
    void lateOutcomesOfAnOldRunDropped()
    {
        Harness h;
        const quint64 first = h.live->start(u"ko-KR"_qs);
        h.pushBlocks(0, 20);
        QTRY_COMPARE(h.server.count(), 1);
        h.server.transcript(0, u"a"_qs, QString(85, u'가'), 0, 1500, true);
        QTRY_COMPARE(h.live->state().paragraphs.size(), 1);
        const auto claim = h.live->claimRefine(u"p-a"_qs, first);
        QVERIFY(claim);
        h.live->stop();
        QTRY_COMPARE(h.status(), LiveStatus::off);

        h.live->reset();
        const quint64 second = h.live->start(u"ko-KR"_qs);
        QVERIFY(second != first);
        h.pushBlocks(0, 20);
        QTRY_COMPARE(h.server.count(), 2);
        h.server.transcript(1, u"a"_qs, QString(85, u'나'), 0, 1500, true);
        QTRY_COMPARE(h.live->state().paragraphs.size(), 1);
        const LiveUi before = h.live->state();
        h.live->setRefined(u"p-a"_qs, u"old recording"_qs, first);
        h.live->skipRefine(u"p-a"_qs, first);
        QVERIFY(!h.live->claimRefine(u"p-a"_qs, first));
        h.live->setSummary(u"s-p-a"_qs, u"old"_qs, {}, first);
        QCOMPARE(h.live->state(), before);
        QVERIFY(h.live->claimRefine(u"p-a"_qs, second));
    }

    // Runs started and ended at random while the server echoes every block with a
    // line naming the run's language: no state handed out for a run may hold a
    // line of another run.
    void runsNeverMix()
    {
        Harness h;
        h.server.setEchoLanguage(true);
        QRandomGenerator rng(20240611);
        QHash<quint64, QString> tags;
        for (int round = 0; round < 12; ++round) {
            const QString tag = u"run%1"_qs.arg(round);
            const quint64 run = h.live->start(tag);
            tags.insert(run, tag);
            const int blocks = 1 + int(rng.bounded(6));
            for (int i = 0; i < blocks; ++i) {
                h.live->push(block(i));
                if (rng.bounded(3) == 0)
                    QCoreApplication::processEvents();
            }
            // Let the server see this run's audio, so its echoes are in flight when the run ends.
            QTRY_VERIFY(hasAudioFor(h.server, tag));
            switch (rng.bounded(3)) {
            case 0:
                h.live->stop();
                QTRY_VERIFY(h.status() == LiveStatus::off || h.status() == LiveStatus::unavailable);
                break;
            case 1:
                h.live->reset();
                tags.insert(h.live->currentRun(), QString()); // a reset run holds no lines
                break;
            default: // the next start cancels it
                break;
            }
        }
        h.live->stop();
        QTRY_VERIFY(h.status() == LiveStatus::off);
        std::lock_guard lock(h.observed.m);
        QVERIFY(h.observed.changes.size() > 12);
        for (const auto &[ui, run] : std::as_const(h.observed.changes)) {
            QVERIFY(tags.contains(run));
            for (const LiveLine &l : ui.open)
                QCOMPARE(l.text, tags.value(run));
            for (const LiveParagraph &p : ui.paragraphs) {
                for (const QString &word : p.text.split(u' '))
                    QCOMPARE(word, tags.value(run));
            }
        }
    }
};

OSTREL_TEST(LiveTranscriberTest)
#include "LiveTranscriberTest.moc"
