#pragma once

#include "model/app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the recording panel, its bar and the translate menu show of the running
// recording, worked out from the model: texts, enabling and menu entries. The
// views bind these and call back through the invokables. Everything is worked
// out again when the session, the live status, the translation or a setting the
// panel reads changes, and `changed` is emitted only when something shown
// differs (the session is republished with every level report).
//
// The recording's local record (folder, context, marks, gaps) is read from the
// store's memory cache at each refresh; the model announces its changes to it
// (SessionState::recordChanged). Main thread only.
class RecordingView : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString liveStatus READ liveStatus NOTIFY changed)
    // The live text is shown in the panel (else a note says it is not), and
    // the bar offers its jump button on the Source tab.
    Q_PROPERTY(bool liveHere READ liveHere NOTIFY changed)

    Q_PROPERTY(QString kindSymbol READ kindSymbol NOTIFY changed)
    Q_PROPERTY(QString kindChip READ kindChip NOTIFY changed)
    Q_PROPERTY(QString startChip READ startChip NOTIFY changed)
    Q_PROPERTY(QString sourceChip READ sourceChip NOTIFY changed)
    Q_PROPERTY(QString folderChip READ folderChip NOTIFY changed)
    // The entry lists here are a menu's few choices or the panel's one or two
    // warning lines, read whole when shown: they hold no view state a keyed
    // list model would keep.
    Q_PROPERTY(QStringList folderEntries READ folderEntries NOTIFY changed)
    Q_PROPERTY(QString contextChip READ contextChip NOTIFY changed)

    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QString chunksText READ chunksText NOTIFY changed)
    Q_PROPERTY(QString marksText READ marksText NOTIFY changed)
    Q_PROPERTY(QString gapsText READ gapsText NOTIFY changed)

    Q_PROPERTY(int markCount READ markCount NOTIFY changed)
    Q_PROPERTY(QString memoTitle READ memoTitle NOTIFY changed)
    Q_PROPERTY(QString memoTime READ memoTime NOTIFY changed)
    Q_PROPERTY(QString pauseSymbol READ pauseSymbol NOTIFY changed)
    Q_PROPERTY(QString pauseHelp READ pauseHelp NOTIFY changed)
    Q_PROPERTY(QString stopLabel READ stopLabel NOTIFY changed)
    Q_PROPERTY(bool showLost READ showLost NOTIFY changed)
    Q_PROPERTY(QString lostLine READ lostLine NOTIFY changed)
    Q_PROPERTY(QString docLanguageLabel READ docLanguageLabel NOTIFY changed)
    Q_PROPERTY(QStringList docLanguageEntries READ docLanguageEntries NOTIFY changed)

    Q_PROPERTY(bool liveEmpty READ liveEmpty NOTIFY changed)
    Q_PROPERTY(bool summaryWaiting READ summaryWaiting NOTIFY changed)
    Q_PROPERTY(bool summaryCollecting READ summaryCollecting NOTIFY changed)
    Q_PROPERTY(QString openPart READ openPart NOTIFY changed)
    Q_PROPERTY(QString partialPart READ partialPart NOTIFY changed)

    Q_PROPERTY(bool translateActive READ translateActive NOTIFY changed)
    Q_PROPERTY(QString translateLabel READ translateLabel NOTIFY changed)
    Q_PROPERTY(QString translateHelp READ translateHelp NOTIFY changed)
    Q_PROPERTY(QStringList translateEntries READ translateEntries NOTIFY changed)

public:
    struct Shown
    {
        QString title, statusLabel, liveStatus;
        bool liveHere = true;
        QString kindSymbol, kindChip, startChip, sourceChip, folderChip;
        QStringList folderEntries;
        QString contextChip;
        QStringList warnings;
        QString chunksText, marksText, gapsText;
        int markCount = 0;
        QString memoTitle, memoTime, pauseSymbol, pauseHelp, stopLabel;
        bool showLost = false;
        QString lostLine, docLanguageLabel;
        QStringList docLanguageEntries;
        bool liveEmpty = true, summaryWaiting = true, summaryCollecting = false;
        QString openPart, partialPart;
        bool translateActive = false;
        QString translateLabel, translateHelp;
        QStringList translateEntries;

        bool operator==(const Shown &) const = default;
    };

    explicit RecordingView(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

    // The user's folders for the folder menu, in the server's order (the model's
    // folder list; tests may set them).
    void setFolders(const QStringList &folders);

    const Shown &shown() const { return m_shown; }
    QString title() const { return m_shown.title; }
    QString statusLabel() const { return m_shown.statusLabel; }
    QString liveStatus() const { return m_shown.liveStatus; }
    bool liveHere() const { return m_shown.liveHere; }
    QString kindSymbol() const { return m_shown.kindSymbol; }
    QString kindChip() const { return m_shown.kindChip; }
    QString startChip() const { return m_shown.startChip; }
    QString sourceChip() const { return m_shown.sourceChip; }
    QString folderChip() const { return m_shown.folderChip; }
    QStringList folderEntries() const { return m_shown.folderEntries; }
    QString contextChip() const { return m_shown.contextChip; }
    QStringList warnings() const { return m_shown.warnings; }
    QString chunksText() const { return m_shown.chunksText; }
    QString marksText() const { return m_shown.marksText; }
    QString gapsText() const { return m_shown.gapsText; }
    int markCount() const { return m_shown.markCount; }
    QString memoTitle() const { return m_shown.memoTitle; }
    QString memoTime() const { return m_shown.memoTime; }
    QString pauseSymbol() const { return m_shown.pauseSymbol; }
    QString pauseHelp() const { return m_shown.pauseHelp; }
    QString stopLabel() const { return m_shown.stopLabel; }
    bool showLost() const { return m_shown.showLost; }
    QString lostLine() const { return m_shown.lostLine; }
    QString docLanguageLabel() const { return m_shown.docLanguageLabel; }
    QStringList docLanguageEntries() const { return m_shown.docLanguageEntries; }
    bool liveEmpty() const { return m_shown.liveEmpty; }
    bool summaryWaiting() const { return m_shown.summaryWaiting; }
    bool summaryCollecting() const { return m_shown.summaryCollecting; }
    // The text still being heard: the open lines (with a space after them when
    // a partial text follows) and the partial text, drawn secondary.
    QString openPart() const { return m_shown.openPart; }
    QString partialPart() const { return m_shown.partialPart; }
    bool translateActive() const { return m_shown.translateActive; }
    QString translateLabel() const { return m_shown.translateLabel; }
    QString translateHelp() const { return m_shown.translateHelp; }
    QStringList translateEntries() const { return m_shown.translateEntries; }

    // A typed memo trimmed of spaces and tabs; false (nothing saved) when blank.
    Q_INVOKABLE bool submitMemo(const QString &typed);
    Q_INVOKABLE void bookmark();
    // An entry of `translateEntries`: a language, or the last one, "Off".
    Q_INVOKABLE void chooseTranslation(int entry);
    // An entry of `folderEntries`: 0 is "No folder".
    Q_INVOKABLE void chooseFolder(int entry);
    Q_INVOKABLE void chooseDocLanguage(int entry);
    // Works everything out again now (after an edit of the local record).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    QPointer<AppModel> m_model;
    QStringList m_folders;
    Shown m_shown;
};
