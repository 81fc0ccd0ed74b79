/*
 * Checks the editing draft of a document item: how it is filled from an item, and which change it
 * yields when compared with that item again. Items are made by decoding small JSON objects, and a
 * change is turned into one line of text so that each table row can state its result briefly. The
 * rows fix the rules for trimming, for clearing a value and for leaving out edits that cannot be
 * sent. Due dates are also validated on their own against a table of dates and near misses.
 */
#include "records/ItemDraft.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the object through the JSON classes, so the text needs no escaping. Empty fields leave
// the key out, and an item that does not decode ends the run.
DocItem makeItem(const QString &type, const QString &text, const QByteArray &fields)
{
    QJsonObject object{{u"id"_s, u"i"_s}, {u"type"_s, type}, {u"kind"_s, u"k"_s}, {u"text"_s, text}};
    if (!fields.isEmpty())
        object.insert(u"fields"_s, Json::parse(fields).value());
    const Decoded<DocItem> item = Json::fromJson<DocItem>(object);
    if (!item)
        qFatal("fixture item does not read: %s", qPrintable(item.error().path));
    return *item;
}

// "none", or the parts of the change: "text=…; due_date=<clear>; cells=a|b".
QString describe(const std::optional<ItemDraft::Change> &change)
{
    // No change at all is kept apart from a change without parts, which would give an empty
    // string.
    if (!change)
        return u"none"_s;
    QStringList parts;
    if (change->text)
        parts << u"text="_s + *change->text;
    // A field without a value means that the stored one is to be cleared. The parts follow the
    // order of the map, so rows expect due_date, then label, then owner.
    for (auto it = change->fields.constBegin(); it != change->fields.constEnd(); ++it)
        parts << it.key() + u'=' + it.value().value_or(u"<clear>"_s);
    if (change->cells)
        parts << u"cells="_s + change->cells->join(u'|');
    return parts.join(u"; "_s);
}

} // namespace

class ItemDraftTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void draftOfItem_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<ItemDraft>("expected");
        // The arguments are text, label, owner, due date and cells; {} stands for an empty one.
        QTest::newRow("no fields") << QByteArray() << ItemDraft(u"t"_s, {}, {}, {}, {});
        QTest::newRow("blank owner is none") << R"({"owner":"   "})"_ba << ItemDraft(u"t"_s, {}, {}, {}, {});
        // The draft takes stored values with their spaces; trimming happens only when a change is
        // worked out. The number among the cells becomes an empty string and so keeps its place.
        QTest::newRow("values as stored, due_raw left out")
            << R"({"label":"  L ","owner":"Kim","due_date":"2026-03-05","due_raw":"next week","cells":[" a ",1]})"_ba
            << ItemDraft(u"t"_s, u"  L "_s, u"Kim"_s, u"2026-03-05"_s, {u" a "_s, QString()});
        // Words such as "next week" do not fill the date; the draft starts with an empty one.
        QTest::newRow("due only in words") << R"({"due_raw":"next week"})"_ba << ItemDraft(u"t"_s, {}, {}, {}, {});
    }

    void draftOfItem()
    {
        QFETCH(QByteArray, fields);
        QFETCH(ItemDraft, expected);
        QCOMPARE(ItemDraft(makeItem(u"action"_s, u"t"_s, fields)), expected);
    }

    void change_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<ItemDraft>("draft");
        QTest::addColumn<QString>("expected");

        const QByteArray owned = R"({"owner":"Kim","due_date":"2026-03-05","label":"L"})";
        const QByteArray table = R"({"cells":["a","b","c"]})";
        // The typed parameters let a row pass {} for no fields, which could not be streamed into
        // newRow directly.
        auto row = [](const char *name, const QString &type, const QByteArray &fields, const ItemDraft &draft,
                      const QString &expected) { QTest::newRow(name) << type << fields << draft << expected; };

        row("untouched", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"Kim"_s, u"2026-03-05"_s, {}), u"none"_s);
        // The draft text is trimmed before it is compared with the stored "Do it", so added spaces
        // and breaks are no change.
        row("spaces and breaks around text", u"note"_s, {}, ItemDraft(u" \t Do it\r\n"_s, {}, {}, {}, {}), u"none"_s);
        // Text cannot be cleared: an empty or blank one is left out of the change, whereas an
        // emptied owner or due date clears the stored value.
        row("text emptied", u"note"_s, {}, ItemDraft(u""_s, {}, {}, {}, {}), u"none"_s);
        row("text blanked", u"note"_s, {}, ItemDraft(u" \n "_s, {}, {}, {}, {}), u"none"_s);
        // Trimming covers Unicode spaces and separators too, here U+00A0 in front and U+2029
        // behind.
        row("text trimmed of wide spaces", u"note"_s, {}, ItemDraft(u"\u00a0New\u2029"_s, {}, {}, {}, {}), u"text=New"_s);
        row("owner emptied clears", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u""_s, u"2026-03-05"_s, {}),
            u"owner=<clear>"_s);
        row("owner blanked clears", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"  "_s, u"2026-03-05"_s, {}),
            u"owner=<clear>"_s);
        row("owner changed trimmed", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u" Lee "_s, u"2026-03-05"_s, {}),
            u"owner=Lee"_s);
        row("owner set on item without one", u"action"_s, {}, ItemDraft(u"Do it"_s, {}, u"Lee"_s, {}, {}), u"owner=Lee"_s);
        row("due emptied clears", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"Kim"_s, u""_s, {}),
            u"due_date=<clear>"_s);
        row("due changed", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"Kim"_s, u" 2026-03-06\n"_s, {}),
            u"due_date=2026-03-06"_s);
        // A malformed date is left out without blocking the rest: alone it gives no change, while
        // the next row still sends its new text.
        row("due malformed alone", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"Kim"_s, u"2026-1-5"_s, {}), u"none"_s);
        row("due malformed with text", u"action"_s, owned, ItemDraft(u"New"_s, u"L"_s, u"Kim"_s, u"2026-1-5"_s, {}),
            u"text=New"_s);
        row("due not a calendar day", u"action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"Kim"_s, u"2026-02-31"_s, {}),
            u"none"_s);
        // Owner and due date count only for the type action, spelled exactly so. Here a new owner
        // and an emptied date are both ignored.
        row("owner and due ignored off action", u"decision"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u"Lee"_s, u""_s, {}),
            u"none"_s);
        row("type match is exact", u"Action"_s, owned, ItemDraft(u"Do it"_s, u"L"_s, u""_s, u""_s, {}), u"none"_s);
        // A blank label leaves the stored one in place; it is not a way to clear it.
        row("label emptied is kept", u"grouped"_s, owned, ItemDraft(u"Do it"_s, u" "_s, {}, {}, {}), u"none"_s);
        row("label changed", u"grouped"_s, owned, ItemDraft(u"Do it"_s, u" M\n"_s, {}, {}, {}), u"label=M"_s);
        // The trimmed draft is compared with the untrimmed stored value: "Kim" differs from " Kim
        // ", so an untouched draft still yields a change that removes the spaces.
        row("stored spaces count as changed", u"action"_s, R"({"owner":" Kim ","label":"L "})"_ba,
            ItemDraft(u"Do it"_s, u"L "_s, u" Kim "_s, {}, {}), u"label=L; owner=Kim"_s);
        // Cells are sent only when the draft has as many as the item, so that each value keeps its
        // column. Against three stored cells, drafts of two or four give nothing.
        row("cells on item without cells", u"table"_s, {}, ItemDraft(u"Do it"_s, {}, {}, {}, {u"x"_s}), u"none"_s);
        row("one cell fewer", u"table"_s, table, ItemDraft(u"Do it"_s, {}, {}, {}, {u"a"_s, u"x"_s}), u"none"_s);
        row("one cell more", u"table"_s, table, ItemDraft(u"Do it"_s, {}, {}, {}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}),
            u"none"_s);
        row("cells equal after trim", u"table"_s, table, ItemDraft(u"Do it"_s, {}, {}, {}, {u" a"_s, u"b\n"_s, u"c"_s}),
            u"none"_s);
        // Cells are replaced as a whole list: one edit in the middle also sends the unchanged a
        // and c, and each cell is trimmed.
        row("one of three changed sends all", u"table"_s, table,
            ItemDraft(u"Do it"_s, {}, {}, {}, {u"a"_s, u" X "_s, u"c"_s}), u"cells=a|X|c"_s);
        // Unlike the text, a cell may be emptied; the blank one is sent as an empty string between
        // a and c.
        row("cell emptied", u"table"_s, table, ItemDraft(u"Do it"_s, {}, {}, {}, {u"a"_s, u" "_s, u"c"_s}),
            u"cells=a||c"_s);
        row("everything at once", u"action"_s, R"({"owner":"Kim","due_date":"2026-03-05","label":"L","cells":["a"]})"_ba,
            ItemDraft(u"New"_s, u"M"_s, u"Lee"_s, u"2024-02-29"_s, {u"b"_s}),
            u"text=New; due_date=2024-02-29; label=M; owner=Lee; cells=b"_s);
    }

    void change()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, fields);
        QFETCH(ItemDraft, draft);
        QFETCH(QString, expected);
        // The stored text is "Do it" for each row, which is why drafts that leave the text alone
        // repeat it.
        const std::optional<ItemDraft::Change> result = draft.change(makeItem(type, u"Do it"_s, fields));
        QCOMPARE(describe(result), expected);
        // A result has to carry at least one part; when there is nothing to send, the optional
        // itself is empty.
        if (result)
            QVERIFY(!result->isEmpty());
    }

    void draftOfItemGivesNoChange()
    {
        // The stored values have no outer spaces, so trimming alters none of them. The empty
        // second cell checks that it compares equal to itself.
        const DocItem item = makeItem(u"action"_s, u"Do it"_s,
                                      R"({"owner":"Kim","due_date":"2026-03-05","label":"L","cells":["a",""]})");
        QVERIFY(!ItemDraft(item).change(item));
    }

    void changeEmptiness()
    {
        ItemDraft::Change change;
        QVERIFY(change.isEmpty());
        // An entry without a value is an instruction to clear the owner, so the change no longer
        // counts as empty.
        change.fields.insert(u"owner"_s, std::nullopt);
        QVERIFY(!change.isEmpty());
        QVERIFY(change != ItemDraft::Change{});
    }

    void validDue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Empty means that no date is set, which is allowed.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("plain") << u"2026-12-31"_s << true;
        QTest::newRow("leap day") << u"2024-02-29"_s << true;
        // 2000 is divisible by 400 and has a leap day; 1900 is divisible by 100 but not by 400 and
        // has none.
        QTest::newRow("leap day of 2000") << u"2000-02-29"_s << true;
        QTest::newRow("no leap day in 1900") << u"1900-02-29"_s << false;
        QTest::newRow("no leap day in 2026") << u"2026-02-29"_s << false;
        QTest::newRow("31 February") << u"2026-02-31"_s << false;
        QTest::newRow("31 April") << u"2026-04-31"_s << false;
        QTest::newRow("month 13") << u"2026-13-45"_s << false;
        QTest::newRow("month 0") << u"2026-00-10"_s << false;
        QTest::newRow("day 0") << u"2026-01-00"_s << false;
        // Month and day need two digits each, so a date that a lenient parser would take is
        // refused.
        QTest::newRow("short parts") << u"2026-1-5"_s << false;
        QTest::newRow("slashes") << u"2026/12/31"_s << false;
        // The check itself does not trim. A draft date with spaces around it still passes in
        // change(), as the row with " 2026-03-06\n" shows, because it is trimmed there.
        QTest::newRow("space after") << u"2026-12-31 "_s << false;
        QTest::newRow("space before") << u" 2026-12-31"_s << false;
        QTest::newRow("line feed after") << u"2026-12-31\n"_s << false;
        QTest::newRow("time after") << u"2026-12-31T10:00"_s << false;
        // Only ASCII digits count. QChar::isDigit also accepts these and the full-width ones, so
        // it would not be enough as a test.
        QTest::newRow("arabic-indic digits") << u"٢٠٢٦-١٢-٣١"_s << false;
        QTest::newRow("full-width digits") << u"２０２６-１２-３１"_s << false;
        // Ten characters with the dashes in place, but +026 would convert to the number 26, so
        // each position has to be checked for a digit.
        QTest::newRow("sign in year") << u"+026-12-31"_s << false;
    }

    void validDue()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ItemDraft::validDue(text), valid);
    }
};

OSTREL_TEST(ItemDraftTest)
#include "ItemDraftTest.moc"
