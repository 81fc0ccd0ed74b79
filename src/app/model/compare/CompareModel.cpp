/*
 * Compares the open note's transcript with a pasted text on a worker pool and turns the result
 * into table rows that mark the words missing on the other side. setTiroText stores the text and
 * calls runCompare, which starts compute; that runs Compare::run and display under one stop token,
 * then publishes back on the model's thread. m_run decides whether a result may still be
 * published: cancel raises it, and each compute carries the value it started with. Saving takes a
 * separate one-thread pool and works on copies of the state.
 */
#include "model/compare/CompareModel.h"

#include "store/LocalStore.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QVariant CompareRowList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const CompareDisplayRow &row = m_items[index.row()];
    switch (role) {
    case RowIdRole:
        return row.id;
    case TimeRole:
        return row.time;
    case Qt::DisplayRole:
    case OursRole:
        return row.ours;
    case OtherRole:
        return row.other;
    case OursStyledRole:
        // The rich text is built at each read and not stored, so a new highlight colour needs only
        // a change notice for the two styled roles.
        return CompareModel::styled(row.ours, row.oursMissing, m_highlight);
    case OtherStyledRole:
        return CompareModel::styled(row.other, row.otherMissing, m_highlight);
    default:
        return {};
    }
}

QHash<int, QByteArray> CompareRowList::roleNames() const
{
    return {{RowIdRole, "rowId"}, {TimeRole, "time"},           {OursRole, "ours"},
            {OtherRole, "other"}, {OursStyledRole, "oursStyled"}, {OtherStyledRole, "otherStyled"}};
}

void CompareRowList::setRows(const QList<CompareDisplayRow> &rows)
{
    // The key is the row's position in its result, so rows of two results at the same position
    // share a key; the full comparison tells whether their content differs.
    replaceItems(
        rows, [](const CompareDisplayRow &row) { return QString::number(row.id); },
        [](const CompareDisplayRow &a, const CompareDisplayRow &b) { return a == b; });
}

void CompareRowList::setHighlight(const QColor &colour)
{
    if (m_highlight == colour)
        return;
    m_highlight = colour;
    // An empty list has no last row: the range would end at -1.
    if (!m_items.isEmpty())
        rowsChanged(0, m_items.size() - 1, {OursStyledRole, OtherStyledRole});
}

CompareModel::CompareModel(std::shared_ptr<LocalStore> store, Hooks hooks, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_hooks(std::move(hooks))
{
    Q_ASSERT(m_store);
    // The row list starts with an invalid colour of its own, and setHighlight passes on changes
    // only, so the default is handed over here.
    m_rows.setHighlight(m_highlight);
    m_pool.setMaxThreadCount(2);
    m_pool.setObjectName(QStringLiteral("notes.compare"));
    m_storePool.setMaxThreadCount(1);
    m_storePool.setObjectName(QStringLiteral("notes.compare.store"));
}

CompareModel::~CompareModel()
{
    // The stop request comes first, so a running comparison can end early instead of holding up
    // the wait. Saves are not stopped: those already queued are still written.
    m_stop.request_stop();
    m_pool.waitForDone();
    m_storePool.waitForDone();
}

void CompareModel::checkThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "CompareModel", "written off the main thread");
}

double CompareModel::differenceRate() const
{
    // Gives -1 both without a result and for a result that has no rate.
    if (!m_result)
        return -1;
    return m_result->differenceRate().value_or(-1);
}

