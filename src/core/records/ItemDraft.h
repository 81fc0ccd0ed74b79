#pragma once

#include "records/DocumentRecords.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The editable copy of a document item that the item's view keeps while the user
// edits it in place; reduced to a Change that holds only what really changed.
struct ItemDraft
{
    // The change of one item as it is sent. A `fields` entry with an absent value
    // clears that entry on the server; a missing entry leaves it alone.
    struct Change
    {
        std::optional<QString> text;
        QMap<QString, std::optional<QString>> fields; // "label", "owner", "due_date"
        std::optional<QStringList> cells;             // all cells of the row, when any changed

        bool isEmpty() const { return !text && fields.isEmpty() && !cells; }
        bool operator==(const Change &) const = default;
    };

    QString text;
    QString label; // the "label" entry, empty when none
    QString owner; // the "owner" entry of a to-do item
    QString due;   // the "due_date" entry, yyyy-mm-dd
    QStringList cells;

    ItemDraft() = default;
    ItemDraft(QString text, QString label, QString owner, QString due, QStringList cells);
    // The draft of an unedited item; values keep their surrounding spaces.
    explicit ItemDraft(const DocItem &item);

    // True for the empty text (no due date) and for a real calendar date written
    // yyyy-mm-dd in ASCII digits, with nothing around it.
    static bool validDue(const QString &text);

    // What the draft changes of `item`, the item it was made from; none when nothing
    // differs. Owner and due count only for items of type "action"; an invalid due
    // date is left out silently.
    std::optional<Change> change(const DocItem &item) const;

    bool operator==(const ItemDraft &) const = default;
};
