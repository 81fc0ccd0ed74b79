// Opening a long note and following the player through its transcript.
//
// 1. Open: a note with 10,000 transcript segments and a document of 300 items
//    is handed to the note presenter and the note panel is created in an
//    offscreen window; the time runs until the window's first frame is drawn.
//    Two shapes of evidence, opened by turns: "real" (the summary cites every
//    segment, every tenth item a few hundred, the rest a handful) and the
//    anchor "short" (every item cites two segments). For each: the time to the
//    first frame, the longest gap between two frames while the note opens
//    (frames are asked for back to back from the hand-over until 300 ms after
//    the document is drawn) and the resident memory the open note added.
// 2. Follow: with the transcript pane shown, the player's quarter-second
//    position update is applied 2,000 times (as the player walks the recording);
//    prints the median and maximum cost of one update and the most rows one
//    update announced, and exits non-zero when that is more than two.
//
//   bench_noteview [runs]     default 5 opens
//
// See bench/README.md.
#include "support/app/NoteLists.h"
#include "support/app/NoteShape.h"

#include "views/note/NotePresenter.h"
#include "model/note/InlineEdits.h"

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
Q_IMPORT_QML_PLUGIN(OstrelModelPlugin)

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
        sourceComponent: NotePanel { note: win.note; edits: theEdits; folders: [] }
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

void cite(DocItem &item, qint64 first, qint64 last)
{
    item.evidence = QList<Evidence>{NoteFixtures::evidence(first, last, first * 4'000)};
}

// `real`: evidence of the shape a long lecture gets (the summary over the whole
// transcript, every tenth item over a few hundred segments, the rest over a
// handful); otherwise every item cites two segments.
NoteDocument bigDocument(int items, int segments, bool real)
{
    NoteDocument doc = NoteShape::document();
    QList<DocSection> sections = *doc.sections;
    if (real)
        cite((*sections[0].items)[0], 0, segments - 1);
    DocSection &grouped = sections[1];
    QList<DocItem> list;
    for (int i = 0; i < items; ++i) {
        DocItem item = NoteShape::docItem(QStringLiteral("b%1").arg(i), QStringLiteral("항목 %1: 예산과 일정 검토").arg(i));
        item.groupTitle = QStringLiteral("묶음 %1").arg(i / 10);
        const qint64 at = qint64(i) * segments / items;
        if (!real)
            cite(item, at, at + 1);
        else if (i % 10 == 0)
            cite(item, at, std::min<qint64>(at + 100 + (i % 7) * 50, segments - 1));
        else
            cite(item, at, at + 2 + i % 6);
        list.append(item);
    }
    grouped.items = list;
    doc.sections = sections;
    return doc;
}

struct Open
{
    std::vector<double> firstFrame; // ms
    std::vector<double> worstGap;   // ms, per open
    long addedKb = 0;
};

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

    const int segments = 10'000;
    const Transcript transcript = NoteShape::transcript(segments);
    const NoteDocument shortDocument = bigDocument(300, segments, false);
    const NoteDocument realDocument = bigDocument(300, segments, true);

    Open shortOpens;
    Open realOpens;
    int worst = 0;
    std::vector<double> updates;
    for (int run = 0; run < 2 * runs; ++run) {
        const bool real = run % 2 == 1;
        Open &open = real ? realOpens : shortOpens;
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
        QElapsedTimer clock;
        clock.start();
        bool pacing = false;
        double lastFrame = 0;
        double gap = 0;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            drawn = true;
            const double now = clock.nsecsElapsed() / 1e6;
            if (pacing) {
                gap = std::max(gap, now - lastFrame);
                window->update();
            }
            lastFrame = now;
        });
        while (!drawn)
            app.processEvents(QEventLoop::AllEvents, 10);

        const long before = residentKb();
        NoteLists lists;
        DetailState detail;
        PlayerState player;
        NotePresenter note({.detail = &detail, .asks = &lists.asks, .topics = &lists.topics, .player = &player});
        clock.restart();
        lastFrame = 0;
        gap = 0;
        pacing = true;
        drawn = false;
        detail.setRecording(NoteShape::recording());
        detail.setGaps(NoteShape::gaps());
        detail.setTranscript(transcript);
        detail.setDocument(real ? realDocument : shortDocument);
        window->setProperty("note", QVariant::fromValue(&note));
        window->update();
        while (!drawn)
            app.processEvents(QEventLoop::AllEvents, 1);
        const double first = clock.nsecsElapsed() / 1e6;
        open.firstFrame.push_back(first);
        // Frames keep coming while the rest of the open settles.
        while (clock.nsecsElapsed() / 1e6 < first + 300)
            app.processEvents(QEventLoop::AllEvents, 1);
        pacing = false;
        open.worstGap.push_back(gap);
        open.addedKb = std::max(open.addedKb, residentKb() - before);

        if (run == 0) {
            note.setOriginalMode(QStringLiteral("script"));
            note.setDetailTab(DetailState::OriginalTab);
            drawn = false;
            while (!drawn)
                app.processEvents(QEventLoop::AllEvents, 1);
            for (int i = 0; i < 2'000; ++i) {
                QElapsedTimer one;
                one.start();
                player.publish({.loaded = true, .playing = true, .positionMs = qint64(i) * 250});
                updates.push_back(one.nsecsElapsed() / 1e3);
                worst = std::max(worst, note.transcript()->lastTouchedRows());
            }
        }
        window->setProperty("note", QVariant());
        app.processEvents();
    }

    for (const auto &[name, open] : {std::pair{"short evidence (anchor)", &shortOpens}, std::pair{"real evidence", &realOpens}}) {
        std::printf("%s: open to first frame median %.1f ms, max %.1f ms; longest frame gap median %.1f ms, max %.1f ms; "
                    "resident memory added %.1f MiB (%d runs)\n",
                    name, median(open->firstFrame), *std::max_element(open->firstFrame.begin(), open->firstFrame.end()),
                    median(open->worstGap), *std::max_element(open->worstGap.begin(), open->worstGap.end()),
                    open->addedKb / 1024.0, runs);
    }
    std::printf("ratio real / short, open to first frame (medians): %.2f\n",
                median(realOpens.firstFrame) / median(shortOpens.firstFrame));
    std::printf("player update with the transcript shown: median %.1f us, max %.1f us, at most %d rows\n",
                median(updates), *std::max_element(updates.begin(), updates.end()), worst);
    return worst > 2 ? 1 : 0;
}
