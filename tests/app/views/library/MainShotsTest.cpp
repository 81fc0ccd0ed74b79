/*
 * Loads a QML window per test and look row, hands it filled or empty models, waits until it is on
 * screen and saves a picture. What is checked automatically is only that the scene builds, is
 * exposed and logs no QML warning; the looks are left to the viewer. Each row first applies its
 * look, whose name also ends the picture's file name. Theme and language are shared by the
 * process, so they are reset after the last test.
 */
#include "support/app/QmlScene.h"
#include "model/PendingList.h"
#include "model/WaitingFilter.h"
#include "model/library/RecordingListModel.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

const QTimeZone seoul("Asia/Seoul");

// One hour value sets both the start time and the length, so rows with different hours also show
// different durations.
Recording note(const QString &id, const QString &title, int daysAgo, int hour, const QString &progress,
               std::optional<qint64> reviews = {}, std::optional<QString> folder = {}, const QString &kind = u"meeting"_qs)
{
    Recording r;
    r.id = id;
    r.kind = kind;
    // An empty title leaves the field as it was, so the row shows its untitled text and not a
    // blank.
    if (!title.isEmpty())
        r.title = title;
    r.progress = progress;
    // At hour 15 this is 754,000 + 915,000 = 1,669,000 ms, or 27:49; at hour 9 it is 21:43.
    r.durationMs = 754'000 + hour * 61'000;
    r.reviewCount = reviews;
    r.folder = folder;
    // Days count back from the real today, so the shots show recent days whenever they are made.
    // The hour is local wall time, turned to UTC for the text form; it must lie within 0 to 23 or
    // the QTime is invalid.
    r.startedAt = QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, 12), QTimeZone::systemTimeZone())
                      .toUTC()
                      .toString(Qt::ISODateWithMs);
    return r;
}

} // namespace

