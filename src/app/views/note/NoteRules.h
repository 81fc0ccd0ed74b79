#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The note views' rules for QML, over plain values: the player bar's fraction
// and seek, the memo autosave guard and counter, the ask send rules and the
// head cut of a text to a number of lines. Absent numbers come in as -1,
// absent ids as "". Texts follow the current UI language.
class NoteRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static double playerLength(double durationMs, double playerDurationMs);
    Q_INVOKABLE static double playerFraction(double positionMs, double length, double drag);
    Q_INVOKABLE static double seekTarget(double drag, double length);
    Q_INVOKABLE static QString playerTime(double positionMs, double durationMs);

    Q_INVOKABLE static bool memoShouldSave(const QString &loadedFor, const QString &selection, const QString &memo,
                                           const QString &savedMemo);
    Q_INVOKABLE static QString memoTooLong(const QString &memo);
    Q_INVOKABLE static bool contextSavable(const QString &context, const QString &saved);
    Q_INVOKABLE static QString contextCounter(const QString &context);

    Q_INVOKABLE static bool askCanSend(const QString &question, bool asking);
    Q_INVOKABLE static QString askAfterSend(const QString &question, bool asking);
    Q_INVOKABLE static QStringList askSuggestions();

    // The comparison summary (absent distance: -1).
    Q_INVOKABLE static QString compareDifference(int distance, int oursChars, int otherChars, bool truncated);
    Q_INVOKABLE static QString compareTruncated(bool truncated);
    Q_INVOKABLE static QString compareUnaligned(bool aligned);
    Q_INVOKABLE static QString compareOnlyOurs(const QStringList &words);
    Q_INVOKABLE static QString compareOnlyOther(const QStringList &words);
    Q_INVOKABLE static QString compareChars(bool hasResult, int count);
    Q_INVOKABLE static QString seconds(double ms); // "—" for -1

    // An entry of the note's folder menu: `name` ("" for "No folder"), marked
    // "✓ " when it is the note's folder (`noteFolder`, "" for none).
    Q_INVOKABLE static QString folderEntry(const QString &name, const QString &noteFolder);
    // The undo button's help: the keys of the menu's "Undo last edit".
    Q_INVOKABLE static QString undoHelp();

    Q_INVOKABLE static QString headCut(const QString &text, const QFont &font, double width, int lines);
    Q_INVOKABLE static QString clockText(double ms);
    // An item's text as styled text: the label in bold with ": ", then the body
    // in `colour`; both escaped, so server text is never read as markup.
    Q_INVOKABLE static QString styledItem(const QString &label, const QString &main, const QColor &colour);
};
