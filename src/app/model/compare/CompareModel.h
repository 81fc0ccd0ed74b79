#pragma once

#include "model/lists/KeyedListModel.h"

#include "documents/Compare.h"
#include "records/TranscriptRecords.h"
#include "store/LocalRecording.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class LocalStore;

// One row of the comparison table: each side's text with the words the other
// side's nearby rows lack.
struct CompareDisplayRow
{
    int id = 0;
    QString time; // clock text of the row's start; empty without one
    QString ours;
    QString other;
    QList<TextRange> oursMissing;
    QList<TextRange> otherMissing;

    bool operator==(const CompareDisplayRow &) const = default;
};

class CompareRowList : public KeyedListModel<CompareDisplayRow>
{
    Q_OBJECT

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        TimeRole,
        OursRole,       // plain text
        OtherRole,      // plain text
        OursStyledRole, // rich text: escaped, missing words on the highlight colour
        OtherStyledRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<CompareDisplayRow> &rows);
    void setHighlight(const QColor &colour);

protected:
    QString keyOf(const CompareDisplayRow &row) const override { return QString::number(row.id); }

private:
    QColor m_highlight;
};

// The comparison of the open note's transcript with a transcript pasted from the
// outside recorder: keeps the pasted text (and the typed seconds) in the note's
// local record, never on the server, runs the comparison off the main thread and
// publishes the result with display rows.
//
// A new run cancels the one before it: the comparison checks a stop flag and
// gives up, and a result of an earlier run is never published. State is written
// on the main thread only; the local record is written on a serial pool.
class CompareModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString docSeconds READ docSeconds WRITE setDocSeconds NOTIFY docSecondsChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(CompareRowList *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(int oursChars READ oursChars NOTIFY resultChanged)
    Q_PROPERTY(int otherChars READ otherChars NOTIFY resultChanged)
    Q_PROPERTY(int distance READ distance NOTIFY resultChanged)             // -1: none
    Q_PROPERTY(double differenceRate READ differenceRate NOTIFY resultChanged) // -1: none
    Q_PROPERTY(bool truncated READ truncated NOTIFY resultChanged)
    Q_PROPERTY(bool aligned READ aligned NOTIFY resultChanged)
    // Words found on one side only: shown joined into one line, never as rows.
    Q_PROPERTY(QStringList onlyOurs READ onlyOurs NOTIFY resultChanged)
    Q_PROPERTY(QStringList onlyOther READ onlyOther NOTIFY resultChanged)
    Q_PROPERTY(qint64 liveFirstTextMs READ liveFirstTextMs NOTIFY timingsChanged)     // -1: none
    Q_PROPERTY(qint64 transcriptReadyMs READ transcriptReadyMs NOTIFY timingsChanged) // -1: none
    Q_PROPERTY(qint64 documentReadyMs READ documentReadyMs NOTIFY timingsChanged)     // -1: none
    Q_PROPERTY(QColor highlight READ highlight WRITE setHighlight NOTIFY highlightChanged)

public:
    // The open note, as far as the stub record made for a pasted text needs it.
    struct NoteInfo
    {
        QString kind;
        std::optional<QString> startedAt;
    };

    struct Hooks
    {
        // The server id of the open note.
        std::function<std::optional<QString>()> selection;
        // The open note's transcript segments; none while it has no transcript.
        std::function<std::optional<QList<Segment>>()> segments;
        // The open note's kind and start; none while no note is loaded.
        std::function<std::optional<NoteInfo>()> note;
    };

    CompareModel(std::shared_ptr<LocalStore> store, Hooks hooks, QObject *parent = nullptr);
    // Stops a running comparison and waits for the threads.
    ~CompareModel() override;

    QString text() const { return m_text; }
    QString docSeconds() const { return m_docSeconds; }
    bool working() const { return m_working; }
    CompareRowList *rows() { return &m_rows; }
    const std::optional<CompareResult> &result() const { return m_result; }
    bool hasResult() const { return m_result.has_value(); }
    int oursChars() const { return m_result ? m_result->oursChars : 0; }
    int otherChars() const { return m_result ? m_result->otherChars : 0; }
    int distance() const { return m_result && m_result->distance ? *m_result->distance : -1; }
    double differenceRate() const;
    bool truncated() const { return m_result && m_result->truncated; }
    bool aligned() const { return m_result && m_result->aligned; }
    QStringList onlyOurs() const { return m_result ? m_result->onlyOurs : QStringList(); }
    QStringList onlyOther() const { return m_result ? m_result->onlyOther : QStringList(); }
    const Timings &timings() const { return m_timings; }
    qint64 liveFirstTextMs() const { return m_timings.liveFirstTextMs.value_or(-1); }
    qint64 transcriptReadyMs() const { return m_timings.transcriptReadyMs.value_or(-1); }
    qint64 documentReadyMs() const { return m_timings.documentReadyMs.value_or(-1); }
    QColor highlight() const { return m_highlight; }

    void setDocSeconds(const QString &seconds);
    void setHighlight(const QColor &colour);
    void setTimings(const Timings &timings);

    // Pastes the clipboard's plain text; a notice when it holds none.
    Q_INVOKABLE void pasteTiroText();
    // Sets (or, with an empty text, clears) the pasted text, stores it and compares.
    Q_INVOKABLE void setTiroText(const QString &text);
    // Stores the text and the seconds in the open note's local record.
    Q_INVOKABLE void saveCompare();
    // Starts the comparison anew; does nothing while the note has no transcript segments.
    Q_INVOKABLE void runCompare();
    // Stops the running comparison; its result is never published.
    void cancel();
    // A note was opened (or closed): cancels, empties the state and refills the
    // text, seconds and timings from the note's local record.
    void resetFrom(const std::optional<LocalRecording> &record);

    // Display rows of a result; none once `stop` is set.
    static std::optional<QList<CompareDisplayRow>> display(const CompareResult &result, std::stop_token stop = {});
    // The text as rich text with the ranges on `colour`; ranges that do not fit are skipped.
    static QString styled(const QString &text, const QList<TextRange> &ranges, const QColor &colour);
    // Spaces and tabs trimmed, read as a finite number.
    static std::optional<double> parseSeconds(const QString &text);

Q_SIGNALS:
    void textChanged();
    void docSecondsChanged();
    void workingChanged();
    void resultChanged();
    void timingsChanged();
    void highlightChanged();
    void noticeRequested(const QString &text);
    // A comparison's computation ended: `completed` false when it stopped early on a cancel.
    void computationEnded(bool completed);

private:
    struct Computed
    {
        CompareResult result;
        QList<CompareDisplayRow> rows;
    };

    void checkThread() const;
    void setText(const QString &text);
    void setWorking(bool working);
    void setResult(const std::optional<CompareResult> &result, const QList<CompareDisplayRow> &rows);
    QCoro::Task<> compute(quint64 run, QList<Segment> segments, QString text, std::stop_token stop);

    const std::shared_ptr<LocalStore> m_store;
    const Hooks m_hooks;

    QString m_text;
    QString m_docSeconds;
    bool m_working = false;
    std::optional<CompareResult> m_result;
    Timings m_timings;
    QColor m_highlight = QColor(0xFF, 0xE3, 0xA3);
    CompareRowList m_rows;

    quint64 m_run = 0;
    std::stop_source m_stop;

    // Comparisons: the current one, and room for a cancelled one finishing its last step.
    QThreadPool m_pool;
    // Local record writes, one at a time in order.
    QThreadPool m_storePool;
};