void CompareModel::setText(const QString &text)
{
    checkThread();
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void CompareModel::setDocSeconds(const QString &seconds)
{
    checkThread();
    if (m_docSeconds == seconds)
        return;
    m_docSeconds = seconds;
    Q_EMIT docSecondsChanged();
}

void CompareModel::setWorking(bool working)
{
    checkThread();
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}

void CompareModel::setHighlight(const QColor &colour)
{
    checkThread();
    if (m_highlight == colour)
        return;
    m_highlight = colour;
    m_rows.setHighlight(colour);
    Q_EMIT highlightChanged();
}

void CompareModel::setTimings(const Timings &timings)
{
    checkThread();
    if (m_timings == timings)
        return;
    m_timings = timings;
    Q_EMIT timingsChanged();
}

void CompareModel::setResult(const std::optional<CompareResult> &result, const QList<CompareDisplayRow> &rows)
{
    checkThread();
    // Rows go in before the signal, so a slot on resultChanged already finds the table belonging
    // to the new result.
    m_rows.setRows(rows);
    if (m_result == result)
        return;
    m_result = result;
    Q_EMIT resultChanged();
}

void CompareModel::pasteTiroText()
{
    checkThread();
    const QString text = QGuiApplication::clipboard()->text();
    // Text of white space alone counts as none; any other text is passed on untrimmed.
    if (text.trimmed().isEmpty()) {
        Q_EMIT noticeRequested(T(QStringLiteral("클립보드에 글이 없습니다. Tiro의 원본 > 스크립트에서 복사한 뒤 다시 눌러 주세요."),
                                 QStringLiteral("There's no text on the clipboard. Copy it from Tiro's Source > "
                                                "Transcript, then try again.")));
        return;
    }
    setTiroText(text);
}

void CompareModel::setTiroText(const QString &text)
{
    checkThread();
    // The text is set first because saveCompare and runCompare read m_text. The old result is
    // cleared so that it does not stand beside a text it was not made from.
    setText(text);
    setResult(std::nullopt, {});
    saveCompare();
    if (!text.trimmed().isEmpty())
        runCompare();
}

std::optional<double> CompareModel::parseSeconds(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Example: a tab, "12.5" and a space give from 1 and to 5, so "12.5" is read. In a text of
    // blanks alone, from reaches the end and the number is empty.
    while (from < to && isSpaceOrTab(text[from]))
        ++from;
    while (to > from && isSpaceOrTab(text[to - 1]))
        --to;
    const QString number = text.mid(from, to - from);
    // Only spaces and tabs are trimmed; the number reader would skip line breaks too.
    if (number.isEmpty() || number.front().isSpace() || number.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void CompareModel::saveCompare()
{
    checkThread();
    // All model state is read here, on the model's thread; the job gets values and touches only
    // the store.
    const std::optional<QString> serverId = m_hooks.selection ? m_hooks.selection() : std::nullopt;
    if (!serverId)
        return;
    // An empty text becomes none, and so do seconds that cannot be read; the update below then
    // clears the stored values.
    const std::optional<QString> text = m_text.isEmpty() ? std::nullopt : std::optional<QString>(m_text);
    const std::optional<double> seconds = parseSeconds(m_docSeconds);
    const std::optional<NoteInfo> note = m_hooks.note ? m_hooks.note() : std::nullopt;
    const QString kind = note ? note->kind : QStringLiteral("lecture");
    const QString startedAt = note && note->startedAt ? *note->startedAt : isoNow();
    const std::shared_ptr<LocalStore> store = m_store;
    // Serial: a later save of the same note never overtakes an earlier one, and the
    // stub is made once.
    (void)QtConcurrent::run(&m_storePool, [store, id = *serverId, text, seconds, kind, startedAt] {
        // The lookup belongs inside the job: a second quick save runs after the first has created
        // the stub, finds it by server id and updates it.
        if (const std::optional<LocalRecording> existing = store->byServerId(id)) {
            store->update(existing->clientId, [&](LocalRecording &record) {
                record.tiroText = text;
                record.tiroDocSeconds = seconds;
            });
            return;
        }
        // A note without a local record gets no stub when there is nothing to keep.
        if (!text && !seconds)
            return;
        // The client id is derived from the server id: "abc" gives "note-abc".
        LocalRecording stub(QStringLiteral("note-") + id, kind, std::nullopt, QStringLiteral("other"), startedAt);
        stub.endedAt = startedAt;
        stub.serverId = id;
        // Already on the server: the upload engine never sends it, and the list
        // refresh never measures a document time for it.
        stub.uploaded = true;
        stub.timings.documentReadyMs = -1;
        stub.tiroText = text;
        stub.tiroDocSeconds = seconds;
        store->create(stub);
    });
}

void CompareModel::cancel()
{
    checkThread();
    // Both steps are needed. The flag ends the work early, but a computation past its last check
    // still delivers a result, and the raised number makes compute drop it.
    m_stop.request_stop();
    ++m_run;
}

void CompareModel::runCompare()
{
    checkThread();
    const std::optional<QList<Segment>> segments = m_hooks.segments ? m_hooks.segments() : std::nullopt;
    if (!segments || segments->isEmpty())
        return;
    setWorking(true);
    cancel();
    // A stop source cannot be reset once stopped, so each run needs a new one. cancel comes before
    // m_run is read: from 4 it goes to 5, the new run carries 5, and the one started with 4 no
    // longer matches.
    m_stop = std::stop_source();
    compute(m_run, *segments, m_text, m_stop.get_token());
}

// Parameters are taken by value because the coroutine outlives the call in runCompare, whose
// segments are a local variable.
QCoro::Task<> CompareModel::compute(quint64 run, QList<Segment> segments, QString text, std::stop_token stop)
{
    const QPointer<CompareModel> self(this);
    QFuture<std::optional<Computed>> job = QtConcurrent::run(&m_pool, [segments, text, stop]() -> std::optional<Computed> {
            std::optional<CompareResult> result = Compare::run(segments, text, stop);
            if (!result)
                return std::nullopt;
            std::optional<QList<CompareDisplayRow>> rows = display(*result, stop);
            if (!rows)
                return std::nullopt;
            return Computed{std::move(*result), std::move(*rows)};
        });
    const std::optional<Computed> computed = co_await job;
    if (!self)
        co_return;
    // Sent before the run check, so cancelled and overtaken runs report their end too. A run
    // overtaken just as it finished reports true although its result is not published.
    Q_EMIT computationEnded(computed.has_value());
    // A newer run, a cancel or another note owns the state now.
    if (run != m_run || !computed)
        co_return;
    // The result is in place before working turns false, so whoever waits for that signal can read
    // it.
    setResult(computed->result, computed->rows);
    setWorking(false);
}

void CompareModel::resetFrom(const std::optional<LocalRecording> &record)
{
    checkThread();
    // Comes first, so the previous note's computation cannot publish into the new note. The
    // setters below only fill in state; going through setTiroText would write the loaded text back
    // and start a comparison.
    cancel();
    setResult(std::nullopt, {});
    setWorking(false);
    setText(record && record->tiroText ? *record->tiroText : QString());
    // Formatted without trailing zeros: 754.0 shows as "754".
    setDocSeconds(record && record->tiroDocSeconds ? QString::asprintf("%g", *record->tiroDocSeconds) : QString());
    setTimings(record ? record->timings : Timings());
}

std::optional<QList<CompareDisplayRow>> CompareModel::display(const CompareResult &result, std::stop_token stop)
{
    const QList<CompareRow> &rows = result.rows;
    const qsizetype n = rows.size();
    QList<CompareDisplayRow> out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (stop.stop_requested())
            return std::nullopt;
        const CompareRow &row = rows[i];
        QStringList nearOurs;
        QStringList nearOther;
        // The window is the row and its direct neighbours, cut at the ends: with 5 rows, row 0
        // looks at 0 to 1, row 2 at 1 to 3 and row 4 at 3 to 4. A word that the other side has one
        // row away is thus not marked as missing.
        for (qsizetype k = std::max<qsizetype>(i - 1, 0); k <= std::min<qsizetype>(i + 1, n - 1); ++k) {
            nearOurs.append(rows[k].ours);
            nearOther.append(rows[k].other);
        }
        CompareDisplayRow display;
        display.id = int(i);
        display.time = row.startMs ? clock(*row.startMs) : QString();
        display.ours = row.ours;
        display.other = row.other;
        display.oursMissing = Compare::missingRanges(row.ours, nearOther.join(u' '));
        display.otherMissing = Compare::missingRanges(row.other, nearOurs.join(u' '));
        out.append(std::move(display));
    }
    return out;
}

QString CompareModel::styled(const QString &text, const QList<TextRange> &ranges, const QColor &colour)
{
    auto escaped = [](const QString &part) {
        // Line breaks are replaced after escaping; the other way round, the break tags would be
        // escaped too.
        return part.toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>"));
    };
    QList<TextRange> sorted = ranges;
    // The loop moves through the text once, and its overlap test against `at` works only in order
    // of start.
    std::sort(sorted.begin(), sorted.end(), [](const TextRange &a, const TextRange &b) { return a.start < b.start; });
    const QString open = QStringLiteral("<span style=\"background-color:%1\">").arg(colour.name());
    QString html;
    qsizetype at = 0;
    for (const TextRange &range : std::as_const(sorted)) {
        // Out of the text, empty, or overlapping one already styled: skipped.
        if (range.start < at || range.length <= 0 || range.start + range.length > text.size())
            continue;
        // Each piece is escaped on its own because ranges count positions in the plain text, and
        // escaping the whole first would shift them. Example: "one two" with a range at 4 of
        // length 3 gives "one " plain and "two" styled, and `at` becomes 7; a further range at 5
        // is skipped.
        html += escaped(text.mid(at, range.start - at));
        html += open + escaped(text.mid(range.start, range.length)) + QStringLiteral("</span>");
        at = range.start + range.length;
    }
    // The rest after the last styled range, or the whole text when no range fitted.
    html += escaped(text.mid(at));
    return html;
}
