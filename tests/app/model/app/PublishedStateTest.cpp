/*
 * Checks the waiting list and the settings directly, with no app model or server behind them. Each
 * test changes an object through its setters, then compares the resulting values and the signals
 * sent, since views redraw from those signals. The signal recorders are attached after the setup,
 * so they hold only the changes under test. The language is shared by the whole process, so tests
 * that switch it end in English again.
 */
#include "model/PendingList.h"
#include "model/settings/SettingsState.h"
#include "model/settings/SharedSettings.h"
#include "model/LangStore.h"
#include "support/SignalLog.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Repeats the first character of the argument eight times to form the id: "b" gives
// bbbbbbbb-1111-4111-8111-111111111111. Equal first characters therefore mean the same recording,
// and the argument must not be empty.
LocalRecording rec(const QString &digit, const QString &startedAt = u"2026-01-01T10:00:00.000Z"_qs)
{
    const QString id = QString(8, digit[0]) + u"-1111-4111-8111-111111111111"_qs;
    return LocalRecording(id, u"lecture"_qs, std::nullopt, u"both"_qs, startedAt);
}

// Every structural signal of a list model, counted.
struct ListSpy
{
    explicit ListSpy(QAbstractItemModel *m)
        : inserted(m, &QAbstractItemModel::rowsInserted)
        , removed(m, &QAbstractItemModel::rowsRemoved)
        , moved(m, &QAbstractItemModel::rowsMoved)
        , changed(m, &QAbstractItemModel::dataChanged)
        , reset(m, &QAbstractItemModel::modelReset)
    {
    }
    // Counts signals, not rows: two neighbouring rows removed in one step read as "-1".
    QString counts() const
    {
        return u"+%1 -%2 ~%3 *%4 reset %5"_qs.arg(inserted.size()).arg(removed.size()).arg(moved.size())
            .arg(changed.size()).arg(reset.size());
    }
    QSignalSpy inserted, removed, moved, changed, reset;
};

} // namespace

