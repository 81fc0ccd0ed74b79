/*
 * Drives InputWatch with scripted stretches of sound, silence, missing blocks, sleep and pause,
 * and compares the whole list of events that comes out. Phases describe the script; run() turns
 * them into heard and tick calls on a simulated clock and adds what finish returns as closed
 * events. Small helpers build the expected events in the same form. The free function noteGap,
 * which folds events into a list of gaps, is tested on the events of such a run and on
 * hand-written lists.
 */
#include "audio/gaps/GapRules.h"
#include "audio/gaps/InputWatch.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using Event = InputWatch::Event;
using Kind = InputWatch::Event::Kind;

namespace {

// A stretch of a recording, run as 100 ms steps: each step delivers one block per
// source whose level is >= 0, then ticks. A jump phase moves the clock `ms` at
// once (a sleep), delivers its blocks at the wake time and ticks once.
struct Phase
{
    // Outside a jump this should be a multiple of 100, because run() rounds up to whole steps: 250
    // would take three steps and last 300 ms.
    qint64 ms;
    // A negative level means no block arrives; 0 means a block of silence arrives. The watch tells
    // stalled from silent by that difference.
    float mic = -1;
    float system = -1;
    bool lid = false;
    // The clock and the ticks go on during a pause, but the position stands still and no block is
    // delivered.
    bool paused = false;
    bool jump = false;
};

Phase sound(qint64 ms) { return {ms, 0.5f, -1}; }
Phase quiet(qint64 ms) { return {ms, 0.0f, -1}; }
Phase nothing(qint64 ms) { return {ms, -1, -1}; }
Phase lidShut(qint64 ms) { return {ms, 0.0f, -1, true}; }
// The levels show what the devices would give; run() holds these blocks back while paused.
Phase paused(qint64 ms) { return {ms, 0.5f, 0.5f, false, true}; }
// wakeLevel is the level of a mic block that arrives at the wake time, before the tick; by default
// there is none.
Phase sleepFor(qint64 ms, float wakeLevel = -1) { return {ms, wakeLevel, -1, false, false, true}; }
Phase systemOnly(float level, qint64 ms, bool lid = false) { return {ms, -1, level, lid}; }
Phase micAndSystem(float mic, float system, qint64 ms) { return {ms, mic, system}; }

// A lost gap has no end yet. Its wall is the time since the last sound when the event is sent,
// without sleeps and pauses.
Event lost(const char *source, const char *reason, qint64 start, qint64 wall, bool other = false)
{
    return {Kind::lost, {QString::fromLatin1(source), QString::fromLatin1(reason), start, std::nullopt, wall, other}};
}
Event closed(const char *source, const char *reason, qint64 start, qint64 end, qint64 wall, bool other = false)
{
    return {Kind::closed, {QString::fromLatin1(source), QString::fromLatin1(reason), start, end, wall, other}};
}
// A sleep takes no room in the recording, so start and end are the same position and only wall
// tells how long it was.
Event slept(const char *source, qint64 position, qint64 wall)
{
    return {Kind::slept, {QString::fromLatin1(source), QStringLiteral("sleep"), position, position, wall, false}};
}

// Runs the phases from clock 0 and position 0; a gap left open at the end comes
// back as `closed`, as the capture session reports it. `both`: the capture
// records the other source too.
QList<Event> run(MixerSource primary, const QList<Phase> &phases, bool both = false)
{
    InputWatch watch(primary, 0, both);
    qint64 now = 0;
    qint64 position = 0;
    QList<Event> events;
    // The order matters: clock and position move first, then the blocks arrive, then the tick.
    // After sound(1000) the last sound is therefore at exactly 1000, which the expected starts
    // rely on.
    const auto step = [&](const Phase &p, qint64 by) {
        now += by;
        if (!p.paused && !p.jump)
            position += by;
        if (!p.paused) {
            if (p.mic >= 0)
                watch.heard(MixerSource::mic, p.mic, now, position);
            if (p.system >= 0)
                watch.heard(MixerSource::system, p.system, now, position);
        }
        events += watch.tick(now, position, p.lid, p.paused);
    };
    for (const Phase &p : phases) {
        // The whole length goes into a single step, so the watch sees one large difference between
        // two ticks, as after a real sleep.
        if (p.jump)
            step(p, p.ms);
        else
            for (qint64 done = 0; done < p.ms; done += 100)
                step(p, 100);
    }
    for (const InputGap &gap : watch.finish(now, position))
        events.append({Kind::closed, gap});
    return events;
}

} // namespace

