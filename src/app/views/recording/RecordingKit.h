#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rules the live-text delegates, the level bar, the Tiro badge and the
// captions view apply, for QML. Texts follow the current UI language: callers
// sit under a root rebuilt on a language change.
class RecordingKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString clock(qint64 ms);
    Q_INVOKABLE static QString contextHelp();
    Q_INVOKABLE static QString gapsHelp();
    Q_INVOKABLE static QString stopHelp();
    Q_INVOKABLE static QString bookmarkHelp();
    Q_INVOKABLE static QString captionsHelp();
    // A memo that can be saved: not blank once spaces and tabs are trimmed.
    Q_INVOKABLE static bool memoSavable(const QString &typed);
    Q_INVOKABLE static QString refineBadge(int refineState, const QString &liveText);
    Q_INVOKABLE static QString refineSymbol(int refineState);
    Q_INVOKABLE static QString refineHelp(const QString &liveText);
    Q_INVOKABLE static QString translationText(int state, const QString &text);
    // The translation's text colour: done reads secondary, the rest tertiary.
    Q_INVOKABLE static bool translationSettled(int state, const QString &text);
    Q_INVOKABLE static QString languageName(const QString &code);
    // The captions' translation as it fits its lines at `width` in `font`: the
    // head is dropped behind "…" so the latest words stay in view (wrapped text
    // cannot be elided at its start by the views).
    Q_INVOKABLE static QString captionTranslationCut(const QString &text, const QFont &font, qreal width);
    // Two data texts as one styled text, the second in `secondColor`; both
    // escaped, so markup in them shows as typed.
    Q_INVOKABLE static QString twoTone(const QString &first, const QString &second, const QColor &secondColor);

    // The level bar's fill for a 0…1 level over `width`; the capture side keeps
    // levels in range, the bar does not limit them.
    Q_INVOKABLE static qreal levelWidth(qreal level, qreal width) { return width * level; }
    // Which level bars the sound popover shows for a source text.
    Q_INVOKABLE static bool showsMic(const QString &source);
    Q_INVOKABLE static bool showsSystem(const QString &source);
    Q_INVOKABLE static QString sourceLabel(const QString &source);

    // Tiro's state ("notRunning", "idle", "capturing"): the name of the dot's
    // Look colour and the text.
    Q_INVOKABLE static QString tiroColor(const QString &state);
    Q_INVOKABLE static QString tiroText(const QString &state);
};
