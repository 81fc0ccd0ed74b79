#include "support/app/QmlScene.h"
#include "support/app/ModelRig.h"
#include "model/PendingList.h"
#include "model/library/RecordingListModel.h"
#include "model/LangStore.h"
#include "views/library/NoteRows.h"
#include "model/WaitingFilter.h"
#include "shell/theme/Look.h"
#include "support/app/ItemFind.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QTimeZone seoul("Asia/Seoul");

QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(15, 0), seoul);
}

// A note started `daysAgo` days before the fixed now, at `hour` Seoul time;
// negative days: no start time.
Recording note(const QString &id, int daysAgo, int hour = 10)
{
    Recording r;
    r.id = id;
    r.kind = u"meeting"_qs;
    r.progress = u"ready"_qs;
    r.title = u"Note "_qs + id;
    r.durationMs = 125'000;
    if (daysAgo >= 0)
        r.startedAt = QDateTime(fixedNow().date().addDays(-daysAgo), QTime(hour, 0), seoul)
                          .toUTC()
                          .toString(Qt::ISODateWithMs);
    return r;
}

LocalRecording waiting(const QString &clientId, const std::optional<QString> &title = {})
{
    return LocalRecording(clientId, u"lecture"_qs, title, u"both"_qs, u"2024-03-05T01:00:00.000Z"_qs);
}

const QByteArray listScene = R"(
import QtQuick
import Ostrel

Window {
    id: root
    width: 760
    height: 900
    visible: true
    color: Look.bg

    property var notes: null
    property var waitingState: null
    property string filter
    property bool signedOut: false
    property string opened

    LangRedraw {
        anchors.fill: parent
        sourceComponent: NotesList {
            objectName: "list"
            notes: root.notes
            waiting: root.waitingState ? root.waitingState.list : null
            waitingCount: root.waitingState ? root.waitingState.count : 0
            folderFilter: root.filter
            selection: "b"
            signedOut: root.signedOut
            onOpened: id => root.opened = id
        }
    }
}
)";

// The delegates of a list, by row, found by their NoteRow's title.
QList<QQuickItem *> rowsOf(QQuickItem *list)
{
    QList<QQuickItem *> rows;
    QQuickItem *view = itemNamed(list, u"notesView"_qs);
    for (int i = 0; i < list->property("count").toInt(); ++i)
        rows.append(delegateAt(view, i));
    return rows;
}

QQuickItem *child(QQuickItem *in, const QString &name)
{
    return itemNamed(in, name);
}

// Gives the scene's list its models and shows the window: the list, or null when
// the scene did not build or the window never showed.
QQuickItem *showList(const QmlScene &qml, RecordingListModel &notes, WaitingState &waitingState)
{
    if (!qml.window())
        return nullptr;
    qml.window()->setProperty("notes", QVariant::fromValue<QObject *>(&notes));
    qml.window()->setProperty("waitingState", QVariant::fromValue<QObject *>(&waitingState));
    if (!QTest::qWaitForWindowExposed(qml.window()))
        return nullptr;
    return itemNamed(qml.window()->contentItem(), u"list"_qs);
}

} // namespace

