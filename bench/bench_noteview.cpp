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
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The document tab is shown when its list has made the rows down to the
// bottom of its view (or to its end) and they are visible.
bool documentShown(QQuickWindow *window)
{
    QQuickItem *pane = findItem(window->contentItem(), QStringLiteral("documentPane"));
    if (!pane || !pane->isVisible() || pane->height() <= 0)
        return false;
    for (QQuickItem *up = pane; up; up = up->parentItem()) {
        if (up->opacity() <= 0)
            return false;
    }
    for (QQuickItem *list : pane->childItems()) {
        if (!list->inherits("QQuickListView"))
            continue;
        if (list->property("count").toInt() == 0)
            return false;
        const qreal bottom = std::min(list->property("contentY").toReal() + list->height() - 1,
                                      list->property("contentY").toReal() + list->property("contentHeight").toReal() - 1);
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(qreal, list->width() / 2), Q_ARG(qreal, bottom));
        return row != nullptr;
    }
    return false;
}

// Asks for frames back to back and notes the longest gap between two, from
// now until `done` has held at a frame and `settle` ms have passed; returns
// the time to that frame.
class FramePacer
{
public:
    FramePacer(QQuickWindow *window)
        : m_window(window)
    {
        m_clock.start();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_gap = std::max(m_gap, now - m_last);
            m_last = now;
            if (m_done && m_doneAt < 0 && m_done())
                m_doneAt = now;
            if (m_pacing)
                m_window->update();
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_gap = 0;
        m_doneAt = -1;
        m_pacing = true;
        m_window->update();
    }
    double runUntil(const std::function<bool()> &done, double settle)
    {
        m_done = done;
        while (m_doneAt < 0 || m_clock.nsecsElapsed() / 1e6 < m_doneAt + settle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        m_pacing = false;
        m_done = nullptr;
        return m_doneAt;
    }
    double worstGap() const { return m_gap; }
    void waitFrame()
    {
        m_doneAt = -1;
        m_done = [] { return true; };
        m_window->update();
        while (m_doneAt < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        m_done = nullptr;
    }

private:
    QQuickWindow *m_window;
    QElapsedTimer m_clock;
    std::function<bool()> m_done;
    double m_last = 0;
    double m_gap = 0;
    double m_doneAt = -1;
    bool m_pacing = false;
};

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
    std::vector<double> evidenceShown; // ms until the summary's evidence box shows its lines
    std::vector<double> evidenceGap;   // ms, the longest frame gap meanwhile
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
        // As the program's application engine does: objects made asynchronously
        // are made between this window's frames.
        engine.setIncubationController(window->incubationController());
        // A first frame of the empty window, so the open measures the panel only.
        FramePacer pacer(window);
        pacer.waitFrame();

        const long before = residentKb();
        NoteLists lists;
        DetailState detail;
        PlayerState player;
        NotePresenter note({.detail = &detail, .asks = &lists.asks, .topics = &lists.topics, .player = &player});
        pacer.start();
        detail.setRecording(NoteShape::recording());
        detail.setGaps(NoteShape::gaps());
        detail.setTranscript(transcript);
        detail.setDocument(real ? realDocument : shortDocument);
        window->setProperty("note", QVariant::fromValue(&note));
        // Frames keep coming while the rest of the open settles.
        open.firstFrame.push_back(pacer.runUntil([&] { return documentShown(window); }, 300));
        open.worstGap.push_back(pacer.worstGap());
        open.addedKb = std::max(open.addedKb, residentKb() - before);
        if (qEnvironmentVariableIsSet("BENCH_RUNS"))
            std::fprintf(stderr, "run %d (%s): shown %.1f ms, gap %.1f ms\n", run, real ? "real" : "short",
                         open.firstFrame.back(), open.worstGap.back());

        if (real) {
            // The summary item cites every segment: open its evidence box and
            // wait until it shows its lines.
            QQuickItem *pane = findItem(window->contentItem(), QStringLiteral("documentPane"));
            pacer.start();
            pane->setProperty("opened", QStringLiteral("p1"));
            evidenceShown.push_back(pacer.runUntil([&] {
                QQuickItem *row = findItem(pane, QStringLiteral("itemRow-p1"));
                QQuickItem *box = row ? findItem(row, QStringLiteral("evidenceBox")) : nullptr;
                QQuickItem *lines = box && box->isVisible() ? findItem(box, QStringLiteral("evidenceLines")) : nullptr;
                if (!lines || lines->property("count").toInt() != segments)
                    return false;
                // A line at the bottom of the box's view (above the spacing).
                QQuickItem *last = nullptr;
                QMetaObject::invokeMethod(lines, "itemAt", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(qreal, 1),
                                          Q_ARG(qreal, lines->property("contentY").toReal() + lines->height() - 10));
                return last != nullptr;
            }, 300));
            evidenceGap.push_back(pacer.worstGap());
            pane->setProperty("opened", QString());
            pacer.waitFrame();
        }

        if (run == 0) {
            note.setOriginalMode(QStringLiteral("script"));
            note.setDetailTab(DetailState::OriginalTab);
            pacer.waitFrame();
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
    std::printf("summary evidence (%d lines) opened: shown median %.1f ms, max %.1f ms; longest frame gap median %.1f ms, max %.1f ms\n",
                segments, median(evidenceShown), *std::max_element(evidenceShown.begin(), evidenceShown.end()),
                median(evidenceGap), *std::max_element(evidenceGap.begin(), evidenceGap.end()));
    std::printf("player update with the transcript shown: median %.1f us, max %.1f us, at most %d rows\n",
                median(updates), *std::max_element(updates.begin(), updates.end()), worst);
    return worst > 2 ? 1 : 0;
}
