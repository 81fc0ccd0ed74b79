#pragma once

#include "model/lists/KeyedListModel.h"
#include "records/LibraryRecords.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class NotesAPI;
class QThreadPool;

// The to-do list gathered by the server from every document, for one status
// filter ("open", "done" or "all"), in the server's order, keyed by id.
//
// Ticks run one after another: each one starts when the one before has been
// answered and takes the entry's status as the ticks before it left it, so a
// quick second tick of the same entry turns it back instead of repeating the
// first. The list is reloaded once the ticks are through. A list answer for an
// older filter, or older than a later load, is dropped.
//
// Main thread only; the server calls run on the given pool.
class TodoModel : public KeyedListModel<Todo>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RecordingIdRole,
        RecordingTitleRole, // empty when absent
        StartedAtRole,      // ISO text; empty when absent
        TextRole,
        OwnerRole,          // empty when absent
        OwnerNeedsReviewRole,
        DueRole,            // the due date, else the due text as said; empty when neither
        DoneRole,
        StatusRole,         // "open", "done" or "dropped"
        // What a row shows (see texts/TodoTexts.h); the texts in the UI language
        // (see retranslate()).
        StatusSymbolRole,
        StatusAccentRole,
        CanToggleRole,
        StruckRole,
        OwnerTextRole,
        DueTextRole,
        ReviewTextRole,
        RecordingButtonRole,
    };
    Q_ENUM(Role)

    struct Hooks
    {
        // Shows a one-line notice.
        std::function<void(const QString &)> notice;
    };

    // `pool`: its own when null.
    TodoModel(std::shared_ptr<const NotesAPI> api, Hooks hooks, QThreadPool *pool = nullptr,
              QObject *parent = nullptr);
    ~TodoModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Todo> &todos() const { return items(); }
    QString status() const { return m_status; }
    // Changing the filter reloads the list.
    void setStatus(const QString &status);

    // Loads the list for the filter; a failure becomes the notice and the list stays.
    QCoro::Task<> load();
    Q_INVOKABLE void reload();
    // Flips the entry between open and done ("open" when done, "done" otherwise).
    Q_INVOKABLE void toggle(const QString &id);
    // Empties the list (after a sign-out); answers still out are dropped.
    void clear();
    // The UI language changed: the rows' texts are announced again.
    void retranslate();
    // True while ticks are queued or out.
    bool ticking() const { return m_ticking || !m_ticks.empty(); }

Q_SIGNALS:
    void statusChanged();
    // After every load that answered, also when nothing changed.
    void loaded();

protected:
    QString keyOf(const Todo &todo) const override { return todo.id; }

private:
    QCoro::Task<> runTicks();

    std::shared_ptr<const NotesAPI> m_api;
    Hooks m_hooks;
    QThreadPool *m_pool = nullptr;
    std::unique_ptr<QThreadPool> m_ownPool;

    QString m_status = QStringLiteral("open");
    quint64 m_loads = 0; // the newest load; older answers are dropped

    std::deque<QString> m_ticks;       // ids, in the order ticked
    QMap<QString, QString> m_expected; // status an entry has after the ticks sent so far
    bool m_ticking = false;
};
