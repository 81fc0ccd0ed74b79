/*
 * Makes an editable draft from a document item and reduces the edited draft to the parts that
 * differ. change() builds a fresh draft from the item as its baseline, so both sides come from the
 * same reading of the fields. Edited values are trimmed before they are compared, and the trimmed
 * form is what goes into the Change.
 */
#include "records/ItemDraft.h"

#include "text/TextTrim.h"

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The month must be 1 to 12, since it indexes the table directly. February has 29 days in 2024 and
// 2000, but 28 in 1900 and 2023.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 29;
    return days[month - 1];
}

} // namespace

ItemDraft::ItemDraft(QString text, QString label, QString owner, QString due, QStringList cells)
    : text(std::move(text)), label(std::move(label)), owner(std::move(owner)), due(std::move(due)),
      cells(std::move(cells))
{
}

ItemDraft::ItemDraft(const DocItem &item)
    : text(item.text),
      label(item.field(u"label"_s).value_or(QString())),
      owner(item.field(u"owner"_s).value_or(QString())),
      due(item.field(u"due_date"_s).value_or(QString())),
      cells(item.cells())
{
}

bool ItemDraft::validDue(const QString &text)
{
    if (text.isEmpty())
        return true;
    // The length is checked first, so the fixed positions read here and below all exist.
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return false;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isAsciiDigit(text.at(i)))
            return false;
    }
    const int year = text.first(4).toInt();
    const int month = text.sliced(5, 2).toInt();
    const int day = text.sliced(8, 2).toInt();
    // The month range has to be tested before daysInMonth uses it as an index. "2024-02-29"
    // passes, "2023-02-29" fails because 29 exceeds 28.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::optional<ItemDraft::Change> ItemDraft::change(const DocItem &item) const
{
    const ItemDraft base(item);
    Change result;

    // The text and the label can be changed but never emptied here.
    const QString newText = trimEditText(text);
    if (!newText.isEmpty() && newText != base.text)
        result.text = newText;

    const QString newLabel = trimEditText(label);
    if (!newLabel.isEmpty() && newLabel != base.label)
        result.fields.insert(u"label"_s, newLabel);

    if (item.type == u"action"_s) {
        const QString newOwner = trimEditText(owner);
        // An owner changed from "Kim" to nothing is entered with an absent value, which clears it;
        // an owner that was empty and stays empty makes no entry.
        if (newOwner != base.owner)
            result.fields.insert(u"owner"_s, newOwner.isEmpty() ? std::nullopt : std::optional(newOwner));

        const QString newDue = trimEditText(due);
        // The empty text counts as valid, so a due date can be cleared here as well.
        if (newDue != base.due && validDue(newDue))
            result.fields.insert(u"due_date"_s, newDue.isEmpty() ? std::nullopt : std::optional(newDue));
    }

    QStringList newCells;
    newCells.reserve(cells.size());
    for (const QString &cell : cells)
        newCells.append(trimEditText(cell));
    // Cells go out as a whole row or not at all: the count must match the item's, and an item
    // without cells never gains any.
    if (!base.cells.isEmpty() && newCells.size() == base.cells.size() && newCells != base.cells)
        result.cells = newCells;

    if (result.isEmpty())
        return std::nullopt;
    return result;
}
