#pragma once

#include "audio/gaps/InputGap.h"
#include "records/DocumentRecords.h"
#include "records/LibraryRecords.h"
#include "records/TranscriptRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

// The open note: its server record, transcript, document and marks (each absent
// until loaded), the error of a failed load, the focused stretch of transcript,
// the input gaps its local copy kept, and the tab and source mode the note panel
// shows (these two survive a change of note).
//
// Every write of recording, transcript or document takes a stamp from one
// counter. A loader notes the counter when it starts and applies a part only
// while that part was not written after it (`untouchedSince`), so a load that
// finishes late never replaces what a later load or an edit's reload showed.
// Main thread only; a setter signals only on a change.
class DetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    // The views read the open note through NotePresenter; only the tab and the
    // source mode are published here (the screenshot mode sets them).
    Q_PROPERTY(NoteTab detailTab READ detailTab WRITE setDetailTab NOTIFY detailTabChanged)
    Q_PROPERTY(QString originalMode READ originalMode WRITE setOriginalMode NOTIFY originalModeChanged)

public:
    // The tabs of the note panel; the memo tab is reached by its own button.
    enum NoteTab { DocumentTab, OriginalTab, AskTab, CompareTab, MemoTab };
    Q_ENUM(NoteTab)

    using Range = std::pair<qint64, qint64>; // inclusive, low to high

    explicit DetailState(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<Recording> &recording() const { return m_recording; }
    const std::optional<Transcript> &transcript() const { return m_transcript; }
    const std::optional<NoteDocument> &document() const { return m_document; }
    const QList<Mark> &marks() const { return m_marks; }
    const std::optional<Range> &focus() const { return m_focus; }
    const QList<InputGap> &gaps() const { return m_gaps; }
    // The transcript's segments; none while no transcript is loaded.
    std::optional<QList<Segment>> segments() const;

    bool loaded() const { return m_recording.has_value(); }
    bool hasTranscript() const { return m_transcript.has_value(); }
    bool canUndo() const { return m_transcript && m_transcript->canUndo; }
    bool hasDocument() const { return m_document.has_value(); }
    QString error() const { return m_error; } // empty: none
    int focusStart() const { return m_focus ? int(m_focus->first) : -1; } // -1: no focus
    int focusEnd() const { return m_focus ? int(m_focus->second) : -1; }
    NoteTab detailTab() const { return m_detailTab; }
    // "summary" or "script".
    QString originalMode() const { return m_originalMode; }

    void setRecording(const std::optional<Recording> &recording);
    void setTranscript(const std::optional<Transcript> &transcript);
    void setDocument(const std::optional<NoteDocument> &document);
    void setMarks(const QList<Mark> &marks);
    void setError(const QString &error);
    void setFocus(const std::optional<Range> &focus);
    void setGaps(const QList<InputGap> &gaps);
    void setDetailTab(NoteTab tab);
    void setOriginalMode(const QString &mode);

    // The source tab's script with `range` focused.
    void showInScript(const Range &range);

    // Empties everything that belongs to one note (not the tab and the mode).
    void clear();

    enum class Part { recording, transcript, document };
    // The counter's value now: what a loader keeps as its start.
    quint64 stamp() const { return m_counter; }
    // `part` was not written after `since`.
    bool untouchedSince(Part part, quint64 since) const { return m_stamps[int(part)] <= since; }

    // The range from the smaller to the larger end.
    static Range ordered(qint64 a, qint64 b) { return a <= b ? Range{a, b} : Range{b, a}; }

Q_SIGNALS:
    void recordingChanged();
    void transcriptChanged();
    void documentChanged();
    void marksChanged();
    void errorChanged();
    void focusChanged();
    void gapsChanged();
    void detailTabChanged();
    void originalModeChanged();

private:
    void touch(Part part) { m_stamps[int(part)] = ++m_counter; }

    std::optional<Recording> m_recording;
    std::optional<Transcript> m_transcript;
    std::optional<NoteDocument> m_document;
    QList<Mark> m_marks;
    QString m_error;
    std::optional<Range> m_focus;
    QList<InputGap> m_gaps;
    NoteTab m_detailTab = DocumentTab;
    QString m_originalMode = QStringLiteral("summary");
    quint64 m_counter = 0;
    quint64 m_stamps[3] = {0, 0, 0};
};
