#pragma once

#include "records/NameRecords.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The names sheet's rows and actions, and the names badge. `edits` holds the
// corrections typed in the sheet and `vocab` its "Add to Vocabulary" choices,
// both by heard text; they live as long as the sheet. Texts follow the current
// UI language.
namespace NamesRules {

struct Pick
{
    QString heard;
    QString replacement;
    bool vocabulary = true;

    bool operator==(const Pick &) const = default;
};

using Edits = QMap<QString, QString>;
using Choices = QMap<QString, bool>;

// The suggestions listed: pending ones, and the handled ones too with showDone.
QList<NameSuggestion> rows(const std::optional<NameCheck> &check, bool showDone);
// The typed correction, else the suggestion, trimmed of spaces and tabs.
QString replacement(const NameSuggestion &s, const Edits &edits);
// The row's choice, else on unless the suggestion is a term.
bool vocabulary(const NameSuggestion &s, const Choices &vocab);
Pick pick(const NameSuggestion &s, const Edits &edits, const Choices &vocab);
// Pending, high-confidence suggestions with a suggestion and a correction.
QList<NameSuggestion> sure(const std::optional<NameCheck> &check, const Edits &edits);
QList<Pick> batch(const std::optional<NameCheck> &check, const Edits &edits, const Choices &vocab);
// One row's Change: a correction that differs from the heard text, no edit running.
bool changeEnabled(const NameSuggestion &s, const Edits &edits, bool working);

} // namespace NamesRules

// The names sheet's and badge's texts, for QML.
class NamesTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    enum Badge { BadgeChecking, BadgeCheck, BadgeOpen, BadgePending };
    Q_ENUM(Badge)

    // While a check runs: the spinner; no check: "Check names" runs one; a
    // check with nothing pending: "Check names again" opens the sheet; else
    // "Check names (N)" in the caution tone opens it.
    Q_INVOKABLE static int badge(bool checking, bool hasCheck, int pending);
    Q_INVOKABLE static QString badgeText(int badge, int pending);
    Q_INVOKABLE static QString badgeHelp(int badge);
    Q_INVOKABLE static QString places(int count);
    // The chip of a suggestion's kind ("person", "place", …; anything else is a term).
    Q_INVOKABLE static QString kindLabel(const QString &kind);
    Q_INVOKABLE static QString batchLabel(int sure);
    // Blank while a check runs, so an empty list does not claim there is nothing.
    Q_INVOKABLE static QString emptyText(bool checking);
    Q_INVOKABLE static QString placeholder(const QString &suggestion);
};