// QTest table columns pass their values through Qt's meta-type system. The macros specialise a Qt
// template, so they stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Phase>)
Q_DECLARE_METATYPE(MixerSource)
Q_DECLARE_METATYPE(Event)

namespace QTest {
// Makes a failed QCOMPARE readable. QTest frees the returned text with delete[], which is why it
// has to come from qstrdup.
template<>
char *toString(const Event &event)
{
    // Indexed by the number of the kind, so the names must keep the order of the enum.
    static const char *kinds[] = {"lost", "closed", "slept"};
    const InputGap &g = event.gap;
    return qstrdup(QStringLiteral("%1(%2 %3 start=%4 end=%5 wall=%6 other=%7)")
                       .arg(QLatin1String(kinds[int(event.kind)]), g.source, g.reason)
                       .arg(g.startMs)
                       .arg(g.endMs ? QString::number(*g.endMs) : QStringLiteral("-"))
                       .arg(g.wallMs)
                       .arg(g.otherHeard)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class InputWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A capture of both sources: when the other one stalls too while the watched
    // one's gap is open (the whole sound server gone), both are reported lost and
    // the watched gap does not claim the other was heard.
    void bothSources_data()
    {
        QTest::addColumn<QList<Phase>>("phases");
        QTest::addColumn<QList<Event>>("expected");
        // Both losses are sent at 31 s. The mic was last heard at 1 s, 30 s before; the system
        // source at 6 s, only 25 s before, but with the mic's gap open its stall is reported
        // without waiting longer.
        QTest::newRow("the sound server goes away")
            << QList{micAndSystem(0.5f, 0.5f, 1000), micAndSystem(0.0f, 0.5f, 5000), nothing(30'000)}
            << QList{lost("mic", "stalled", 1000, 30'000), lost("system", "stalled", 6000, 25'000),
                     closed("mic", "stalled", 1000, 36'000, 35'000), closed("system", "stalled", 6000, 36'000, 30'000)};
        // The system source is heard again in the first step after the silence, at 31.1 s, and its
        // gap closes there. The mic's gap stays open until finish, and only its closed event can
        // say that the other source was heard, since lost went out earlier.
        QTest::newRow("computer audio comes back first")
            << QList{micAndSystem(0.5f, 0.5f, 1000), nothing(30'000), systemOnly(0.5f, 1000)}
            << QList{lost("mic", "stalled", 1000, 30'000), lost("system", "stalled", 1000, 30'000),
                     closed("system", "stalled", 1000, 31'100, 30'100),
                     closed("mic", "stalled", 1000, 32'000, 31'000, true)};
        QTest::newRow("only the mic stalls: computer audio heard, not lost")
            << QList{micAndSystem(0.5f, 0.5f, 1000), systemOnly(0.5f, 30'000)}
            << QList{lost("mic", "stalled", 1000, 30'000, true), closed("mic", "stalled", 1000, 31'000, 30'000, true)};
    }

    void bothSources()
    {
        QFETCH(QList<Phase>, phases);
        QFETCH(QList<Event>, expected);
        // The last argument tells the watch that both sources are recorded; in the sequences
        // below, without it, only the watched source is reported.
        QCOMPARE(run(MixerSource::mic, phases, true), expected);
    }

    void sequences_data()
    {
        QTest::addColumn<MixerSource>("primary");
        QTest::addColumn<QList<Phase>>("phases");
        QTest::addColumn<QList<Event>>("expected");
        const MixerSource mic = MixerSource::mic;
        const MixerSource sys = MixerSource::system;

        // The limit is inclusive: 29.9 s of quiet gives nothing, and the next row opens a gap at
        // exactly 30 s.
        QTest::newRow("mic quiet 29.9 s: nothing") << mic << QList{sound(1000), quiet(29'900)} << QList<Event>{};
        QTest::newRow("mic quiet 30 s: silent, closed at finish")
            << mic << QList{sound(1000), quiet(30'000)}
            << QList{lost("mic", "silent", 1000, 30'000), closed("mic", "silent", 1000, 31'000, 30'000)};
        QTest::newRow("finish closes at the stop position with the time since the last sound")
            << mic << QList{sound(1000), quiet(32'000)}
            << QList{lost("mic", "silent", 1000, 30'000), closed("mic", "silent", 1000, 33'000, 32'000)};
        // The age of the last block decides the reason when the gap opens: 5 s without one is
        // stalled, while 4.9 s in the next row is still silent. The quiet time adds up to 30 s in
        // both.
        QTest::newRow("no blocks for 5 s: stalled")
            << mic << QList{sound(1000), quiet(25'000), nothing(5000)}
            << QList{lost("mic", "stalled", 1000, 30'000), closed("mic", "stalled", 1000, 31'000, 30'000)};
        QTest::newRow("no blocks for 4.9 s: silent")
            << mic << QList{sound(1000), quiet(25'100), nothing(4900)}
            << QList{lost("mic", "silent", 1000, 30'000), closed("mic", "silent", 1000, 31'000, 30'000)};
        QTest::newRow("no block ever: stalled from the start")
            << mic << QList{nothing(30'000)}
            << QList{lost("mic", "stalled", 0, 30'000), closed("mic", "stalled", 0, 30'000, 30'000)};
        // With the lid shut 3 s of quiet are enough. The two lid phases add up to that, so the gap
        // opens on the very last tick, with its start back at the last sound.
        QTest::newRow("lid closed: lid gap after 3 s")
            << mic << QList{sound(1000), lidShut(2900), lidShut(100)}
            << QList{lost("mic", "lid", 1000, 3000), closed("mic", "lid", 1000, 4000, 3000)};
        // The gap opens as silent at 31 s. The first tick with the lid shut, at 31.6 s, sends lost
        // again for the same gap with the new reason and 30.6 s of quiet.
        QTest::newRow("silent gap turns lid with the same start")
            << mic << QList{sound(1000), quiet(30'000), quiet(500), lidShut(100), lidShut(400)}
            << QList{lost("mic", "silent", 1000, 30'000), lost("mic", "lid", 1000, 30'600),
                     closed("mic", "lid", 1000, 32'000, 31'000)};
        QTest::newRow("lid gap stays lid after the lid opens")
            << mic << QList{sound(1000), lidShut(3000), quiet(40'000)}
            << QList{lost("mic", "lid", 1000, 3000), closed("mic", "lid", 1000, 44'000, 43'000)};
        QTest::newRow("computer audio: 119.9 s nothing, lid ignored")
            << sys << QList{systemOnly(0.5f, 1000), systemOnly(0, 119'900, true)} << QList<Event>{};
        // Computer audio gets 120 s instead of 30 s before a gap opens, and the shut lid neither
        // shortens that nor becomes the reason.
        QTest::newRow("computer audio: gap at 120 s")
            << sys << QList{systemOnly(0.5f, 1000), systemOnly(0, 120'000, true)}
            << QList{lost("system", "silent", 1000, 120'000), closed("system", "silent", 1000, 121'000, 120'000)};
        QTest::newRow("sound returns: closed at its position")
            << mic << QList{sound(1000), quiet(32'000), sound(100), quiet(1000)}
            << QList{lost("mic", "silent", 1000, 30'000), closed("mic", "silent", 1000, 33'100, 32'100)};
        // The quiet before and after the sleep adds up to 10 + 19.9 = 29.9 s, just under the
        // limit. Counting the 12 s of sleep would open a gap.
        QTest::newRow("sleep 12 s: slept, quiet time excludes it")
            << mic << QList{sound(1000), quiet(10'000), sleepFor(12'000), quiet(19'900)}
            << QList{slept("mic", 11'000, 12'000)};
        QTest::newRow("after a sleep the gap opens on quiet time alone")
            << mic << QList{sound(1000), quiet(10'000), sleepFor(12'000), quiet(20'000)}
            << QList{slept("mic", 11'000, 12'000), lost("mic", "silent", 1000, 30'000),
                     closed("mic", "silent", 1000, 31'000, 30'000)};
        // Only a jump of more than 10 s is taken for a sleep.
        QTest::newRow("jump of exactly 10 s is no sleep")
            << mic << QList{sound(1000), sleepFor(10'000)} << QList<Event>{};
        // The block reaches the watch before the tick that notices the sleep. The sleep must still
        // be reported, and the quiet time starts again at the wake; the gap starts at 1000 because
        // the position did not move meanwhile.
        QTest::newRow("sound heard on waking, before the tick")
            << mic << QList{sound(1000), sleepFor(60'000, 0.5f), quiet(30'000)}
            << QList{slept("mic", 1000, 60'000), lost("mic", "silent", 1000, 30'000),
                     closed("mic", "silent", 1000, 31'000, 30'000)};
        // The closed gap counts 30 s before the sleep and 1 s after it, so its wall is 31 s and
        // the 60 s of sleep appear only in the slept event.
        QTest::newRow("sleep during an open gap keeps it open and uncounted")
            << mic << QList{sound(1000), quiet(30'000), sleepFor(60'000), quiet(1000)}
            << QList{lost("mic", "silent", 1000, 30'000), slept("mic", 31'000, 60'000),
                     closed("mic", "silent", 1000, 32'000, 31'000)};
        // The quiet time is 20 + 9.9 = 29.9 s; the five minutes of pause are left out.
        QTest::newRow("long pause opens no gap")
            << mic << QList{sound(1000), quiet(20'000), paused(300'000), quiet(9900)} << QList<Event>{};
        QTest::newRow("sleep while paused: slept only")
            << mic << QList{sound(1000), paused(1000), Phase{12'000, -1, -1, false, true, true}, paused(1000)}
            << QList{slept("mic", 1000, 12'000)};
        QTest::newRow("computer audio heard during a mic gap")
            << mic << QList{sound(1000), micAndSystem(0, 0.5f, 30'000)}
            << QList{lost("mic", "silent", 1000, 30'000, true), closed("mic", "silent", 1000, 31'000, 30'000, true)};
        // The last system block comes at the same clock time as the last mic block, and after it,
        // yet it must not count as heard during the gap that starts there.
        QTest::newRow("other source heard while the mic is heard is forgotten")
            << mic << QList{micAndSystem(0.5f, 0.5f, 1000), quiet(30'000)}
            << QList{lost("mic", "silent", 1000, 30'000), closed("mic", "silent", 1000, 31'000, 30'000)};
    }

    void sequences()
    {
        QFETCH(MixerSource, primary);
        QFETCH(QList<Phase>, phases);
        QFETCH(QList<Event>, expected);
        QCOMPARE(run(primary, phases), expected);
    }

    void stalledAfterFiveSeconds()
    {
        // With no block so far, the stall is counted from the clock the watch was built with: 1000
        // + 5000 = 6000.
        InputWatch watch(MixerSource::system, 1000);
        QVERIFY(!watch.stalled(5999));
        QVERIFY(watch.stalled(6000));
        watch.heard(MixerSource::mic, 1, 6000, 0); // the other source is no buffer of the watched one
        QVERIFY(watch.stalled(6000));
        // Level 0 is enough here: a stall is about missing blocks, not about missing sound.
        watch.heard(MixerSource::system, 0, 6000, 0);
        QVERIFY(!watch.stalled(6000));
    }

    void noteGapFollowsOneGap()
    {
        QList<InputGap> gaps;
        // Gives lost as silent, lost as lid, then closed when sound returns at 31.2 s.
        const QList<Event> events = run(MixerSource::mic, {sound(1000), quiet(30'000), lidShut(100), sound(100)});
        QCOMPARE(events.size(), 3);
        // Folding the three events has to leave one gap: the second lost replaces the open one
        // instead of adding another. The :: picks the free function over the test slot of the same
        // name.
        for (const Event &event : events)
            gaps = ::noteGap(gaps, event);
        QCOMPARE(gaps, QList{closed("mic", "lid", 1000, 31'200, 30'200).gap});
    }

    void noteGap_data()
    {
        QTest::addColumn<QList<InputGap>>("before");
        QTest::addColumn<Event>("event");
        QTest::addColumn<QList<InputGap>>("after");
        const InputGap openMic = lost("mic", "silent", 100, 30'000).gap;
        const InputGap openSys = lost("system", "silent", 200, 120'000).gap;
        const InputGap doneMic = closed("mic", "silent", 10, 20, 30'000).gap;
        const Event closeMic = closed("mic", "silent", 100, 900, 31'000);

        // doneMic already has an end, so it is not a candidate for replacement although the source
        // matches.
        QTest::newRow("closed without an open gap appends") << QList{doneMic} << closeMic << QList{doneMic, closeMic.gap};
        QTest::newRow("closed replaces the open gap of its source")
            << QList{openMic, openSys} << closeMic << QList{closeMic.gap, openSys};
        // The older open gap stays open; only the last one in the list is replaced, in its place.
        QTest::newRow("latest open gap of the source wins")
            << QList{openMic, openMic} << closeMic << QList{openMic, closeMic.gap};
        QTest::newRow("slept always appends") << QList{openMic} << slept("mic", 500, 12'000)
                                              << QList{openMic, slept("mic", 500, 12'000).gap};
        QTest::newRow("lost on an empty list appends") << QList<InputGap>{} << Event{Kind::lost, openSys}
                                                      << QList{openSys};
    }

    void noteGap()
    {
        QFETCH(QList<InputGap>, before);
        QFETCH(Event, event);
        QFETCH(QList<InputGap>, after);
        QCOMPARE(::noteGap(before, event), after);
    }
};


OSTREL_TEST(InputWatchTest)
#include "InputWatchTest.moc"
