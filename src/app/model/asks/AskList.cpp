/*
 * Puts questions about the open note to the server and keeps each one in the list from the moment
 * it is asked until its answer or failure is filled in. askTask appends a pending entry, stores a
 * fresh run number in m_askingRun and suspends while the call runs on the pool. When it resumes,
 * it writes only if that number still stands. clearForSelection sets the number to 0, which makes
 * a late answer recognisable and frees the list for the next question.
 */
#include "model/asks/AskList.h"

#include "server/NotesAPI.h"
#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>
#include <QVariantMap>
#include <QtConcurrent>

AskList::AskList(std::shared_ptr<const NotesAPI> api, std::function<std::optional<QString>()> selection,
                 QObject *parent)
    : KeyedListModel<AskEntry>(parent), m_api(std::move(api)), m_selection(std::move(selection))
{
    // askTask calls both without a check of its own.
    Q_ASSERT(m_api && m_selection);
    m_pool.setMaxThreadCount(1);
}

AskList::~AskList()
{
    // Blocks until a request still running has returned. A suspended askTask that resumes later
    // finds its QPointer null and leaves.
    m_pool.waitForDone();
}

QVariant AskList::data(const QModelIndex &index, int role) const
{
    const AskEntry *e = at(index.row());
    if (!e || index.parent().isValid())
        return {};
    switch (role) {
    case IdRole:
        return keyOf(*e);
    case Qt::DisplayRole:
    case QuestionRole:
        return e->question;
    case AnswerRole:
        return e->answer.value_or(QString());
    // AnswerRole gives an empty string for a missing answer and for an empty one; this role tells
    // them apart.
    case AnsweredRole:
        return e->answer.has_value();
    case EvidenceRole: {
        QVariantList list;
        for (const Evidence &ev : e->evidence)
            list.append(QVariantMap{{u"segStart"_qs, ev.segStart},
                                    {u"segEnd"_qs, ev.segEnd},
                                    {u"startMs"_qs, ev.startMs},
                                    {u"endMs"_qs, ev.endMs},
                                    {u"quote"_qs, ev.quote.value_or(QString())},
                                    {u"label"_qs, clock(ev.startMs)}});
        return list;
    }
    case FailedRole:
        return e->failed;
    case PendingRole:
        return e->pending();
    default:
        return {};
    }
}

QHash<int, QByteArray> AskList::roleNames() const
{
    return {{IdRole, "askId"},       {QuestionRole, "question"}, {AnswerRole, "answer"}, {AnsweredRole, "answered"},
            {EvidenceRole, "evidence"}, {FailedRole, "failed"},   {PendingRole, "pending"}};
}

void AskList::setAskingRun(quint64 run)
{
    // The signal goes out only when the flag flips, so clearing a list with no question out stays
    // silent.
    const bool was = asking();
    m_askingRun = run;
    if (was != asking())
        Q_EMIT askingChanged();
}

void AskList::clearForSelection()
{
    setAskingRun(0);
    setItems({});
}

void AskList::ask(const QString &text)
{
    askTask(text);
}

QCoro::Task<> AskList::askTask(QString text)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QString trimmed = trimEditText(text);
    const std::optional<QString> id = m_selection();
    // Nothing suspends between this test and setAskingRun below, so a second call cannot slip in
    // between them.
    if (!id || trimmed.isEmpty() || asking())
        co_return;
    AskEntry entry;
    entry.id = QUuid::createUuid();
    entry.question = Graphemes::first(trimmed, maxQuestionChars);
    QList<AskEntry> items = m_items;
    items.append(entry);
    setItems(items);
    // Counts up before use: the first run is 1, and 0 stays free to mean none.
    const quint64 run = ++m_runs;
    setAskingRun(run);

    // The list may be destroyed during the wait. The worker gets copies of the client, id and
    // question and never touches this object.
    const QPointer<AskList> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    QFuture<Result<AskAnswer, APIError>> call =
        QtConcurrent::run(&m_pool, [api, id = *id, question = entry.question] { return api->ask(id, question); });
    const Result<AskAnswer, APIError> answer = co_await call;
    // Example: question 1 is out, the note changes (0), question 2 is asked (2). Answer 1 then
    // sees 2 instead of 1 and leaves, with question 2 still pending.
    if (!self || m_askingRun != run)
        co_return; // another note was opened meanwhile: its list and flag are not this question's
    const int row = rowOf(keyOf(entry));
    if (row >= 0) {
        QList<AskEntry> next = m_items;
        if (answer) {
            next[row].answer = answer->answer;
            next[row].evidence = answer->evidence.value_or(QList<Evidence>());
        } else {
            next[row].failed = true;
        }
        setItems(next);
    }
    // Reset even when the entry was not found, since a number left standing would refuse further
    // questions.
    setAskingRun(0);
}
