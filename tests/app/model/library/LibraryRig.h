#pragma once

#include "model/library/RecordingListModel.h"
#include "server/NotesAPI.h"
#include "support/FakeLibrary.h"
#include "support/FakeServer.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <condition_variable>
#include <memory>
#include <mutex>

// The library against the fake server through the real NotesAPI, with the
// smallest stand-in for the open note: a selection, the shown transcript,
// document and record, and a reload that applies only to the note it was asked
// for. Main thread.
struct LibraryRig
{
    // Holds requests on the server's threads until the test opens it; opened
    // before the server stops, also when a test ends early.
    struct Latch
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool opened = false;

        void wait()
        {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return opened; });
        }
        void open()
        {
            {
                std::lock_guard lock(mutex);
                opened = true;
            }
            cv.notify_all();
        }
    };

    Latch latch; // first: it outlives the server
    FakeServer http;
    FakeLibrary library{http};
    std::shared_ptr<const NotesAPI> api;
    QThreadPool pool;

    std::optional<QString> selection;
    std::optional<Transcript> transcript;
    std::optional<NoteDocument> document;
    std::optional<Recording> recording;
    RecordingListModel list{true};
    QStringList notices;
    int sheetsClosed = 0;
    int listRefreshes = 0;
    QStringList droppedReloads; // ids whose reload arrived after their note was left

    LibraryRig()
    {
        api = std::make_shared<const NotesAPI>([base = http.baseURL()] { return base; },
                                               std::function<QString()>([] { return QStringLiteral("token"); }));
        pool.setMaxThreadCount(4);
    }

    ~LibraryRig()
    {
        latch.open();
        pool.waitForDone();
    }

    QCoro::Task<> reloadContent(QString id)
    {
        const std::shared_ptr<const NotesAPI> a = api;
        QFuture<Result<Transcript, APIError>> t = QtConcurrent::run(&pool, [a, id] { return a->transcript(id); });
        const Result<Transcript, APIError> gotTranscript = co_await t;
        QFuture<Result<NoteDocument, APIError>> d = QtConcurrent::run(&pool, [a, id] { return a->document(id); });
        const Result<NoteDocument, APIError> gotDocument = co_await d;
        if (selection != id) {
            droppedReloads.append(id);
            co_return;
        }
        if (gotTranscript)
            transcript = gotTranscript.value();
        if (gotDocument)
            document = gotDocument.value();
    }

    QCoro::Task<> refreshList()
    {
        const std::shared_ptr<const NotesAPI> a = api;
        QFuture<Result<QList<Recording>, APIError>> call =
            QtConcurrent::run(&pool, [a] { return a->recordings(std::nullopt, std::nullopt); });
        const Result<QList<Recording>, APIError> got = co_await call;
        ++listRefreshes;
        if (got)
            list.setRecordings(got.value());
    }

    // Opens a note and waits until its content is shown.
    bool open(const QString &id)
    {
        selection = id;
        transcript.reset();
        document.reset();
        recording.reset();
        bool done = false;
        [](LibraryRig *rig, QString id, bool *done) -> QCoro::Task<> {
            co_await rig->reloadContent(id);
            *done = true;
        }(this, id, &done);
        return QTest::qWaitFor([&] { return done; }, 5000) && transcript.has_value();
    }

    QString shownSegment(qint64 idx) const
    {
        if (transcript && transcript->segments)
            for (const Segment &s : *transcript->segments)
                if (s.idx == idx)
                    return s.text;
        return {};
    }
};
