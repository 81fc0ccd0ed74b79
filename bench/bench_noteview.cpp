// Opening a long note and following the player through its transcript.
//
// 1. Open: a note with 10,000 transcript segments and a document of 300 items
//    is handed to the note presenter and the note panel is created in an
//    offscreen window; the time runs until the window's first frame is drawn.
//    Prints that time and the resident memory the open note added.
// 2. Follow: with the transcript pane shown, the player's quarter-second
//    position update is applied 2,000 times (as the player walks the recording);
//    prints the median and maximum cost of one update and the most rows one
//    update announced, and exits non-zero when that is more than two.
//
//   bench_noteview [runs]     default 5 opens
//
// See bench/README.md.
#include "../tests/app/note/NoteShape.h"

#include "model/note/NotePresenter.h"
#include "shell/kit/InlineEdits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(OstrelPlugin)

namespace {

const QByteArray scene = R"(
import QtQuick
import Ostrel

Window {
    id: win
    width: 1000
    height: 760
    visible: true
    property NotePresenter note: null
    InlineEdits { id: theEdits }
    Loader {
        anchors.fill: parent
        active: win.note !== null
        sourceComponent: NotePanel { note: win.note; edits: theEdits }
    }
}
)";

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

NoteDocument bigDocument(int items)
{
    NoteDocument doc = NoteShape::document();
    QList<DocSection> sections = *doc.sections;
    DocSection &grouped = sections[1];
    QList<DocItem> list;
    for (int i = 0; i < items; ++i) {
        DocItem item = NoteShape::docItem(QStringLiteral("b%1").arg(i), QStringLiteral("항목 %1: 예산과 일정 검토").arg(i));
        item.groupTitle = QStringLiteral("묶음 %1").arg(i / 10);
        list.append(item);
    }
    grouped.items = list;
    doc.sections = sections;
    return doc;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const Transcript transcript = NoteShape::transcript(10'000);
    const NoteDocument document = bigDocument(300);

    std::vector<double> opens;
    long added = 0;
    int worst = 0;
    std::vector<double> updates;
    for (int run = 0; run < runs; ++run) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("file:///bench/Scene.qml")));
        std::unique_ptr<QObject> root(component.create());
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 2;
        }
        // A first frame of the empty window, so the open measures the panel only.
        bool drawn = false;
        QObject::connect(window, &QQuickWindow::frameSwapped, [&] { drawn = true; });
        while (!drawn)
            app.processEvents(QEventLoop::AllEvents, 10);

        const long before = residentKb();
        NotePresenter note;
        QElapsedTimer clock;
        clock.start();
        drawn = false;
        note.setRecording(NoteShape::recording());
        note.setGaps(NoteShape::gaps());
        note.setTranscript(transcript);
        note.setDocument(document);
        window->setProperty("note", QVariant::fromValue(&note));
        window->update();
        while (!drawn)
            app.processEvents(QEventLoop::AllEvents, 1);
        opens.push_back(clock.nsecsElapsed() / 1e6);
        added = std::max(added, residentKb() - before);

        if (run == 0) {
            note.setOriginalMode(QStringLiteral("script"));
            note.setDetailTab(QStringLiteral("original"));
            drawn = false;
            while (!drawn)
                app.processEvents(QEventLoop::AllEvents, 1);
            NotePresenter::Player player;
            player.loaded = true;
            player.playing = true;
            for (int i = 0; i < 2'000; ++i) {
                player.positionMs = qint64(i) * 250;
                QElapsedTimer one;
                one.start();
                note.setPlayer(player);
                updates.push_back(one.nsecsElapsed() / 1e3);
                worst = std::max(worst, note.transcript()->lastTouchedRows());
            }
        }
        window->setProperty("note", QVariant());
        app.processEvents();
    }

    std::printf("open to first frame: median %.1f ms, max %.1f ms over %d runs\n", median(opens),
                *std::max_element(opens.begin(), opens.end()), runs);
    std::printf("resident memory added by the open note: %.1f MB\n", added / 1024.0);
    std::printf("player update with the transcript shown: median %.1f us, max %.1f us, at most %d rows\n",
                median(updates), *std::max_element(updates.begin(), updates.end()), worst);
    return worst > 2 ? 1 : 0;
}
