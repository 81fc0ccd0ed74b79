#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The enabling rules and computed texts of the general sheets (context, item,
// segment, speaker, replace, regenerate, new folder, vocabulary). Lengths count
// user-perceived characters. Texts follow the current UI language.
class SheetRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Limits the sheets' help texts name, kept where they are enforced.
    Q_PROPERTY(int maxTerms READ maxTerms CONSTANT)
    Q_PROPERTY(int maxQuestions READ maxQuestions CONSTANT)

public:
    using QObject::QObject;

    // Names and terms a vocabulary keeps.
    static int maxTerms();
    // Prepared questions a template section keeps.
    static int maxQuestions();

    // Context: the counter "N/2000자" / "N/2000", over the limit when longer.
    Q_INVOKABLE static int length(const QString &text);
    Q_INVOKABLE static QString contextCounter(const QString &text);
    Q_INVOKABLE static bool contextOver(const QString &text);
    // The context sheet works on the running recording only while no note is open.
    Q_INVOKABLE static bool contextOnSession(bool recording, const QString &selection);

    // Item editor. Save waits for a valid due date only where the due field is
    // shown (to-dos): a hidden due date never blocks it.
    Q_INVOKABLE static bool itemSaveEnabled(const QString &sectionType, const QString &due);
    Q_INVOKABLE static bool itemShowsCells(const QString &sectionType, int cellCount);
    Q_INVOKABLE static QString cellLabel(const QStringList &columns, int index);
    // Whether Save has anything to send: a text that, trimmed, is new and not
    // empty; for to-dos an owner or due date other than the item's; for table
    // rows other cells. An unchanged Save only closes the sheet.
    Q_INVOKABLE static bool itemChanged(const QVariantMap &item, const QString &sectionType, const QString &text,
                                        const QString &owner, const QString &due, const QStringList &cells);

    // Speaker rename and new folder: a name that is not blank (spaces and tabs).
    Q_INVOKABLE static bool nameEnabled(const QString &name);
    Q_INVOKABLE static QString scopeText(const QString &scope, const QString &current);
    // The folder name handed to the model: trimmed first, then cut to 60.
    Q_INVOKABLE static QString folderName(const QString &typed);

    // Find and replace: a search text that differs from the replacement, as typed.
    Q_INVOKABLE static bool replaceEnabled(const QString &find, const QString &replacement);

    // Regeneration: counts are -1 when the preview has none.
    Q_INVOKABLE static QString regenerateTitle(const QString &displayName);
    Q_INVOKABLE static QString regenerateExplanation(bool isCurrent);
    // Empty when no edited item is kept or dropped.
    Q_INVOKABLE static QString editedItemsLine(int kept, int dropped);
    Q_INVOKABLE static bool editedItemsCaution(int dropped) { return dropped >= 1; }

    // A time in a recording as the sheets show it ("03:07", "1:02:03").
    Q_INVOKABLE static QString clock(double ms);

    // Vocabulary: the shown text, and the list saved from the edited text.
    Q_INVOKABLE static QString vocabularyText(const QStringList &vocabulary);
    Q_INVOKABLE static QStringList vocabularyList(const QString &text);
};