// Qt Test runs the private slots as tests and calls pendingListUpdatesByRow() once for each row of
// its _data function.
class PublishedStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The waiting list changes by rows, never by a reset, and an unchanged list is silent.
    void pendingListUpdatesByRow_data()
    {
        // Names and types must match the QFETCH lines of the test, which look the columns up by
        // name.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("expected");

        QTest::newRow("same list") << QStringList{u"a"_qs, u"b"_qs} << QStringList{u"a"_qs, u"b"_qs}
                                   << u"+0 -0 ~0 *0 reset 0"_qs;
        QTest::newRow("one added at the end") << QStringList{u"a"_qs} << QStringList{u"a"_qs, u"b"_qs}
                                              << u"+1 -0 ~0 *0 reset 0"_qs;
        // Taking b out of the middle must not report c as moved or changed, although its row
        // number drops from 2 to 1.
        QTest::newRow("one uploaded") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << QStringList{u"a"_qs, u"c"_qs}
                                      << u"+0 -1 ~0 *0 reset 0"_qs;
        // "b*" keeps the id of "b", so the list has to see the same row with new content, not one
        // removal and one insertion.
        QTest::newRow("one changed (a chunk stored)") << QStringList{u"a"_qs, u"b"_qs}
                                                      << QStringList{u"a"_qs, u"b*"_qs} << u"+0 -0 ~0 *1 reset 0"_qs;
        QTest::newRow("order changed") << QStringList{u"a"_qs, u"b"_qs} << QStringList{u"b"_qs, u"a"_qs}
                                       << u"+0 -0 ~1 *0 reset 0"_qs;
        QTest::newRow("emptied") << QStringList{u"a"_qs, u"b"_qs} << QStringList{} << u"+0 -1 ~0 *0 reset 0"_qs; // one run
    }

    void pendingListUpdatesByRow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, expected);
        // Builds new records on each call, so the comparison with records() below is by value,
        // chunks included. A trailing star adds one stored chunk.
        const auto build = [](const QStringList &names) {
            QList<LocalRecording> list;
            for (const QString &name : names) {
                LocalRecording r = rec(name);
                if (name.endsWith(u'*'))
                    r.chunks.append(LocalChunk{0, 10, 1000, true});
                list.append(r);
            }
            return list;
        };
        PendingList list;
        // Attached before the first set(), so it checks the model's signals and indexes through
        // the initial fill as well as the update.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.set(build(before));
        // Created after the first set(), or the rows inserted there would be counted too.
        ListSpy spy(&list);
        list.set(build(after));
        QCOMPARE(spy.counts(), expected);
        QCOMPARE(list.records(), build(after));
        QCOMPARE(list.rowCount(), after.size());
        // An emptied list has no first row to ask for, and first() must not be called on an empty
        // QList.
        if (!after.isEmpty())
            QCOMPARE(list.data(list.index(0), PendingList::ClientIdRole).toString(), build(after).first().clientId);
    }

    // A waiting row's status says what holds its upload back: a change of the
    // account or the profile announces the rows whose status it changes, a
    // language change all the rows' texts; never a reset.
    void pendingRowTexts()
    {
        Lang::setCurrent(UILang::en);
        // A failing QCOMPARE returns from the function at once; the guard restores English on that
        // path too.
        const auto english = qScopeGuard([] { Lang::setCurrent(UILang::en); });
        PendingList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 0 has neither title nor error, so it shows texts derived from its kind and the
        // upload gate. Row 1 has both and shows them instead.
        LocalRecording failed = rec(u"b"_qs);
        failed.title = u"Seminar"_qs;
        failed.lastError = u"Disk full"_qs;
        list.set({rec(u"a"_qs), failed});
        const auto text = [&](int row, int role) { return list.data(list.index(row), role).toString(); };
        QCOMPARE(text(0, PendingList::ShownTitleRole), u"Lecture recording"_qs);
        QCOMPARE(text(1, PendingList::ShownTitleRole), u"Seminar"_qs);
        QCOMPARE(text(0, PendingList::StatusTextRole), u"Uploads after consent"_qs);
        QCOMPARE(text(1, PendingList::StatusTextRole), u"Disk full"_qs);
        QVERIFY(!text(0, PendingList::TimeTextRole).isEmpty());

        SignalLog log(&list);
        // Row 0 goes from "Uploads after consent" to "Uploading". Row 1 keeps "Disk full", so the
        // announced range is 0-0.
        list.setUploadGate(false, true); // the error still shows
        QCOMPARE(log.entries, QStringList{u"change 0-0:statusText"_qs});
        QCOMPARE(text(0, PendingList::StatusTextRole), u"Uploading"_qs);
        log.entries.clear();
        // The sign-in text outranks even a row's own error, so both rows change and the range is
        // 0-1.
        list.setUploadGate(true, true); // signing in comes first
        QCOMPARE(log.entries, QStringList{u"change 0-1:statusText"_qs});
        QCOMPARE(text(1, PendingList::StatusTextRole), u"Uploads after you sign in"_qs);
        log.entries.clear();
        list.setUploadGate(true, false); // nothing shown changes
        QCOMPARE(log.entries, QStringList());

        Lang::setCurrent(UILang::ko);
        // Called after the language switch, so that a view reading the roles on this signal gets
        // the new texts.
        list.retranslate();
        QCOMPARE(log.entries, QStringList{u"change 0-1:shownTitle,statusText,timeText"_qs});
        QCOMPARE(text(0, PendingList::ShownTitleRole), u"강의 녹음"_qs);
        QCOMPARE(text(0, PendingList::StatusTextRole), u"로그인하면 올라갑니다"_qs);
    }

    // A settings assignment stores at once, also an unchanged value, and the two
    // settings read off the main thread reach the shared box.
    void settingsStoreOnEveryAssignment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.ini"_qs);
        auto settings = std::make_shared<QSettings>(path, QSettings::IniFormat);
        auto shared = std::make_shared<SharedSettings>();
        StartSettings start;
        start.baseURL = u"https://a.example"_qs;
        SettingsState state(settings, shared, start);
        QSignalSpy liveChanged(&state, &SettingsState::showLiveTextChanged);

        // The file starts without this key, so finding "true" in it later proves that the
        // unchanged value was written.
        state.setShowLiveText(true); // unchanged: stored, no signal
        QCOMPARE(liveChanged.size(), 0);
        state.setBaseURL(u"http://127.0.0.1:8787"_qs);
        state.setKeepAudio(true);
        state.setDefaultSourceText(u"Mic"_qs); // not a source: refused
        state.setDefaultSourceText(u"system"_qs);
        state.setLastKind(u"meeting"_qs);
        // Writes pending changes out before a second QSettings opens the same path.
        settings->sync();

        QSettings read(path, QSettings::IniFormat);
        QCOMPARE(read.value(u"showLiveText"_qs).toString(), u"true"_qs);
        QCOMPARE(read.value(u"baseURL"_qs).toString(), u"http://127.0.0.1:8787"_qs);
        QCOMPARE(read.value(u"keepAudio"_qs).toString(), u"true"_qs);
        QCOMPARE(read.value(u"source"_qs).toString(), u"system"_qs);
        QCOMPARE(read.value(u"kind"_qs).toString(), u"meeting"_qs);
        QCOMPARE(shared->baseURL(), u"http://127.0.0.1:8787"_qs);
        QVERIFY(shared->keepAudio());
        QCOMPARE(state.defaultSourceText(), u"system"_qs);

        // The language reaches the store the views redraw from, at once.
        state.setLanguage(u"ko"_qs);
        // Checked with no event loop run in between, so the switch has to happen inside
        // setLanguage().
        QVERIFY(!LangStore::instance()->english());
        state.setLanguage(u"en"_qs);
        QVERIFY(LangStore::instance()->english());
        QVERIFY(Lang::isEnglish());

        // What was written reads back as the same setting at the next start.
        const StartSettings again = StartSettings::read(read, QProcessEnvironment());
        // The empty process environment passed above keeps variables of the test machine out of
        // these values.
        QCOMPARE(again.baseURL, u"http://127.0.0.1:8787"_qs);
        QCOMPARE(again.keepAudio, true);
        QCOMPARE(again.showLiveText, true);
        QVERIFY(again.defaultSource == CaptureSource::system);
        QCOMPARE(again.lastKind, u"meeting"_qs);
    }
};

OSTREL_TEST(PublishedStateTest)
#include "PublishedStateTest.moc"