// The notes list, the waiting section and the empty state over real list
// models, in a real window; clicks through QTest.
class ListViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Look::instance()->forceDark(false);
        LangStore::instance()->apply(u"en"_qs);
    }
    void cleanupTestCase()
    {
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
    }

    // Only neighbours merge: an interleaved day opens a second section with
    // the same header; a note without a time gets its own "No date" section.
    void groupsByDayAndOpensOnClick()
    {
        QmlWarnings warnings;
        RecordingListModel notes(true, nullptr, fixedNow, seoul);
        notes.setRecordings({note(u"a"_qs, 0, 14), note(u"b"_qs, 0, 9), note(u"c"_qs, 1), note(u"d"_qs, 0, 8),
                             note(u"e"_qs, -1)});
        PendingList pending;
        WaitingState waitingState(&pending);
        QmlScene qml(listScene);
        QQuickItem *list = showList(qml, notes, waitingState);
        QVERIFY2(list, qPrintable(qml.errors()));
        QTRY_COMPARE(list->property("count").toInt(), 5);

        QStringList headers;
        for (QQuickItem *row : rowsOf(list)) {
            QQuickItem *header = child(row, u"dayHeader"_qs);
            headers << (header->isVisible() ? header->property("text").toString() : QString());
        }
        QCOMPARE(headers, QStringList({u"Today, Tuesday"_qs, QString(), u"Yesterday, Monday"_qs,
                                       u"Today, Tuesday"_qs, u"No date"_qs}));
        QCOMPARE(child(rowsOf(list)[0], u"time"_qs)->property("text").toString(),
                 NoteRowsTime(note(u"a"_qs, 0, 14).startedAt));
        QCOMPARE(child(rowsOf(list)[0], u"minutes"_qs)->property("text").toString(), u"2:05"_qs);
        QVERIFY(!child(list, u"emptyNotes"_qs)->isVisible());
        QVERIFY(!child(list, u"waitingSection"_qs)->isVisible());

        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, QmlScene::centre(child(rowsOf(list)[2], u"title"_qs)));
        QCOMPARE(qml.window()->property("opened").toString(), u"c"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // A row's second line: state part and folder (only in the all-notes list).
    void rowStateAndFolder()
    {
        QmlWarnings warnings;
        RecordingListModel notes(true, nullptr, fixedNow, seoul);
        Recording busy = note(u"a"_qs, 0);
        busy.progress = u"transcribing"_qs;
        busy.reviewCount = 3;
        busy.folder = u"Physics"_qs;
        Recording failed = note(u"b"_qs, 0);
        failed.progress = u"failed"_qs;
        notes.setRecordings({busy, failed});
        PendingList pending;
        WaitingState waitingState(&pending);
        QmlScene qml(listScene);
        QQuickItem *list = showList(qml, notes, waitingState);
        QVERIFY2(list, qPrintable(qml.errors()));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QQuickItem *first = rowsOf(list)[0];
        QCOMPARE(child(first, u"state"_qs)->property("text").toString(), u"Transcribing"_qs);
        QCOMPARE(child(first, u"state"_qs)->property("color").value<QColor>(), Look::instance()->accent());
        QVERIFY(child(first, u"folder"_qs)->isVisible());
        QQuickItem *second = rowsOf(list)[1];
        QVERIFY(second);
        QVERIFY(child(second, u"state"_qs));
        QCOMPARE(child(second, u"state"_qs)->property("color").value<QColor>(), Look::instance()->danger());

        // The note becomes ready: the review count shows, in the caution colour.
        busy.progress = u"ready"_qs;
        notes.setRecordings({busy, failed});
        QCOMPARE(child(first, u"state"_qs)->property("text").toString(), u"Needs review 3"_qs);
        QCOMPARE(child(first, u"state"_qs)->property("color").value<QColor>(), Look::instance()->caution());

        qml.window()->setProperty("filter", u"Physics"_qs);
        QVERIFY(!child(rowsOf(list)[0], u"folder"_qs)->isVisible());
        QCOMPARE(child(list, u"pageTitle"_qs)->property("text").toString(), u"Physics"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The running recording is never listed as waiting; with nothing else,
    // an empty library shows the empty card.
    void waitingSectionAndEmptyState()
    {
        // Signed out, the list shows the sign-in banner, which reads the app model.
        ModelRig rig;
        AppModel::setQmlInstance(&rig.start());
        const auto noModel = qScopeGuard([] { AppModel::setQmlInstance(nullptr); });
        QmlWarnings warnings;
        RecordingListModel notes(true, nullptr, fixedNow, seoul);
        PendingList pending;
        pending.set({waiting(u"run"_qs)});
        WaitingState waitingState(&pending);
        waitingState.setRecordingClientId(u"run"_qs);
        QmlScene qml(listScene);
        QQuickItem *list = showList(qml, notes, waitingState);
        QVERIFY2(list, qPrintable(qml.errors()));
        QTRY_VERIFY(child(list, u"emptyNotes"_qs));
        QVERIFY(child(list, u"emptyNotes"_qs)->isVisible());
        QVERIFY(!child(list, u"waitingSection"_qs)->isVisible());

        pending.set({waiting(u"old"_qs, u"Seminar"_qs), waiting(u"run"_qs)});
        QVERIFY(child(list, u"waitingSection"_qs)->isVisible());
        QVERIFY(!child(list, u"emptyNotes"_qs)->isVisible());
        // The view makes its rows when it lays them out.
        QTRY_COMPARE(itemsNamed(list, u"status"_qs).size(), 1);
        const QList<QQuickItem *> statuses = itemsNamed(list, u"status"_qs);
        QCOMPARE(statuses[0]->property("text").toString(), u"Uploads after consent"_qs);
        qml.window()->setProperty("signedOut", true);
        pending.setUploadGate(true, false); // the app model's part when the account signs out
        QCOMPARE(statuses[0]->property("text").toString(), u"Uploads after you sign in"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The waiting recordings and the notes are rows of one view, which reads
    // the role names once, at its first row: whichever comes first, both kinds
    // of row show their own texts, the other's roles included.
    void waitingAndNotesArriveApart_data()
    {
        QTest::addColumn<bool>("notesFirst");
        QTest::newRow("notes first") << true;
        QTest::newRow("waiting first") << false;
    }

    void waitingAndNotesArriveApart()
    {
        QFETCH(bool, notesFirst);
        QmlWarnings warnings;
        RecordingListModel notes(true, nullptr, fixedNow, seoul);
        Recording busy = note(u"a"_qs, 0);
        busy.progress = u"transcribing"_qs;
        notes.setRecordings({busy, note(u"b"_qs, 1)});
        PendingList pending;
        LocalRecording failed = waiting(u"w"_qs, u"Seminar"_qs);
        failed.lastError = u"Disk full"_qs;
        pending.set({failed});
        WaitingState waitingState(&pending);
        QmlScene qml(listScene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *list = itemNamed(qml.window()->contentItem(), u"list"_qs);
        QVERIFY(list);
        QQuickItem *view = itemNamed(list, u"notesView"_qs);

        // The first side is shown (its rows made and drawn) before the second comes.
        const auto give = [&](bool giveNotes) {
            if (giveNotes)
                qml.window()->setProperty("notes", QVariant::fromValue<QObject *>(&notes));
            else
                qml.window()->setProperty("waitingState", QVariant::fromValue<QObject *>(&waitingState));
        };
        give(notesFirst);
        QTRY_VERIFY(delegateAt(view, 0));
        QTest::qWait(20);
        give(!notesFirst);
        QTRY_COMPARE(list->property("count").toInt(), 2);

        QTRY_COMPARE(itemsNamed(list, u"status"_qs).size(), 1);
        QCOMPARE(itemsNamed(list, u"status"_qs)[0]->property("text").toString(), u"Disk full"_qs);
        QVERIFY(child(list, u"waitingSection"_qs)->isVisible());
        QQuickItem *firstNote = delegateAt(view, 1);
        QVERIFY(firstNote);
        QCOMPARE(child(firstNote, u"title"_qs)->property("text").toString(), u"Note a"_qs);
        QCOMPARE(child(firstNote, u"state"_qs)->property("text").toString(), u"Transcribing"_qs);
        QCOMPARE(child(firstNote, u"dayHeader"_qs)->property("text").toString(), u"Today, Tuesday"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The count the sidebar shows follows the list without the running recording.
    void waitingFilterCounts()
    {
        PendingList pending;
        WaitingState state(&pending);
        WaitingFilter &filter = *state.filter();
        QSignalSpy counts(&state, &WaitingState::countChanged);
        pending.set({waiting(u"a"_qs), waiting(u"b"_qs), waiting(u"c"_qs)});
        QCOMPARE(filter.count(), 3);
        filter.setHiddenClientId(u"b"_qs);
        QCOMPARE(filter.count(), 2);
        pending.set({waiting(u"a"_qs), waiting(u"b"_qs)});
        QCOMPARE(filter.count(), 1);
        filter.setHiddenClientId(QString());
        QCOMPARE(filter.count(), 2);
        counts.clear();
        filter.setHiddenClientId(u"nobody"_qs);
        QCOMPARE(filter.count(), 2);
        QCOMPARE(counts.count(), 0); // no signal for an unchanged count
    }

private:
    static QString NoteRowsTime(const std::optional<QString> &iso);
};

// The list shows a row's time in the zone it groups the days by.
QString ListViewsTest::NoteRowsTime(const std::optional<QString> &iso)
{
    return NoteRows::timeOfDay(iso, seoul);
}

OSTREL_TEST(ListViewsTest)
#include "ListViewsTest.moc"
