/*
 * Checks how a list of audio processes is reduced to one app's state and to the set of bundles
 * that are capturing. The functions take the list as an argument, so the rows use made-up
 * processes and need no sound server. A process belongs to the app if its bundle id starts with
 * the prefix or its path contains the given app path.
 */
#include "audio/pulse/AudioProcessProbe.h"
#include "support/TestRegistry.h"

#include <QTest>

using AudioProcessProbe::Proc;
using AudioProcessProbe::State;

// Qt Test keeps column values as QVariant, which needs these types known to the meta-type system.
Q_DECLARE_METATYPE(QList<Proc>)
Q_DECLARE_METATYPE(State)

class AudioProcessProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void state_data()
    {
        QTest::addColumn<QList<Proc>>("procs");
        QTest::addColumn<QString>("prefix");
        // A QVariant because the path is optional: an invalid one means no path was given, which
        // differs from an empty string.
        QTest::addColumn<QVariant>("appPath");
        QTest::addColumn<State>("expected");

        const Proc zoom{u"us.zoom.xos"_qs, u"/opt/zoom/zoom"_qs, 10, true};
        const Proc tiroIdle{u"io.plato.tiro"_qs, u"/opt/Tiro.app/tiro"_qs, 11, false};
        const Proc tiroByPathOnly{u"tiro-helper"_qs, u"/opt/Tiro.app/helper"_qs, 12, true};
        const Proc noPath{u"io.plato.tiro.helper"_qs, QString(), 13, false};
        const QVariant none;

        QTest::newRow("empty list") << QList<Proc>{} << u"io.plato.tiro"_qs << QVariant(u"/Tiro.app/"_qs) << State::notRunning;
        QTest::newRow("bundle prefix, path not matching") << QList{tiroIdle} << u"io.plato"_qs << QVariant(u"/Other/"_qs) << State::idle;
        QTest::newRow("path only") << QList{zoom, tiroByPathOnly} << u"io.plato.tiro"_qs << QVariant(u"/Tiro.app/"_qs) << State::capturing;
        // The same process is found by path in the row above; its id "tiro-helper" does not start
        // with the prefix, so without a path it is no match.
        QTest::newRow("no path given: bundle decides") << QList{tiroByPathOnly} << u"io.plato.tiro"_qs << none << State::notRunning;
        // One capturing match outweighs an idle one, even when the idle one comes first.
        QTest::newRow("two matches, one capturing") << QList{tiroIdle, tiroByPathOnly} << u"io.plato.tiro"_qs << QVariant(u"/Tiro.app/"_qs) << State::capturing;
        QTest::newRow("empty path never matches by path") << QList{noPath} << u"x"_qs << QVariant(u""_qs) << State::notRunning;
        QTest::newRow("prefix is case-sensitive") << QList{tiroIdle} << u"IO.plato"_qs << none << State::notRunning;
    }

    void state()
    {
        QFETCH(QList<Proc>, procs);
        QFETCH(QString, prefix);
        QFETCH(QVariant, appPath);
        QFETCH(State, expected);
        const std::optional<QString> path = appPath.isValid() ? std::optional(appPath.toString()) : std::nullopt;
        QCOMPARE(AudioProcessProbe::state(procs, prefix, path), expected);
    }

    void capturingBundles()
    {
        const QList<Proc> procs{{u"a"_qs, u"/a"_qs, 1, true},
                                {u"b"_qs, u"/b"_qs, 2, false},
                                {QString(), u"/c"_qs, 3, true},
                                {u"a"_qs, u"/a"_qs, 4, true}};
        // "a" captures twice but is listed once, "b" is idle, and the capturing process without a
        // bundle id is left out.
        QCOMPARE(AudioProcessProbe::capturingBundles(procs), QSet<QString>{u"a"_qs});
        QCOMPARE(AudioProcessProbe::capturingBundles(QList<Proc>{}), QSet<QString>{});
    }
};

OSTREL_TEST(AudioProcessProbeTest)
#include "AudioProcessProbeTest.moc"
