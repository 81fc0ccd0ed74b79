#pragma once

#include "model/library/DetailState.h"

#include "server/NotesAPI.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Loads the open note in stages: the record first, then the transcript (with the
// marks) once the server says it is ready and the document once the note is
// ready, each shown as it arrives. Parts already shown are not asked for again;
// an edit's reload (reloadContent) asks for both.
//
// Every stage carries the id it was started for and is dropped when that note is
// no longer open. A stage is also dropped for a part that was written after the
// load started (an edit's reload, a later load of the same note), so a slow
// answer never replaces newer content. Loads are never cancelled; their requests
// run on `pool`. Main thread only.
class NoteLoader : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<std::optional<QString>()> selection;
        // Note `id`'s transcript or content was shown anew (the comparison reruns).
        std::function<void(const QString &id)> contentShown;
        // A load of note `id` ended with the note still open: the later steps of
        // opening a note (cached topics, names check) run here.
        std::function<void(const QString &id, bool hasDocument)> loaded;
    };

    NoteLoader(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, DetailState *detail, Hooks hooks,
               QObject *parent = nullptr);

    QCoro::Task<> loadDetail(QString id);
    QCoro::Task<> reloadContent(QString id);

    int running() const { return m_running; } // loads and reloads not yet ended

private:
    bool isOpen(const QString &id) const { return m_hooks.selection() == id; }

    std::shared_ptr<const NotesAPI> m_api;
    QThreadPool *m_pool;
    DetailState *m_detail;
    Hooks m_hooks;
    int m_running = 0;
};

// The stretch of transcript a document item or an evidence points at.
namespace DetailFocus {

// The first evidence's range, low to high; none without evidence.
std::optional<DetailState::Range> ofItem(const DocItem &item);
DetailState::Range ofEvidence(const Evidence &evidence);

} // namespace DetailFocus