// The main window's views rendered light and dark, Korean and English, to
// <build>/shots/main-*.png for a person to look at; fails on any QML warning.
class MainShotsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Once at the end is enough within this class, as every row applies its own look at its start.
    void cleanupTestCase()
    {
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
    }

    void lists_data() { LookRows::addLookRows(); }

    void lists()
    {
        // Applied before the scene is loaded, so the window is drawn in this look from the start.
        // The name returned keeps the rows from writing over each other's picture.
        const QString look = LookRows::applyLookRow();
        // Stands before the scene, so warnings raised while the QML loads are counted too.
        QmlWarnings warnings;
        RecordingListModel notes(true);
        // The five rows bring the different second lines into one picture: processing, with its
        // review count hidden, reviews to do, nothing to say, and failed. Notes of the same day
        // stand next to each other, as only neighbours share a day header. "b" is the row the
        // scene selects.
        notes.setRecordings({
            note(u"a"_qs, u"주간 제품 회의"_qs, 0, 15, u"transcribing"_qs, 2, u"Product"_qs),
            note(u"b"_qs, u"Physics 101: waves"_qs, 0, 9, u"ready"_qs, 3, u"Physics"_qs, u"lecture"_qs),
            note(u"c"_qs, QString(), 1, 14, u"ready"_qs),
            note(u"d"_qs, u"Budget review"_qs, 1, 10, u"failed"_qs),
            note(u"e"_qs, u"Design crit"_qs, 4, 16, u"ready"_qs, {}, u"Product"_qs),
        });
        PendingList pending;
        // No title is given, so this waiting row shows the name made from its kind.
        pending.set({LocalRecording(u"w1"_qs, u"lecture"_qs, std::nullopt, u"both"_qs,
                                    QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))});
        // The model properties start as null and are set after loading, so the bindings that read
        // a member of pending test for null first; reading one from null would log a warning and
        // fail the test. Each to-do is merged with its derived symbol, flags and texts before it
        // is appended, since a plain ListModel computes none of them. The second to-do list has an
        // empty model and shows the text for "done".
        QmlScene qml(R"(
import QtQuick
import QtQuick.Layouts
import Ostrel

Window {
    id: root
    width: 1300
    height: 720
    visible: true
    color: Look.bg
    property var notes: null
    property var pending: null

    LangRedraw {
        anchors.fill: parent
        sourceComponent: RowLayout {
            spacing: 0
            ColumnLayout {
                Layout.preferredWidth: 700
                Layout.fillHeight: true
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 10
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 12
                    SymbolButton { symbol: "magnifyingglass" }
                    Item { Layout.fillWidth: true }
                    RecordingPill { clock: StartTexts.clock(3725000); lost: true; lostSource: "mic" }
                    StartButton { lastKind: "meeting" }
                }
                NotesList {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    notes: root.notes
                    waiting: root.pending ? root.pending.list : null
                    waitingCount: root.pending ? root.pending.count : 0
                    selection: "b"
                    meetingHint: LangStore.t("Zoom이 마이크를 쓰고 있습니다.", "Zoom is using the microphone.")
                }
            }
            Rectangle { Layout.preferredWidth: 1; Layout.fillHeight: true; color: Look.outline }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                TodosList {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 330
                    status: "all"
                    // The rows as the to-do model gives them, texts in the shot's language.
                    todos: ListModel {
                        Component.onCompleted: [
                            { todoId: "t1", recordingId: "r1", recordingTitle: "Standup", text: "Send the slides to the team",
                              owner: "Kim", ownerNeedsReview: true, due: "2024-05-01", status: "open" },
                            { todoId: "t2", recordingId: "r2", recordingTitle: "", text: "예산안 초안 쓰기",
                              owner: "", ownerNeedsReview: false, due: "", status: "done" },
                            { todoId: "t3", recordingId: "r2", recordingTitle: "Budget", text: "Book the room",
                              owner: "", ownerNeedsReview: false, due: "next week", status: "dropped" }
                        ].forEach(t => append(Object.assign(t, {
                            statusSymbol: TodoRows.statusSymbol(t.status), statusAccent: TodoRows.statusAccent(t.status),
                            canToggle: TodoRows.canToggle(t.status), struck: TodoRows.struck(t.status),
                            ownerText: TodoRows.ownerText(t.owner), dueText: TodoRows.dueText(t.due),
                            reviewText: TodoRows.reviewText(), recordingButton: TodoRows.recordingButton(t.recordingTitle)
                        })))
                    }
                }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Look.outline }
                TodosList {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    status: "done"
                    todos: ListModel {}
                }
            }
        }
    }
}
)");
        // Must come before the window is used below: with QML errors there is no window, and the
        // message then says why.
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // The explicit QObject pointer type is what a QML var property takes as an object.
        qml.window()->setProperty("notes", QVariant::fromValue<QObject *>(&notes));
        // The scene's pending property gets this object and not the PendingList: the bindings read
        // its list and count.
        WaitingState waitingState(&pending);
        qml.window()->setProperty("pending", QVariant::fromValue<QObject *>(&waitingState));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        // Being exposed does not mean that every row is laid out; the views make theirs a little
        // later, and a picture taken at once could lack them.
        QTest::qWait(50);
        qml.shoot(u"main-lists-"_qs + look);
        // Checked last, so warnings from setting the models and from drawing count as well.
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void empty_data() { LookRows::addLookRows(); }

    void empty()
    {
        const QString look = LookRows::applyLookRow();
        QmlWarnings warnings;
        // Stays without recordings, so the notes list draws its empty state, here with an import
        // running.
        RecordingListModel notes(true);
        RecordingListModel results(false);
        // The empty title, the snippet and its position are set on one hit and the other has only
        // a title, so both forms of a result row are in the picture.
        Recording hit = note(u"s1"_qs, QString(), 2, 11, u"ready"_qs, {}, u"Product"_qs);
        hit.snippet = u"…and the budget for the next quarter stays where it was, unless the numbers from March say otherwise, which we will know by Friday."_qs;
        // Shown as 1:02:05 in front of the snippet.
        hit.snippetMs = 3'725'000;
        // The list takes a copy of hit, so its snippet fields have to be filled in before this
        // call.
        results.setRecordings({hit, note(u"s2"_qs, u"Budget review"_qs, 5, 9, u"ready"_qs)});
        // The search text must not be blank, or the panel would show its prompt in place of the
        // two results.
        QmlScene qml(R"(
import QtQuick
import QtQuick.Layouts
import Ostrel

Window {
    id: root
    width: 1300
    height: 560
    visible: true
    color: Look.bg
    property var notes: null
    property var results: null

    LangRedraw {
        anchors.fill: parent
        sourceComponent: RowLayout {
            spacing: 20
            NotesList {
                Layout.preferredWidth: 640
                Layout.fillHeight: true
                notes: root.notes
                signedOut: false
                importing: true
            }
            Rectangle {
                Layout.preferredWidth: 620
                Layout.preferredHeight: 460
                color: Look.bg
                radius: 12
                border.color: Look.outline
                SearchPanel {
                    anchors.fill: parent
                    text: "budget"
                    results: root.results
                    searching: true
                }
            }
        }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        qml.window()->setProperty("notes", QVariant::fromValue<QObject *>(&notes));
        qml.window()->setProperty("results", QVariant::fromValue<QObject *>(&results));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        // Gives both lists time to make their rows before the picture is taken.
        QTest::qWait(50);
        qml.shoot(u"main-empty-search-"_qs + look);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

// The generated code included below carries the meta-object QTest reads the slots and their _data
// partners from.
OSTREL_TEST(MainShotsTest)
#include "MainShotsTest.moc"
