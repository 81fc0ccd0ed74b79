/*
 * Checks the small rules that decide what the sheets enable, display and send, by calling
 * SheetRules and Shortcuts with plain values; no sheet is built. Most tests feed a table of rows
 * through one function, and the row names say which case is meant. Texts depend on the global
 * language, so a test switches it just before the comparisons that need it and cleanup() returns
 * to Korean afterwards. Where one test compares both languages, the order of the switches matters.
 */
#include "views/sheets/SheetRules.h"
#include "views/sheets/Shortcuts.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

// The general sheets' enabling rules and computed texts.
class SheetRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // Only a shown due field can block Save.
    void itemSave_data()
    {
        QTest::addColumn<QString>("sectionType");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("enabled");
        // The due date is optional: an empty one does not block Save.
        QTest::newRow("to-do, empty") << u"action"_qs << QString() << true;
        QTest::newRow("to-do, date") << u"action"_qs << u"2026-12-31"_qs << true;
        // Month and day need two digits, so 2026-1-5 is refused where 2026-01-05 would have the
        // accepted shape.
        QTest::newRow("to-do, one-digit month") << u"action"_qs << u"2026-1-5"_qs << false;
        // The due text is not trimmed before it is judged; a single space after a good date is
        // enough to block Save.
        QTest::newRow("to-do, trailing space") << u"action"_qs << u"2026-12-31 "_qs << false;
        // For section types other than "action" the due text is ignored, so a bad value the user
        // cannot see does not lock the sheet.
        QTest::newRow("hidden bad due, bullets") << u"bullets"_qs << u"next week"_qs << true;
        QTest::newRow("hidden bad due, table") << u"table"_qs << u"soon"_qs << true;
    }
    void itemSave()
    {
        QFETCH(QString, sectionType);
        QFETCH(QString, due);
        QFETCH(bool, enabled);
        QCOMPARE(SheetRules::itemSaveEnabled(sectionType, due), enabled);
    }

    // An unchanged Save sends nothing; spaces around the text are no change.
    void itemChanged_data()
    {
        QTest::addColumn<QString>("sectionType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("changed");
        const QStringList cells{u"a"_qs, u"b"_qs};
        QTest::newRow("to-do as opened") << u"action"_qs << u"Send notes"_qs << u"Kim"_qs << u"2026-12-31"_qs
                                         << QStringList() << false;
        QTest::newRow("text with spaces only") << u"action"_qs << u"  Send notes\n"_qs << u"Kim"_qs
                                               << u"2026-12-31"_qs << QStringList() << false;
        // Clearing the text does not count as a change, so an emptied text by itself sends
        // nothing.
        QTest::newRow("text cleared") << u"bullets"_qs << u"  "_qs << QString() << QString() << QStringList() << false;
        // Clearing the owner does count, unlike clearing the text: an item may lose its owner.
        QTest::newRow("owner cleared") << u"action"_qs << u"Send notes"_qs << QString() << u"2026-12-31"_qs
                                       << QStringList() << true;
        // The owner and due passed here are empty while the item has "Kim" and a date. For bullets
        // both are ignored, so nothing has changed.
        QTest::newRow("owner of a hidden field") << u"bullets"_qs << u"Send notes"_qs << QString() << QString()
                                                 << QStringList() << false;
        QTest::newRow("new text") << u"bullets"_qs << u"Send the notes"_qs << QString() << QString()
                                  << QStringList() << true;
        QTest::newRow("cells as opened") << u"table"_qs << u"Send notes"_qs << QString() << QString() << cells
                                         << false;
        // Only the second cell differs, "b" against "c", with the text left alone; that is enough
        // for a table.
        QTest::newRow("a cell changed") << u"table"_qs << u"Send notes"_qs << QString() << QString()
                                        << QStringList{u"a"_qs, u"c"_qs} << true;
    }
    void itemChanged()
    {
        QFETCH(QString, sectionType);
        QFETCH(QString, text);
        QFETCH(QString, owner);
        QFETCH(QString, due);
        QFETCH(QStringList, cells);
        QFETCH(bool, changed);
        // The item has every field filled whatever the section type. A rule that compared fields
        // the type does not show would therefore report a change and fail the rows that expect
        // none.
        const QVariantMap item{{u"text"_qs, u"Send notes"_qs},
                               {u"owner"_qs, u"Kim"_qs},
                               {u"due"_qs, u"2026-12-31"_qs},
                               {u"cells"_qs, QStringList{u"a"_qs, u"b"_qs}}};
        QCOMPARE(SheetRules::itemChanged(item, sectionType, text, owner, due, cells), changed);
    }

    void cells()
    {
        Lang::setCurrent(UILang::en);
        const QStringList two{u"Topic"_qs, u"Owner"_qs};
        // The index counts from 0 but the fallback label from 1: index 2 lies past the two headers
        // and reads "Column 3".
        QCOMPARE(SheetRules::cellLabel(two, 1), u"Owner"_qs);
        QCOMPARE(SheetRules::cellLabel(two, 2), u"Column 3"_qs);
        QCOMPARE(SheetRules::cellLabel({}, 0), u"Column 1"_qs);
        // Both conditions are needed: the type is "table" and the count is above zero.
        QVERIFY(SheetRules::itemShowsCells(u"table"_qs, 3));
        QVERIFY(!SheetRules::itemShowsCells(u"table"_qs, 0));
        QVERIFY(!SheetRules::itemShowsCells(u"bullets"_qs, 3));
    }

    void context_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("over");
        QTest::newRow("empty") << QString() << u"0/2000"_qs << false;
        // The limit is inclusive; only the 2001st character puts the text over.
        QTest::newRow("exactly 2000") << QString(2000, u'a') << u"2000/2000"_qs << false;
        QTest::newRow("2001") << QString(2001, u'a') << u"2001/2000"_qs << true;
        // A flag and a family emoji are one character each.
        const QString flag = u"\U0001F1F0\U0001F1F7"_qs;
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs;
        // The flag takes 4 UTF-16 units and the family 8, two for each of three people plus two
        // joiners. Counted as units the text would be 1998 + 4 + 8 = 2010 and over the limit;
        // counted as characters it is 1998 + 1 + 1 = 2000 and just fits.
        QTest::newRow("clusters") << QString(1998, u'a') + flag + family << u"2000/2000"_qs << false;
    }
    void context()
    {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(bool, over);
        Lang::setCurrent(UILang::en);
        QCOMPARE(SheetRules::contextCounter(text), counter);
        QCOMPARE(SheetRules::contextOver(text), over);
        Lang::setCurrent(UILang::ko);
        // Korean appends a unit to the same numbers, so one expected counter serves both
        // languages.
        QCOMPARE(SheetRules::contextCounter(text), counter + u"자"_qs);
    }

    void contextTarget()
    {
        // True only when the flag is set and the string is empty; a non-empty string outweighs the
        // flag.
        QVERIFY(SheetRules::contextOnSession(true, QString()));
        QVERIFY(!SheetRules::contextOnSession(true, u"r1"_qs));
        QVERIFY(!SheetRules::contextOnSession(false, QString()));
    }

    void replaceAndNames_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << u"x"_qs << false;
        QTest::newRow("same") << u"kim"_qs << u"kim"_qs << false;
        // Neither text is trimmed before they are compared, so a replacement that only removes a
        // space is possible.
        QTest::newRow("trailing space differs") << u"kim "_qs << u"kim"_qs << true;
        // Only a find text of length zero is refused; a blank one is a legitimate search.
        QTest::newRow("single space allowed") << u" "_qs << u"x"_qs << true;
    }
    void replaceAndNames()
    {
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(bool, enabled);
        QCOMPARE(SheetRules::replaceEnabled(find, replacement), enabled);
    }

    void nameEnabling()
    {
        QVERIFY(!SheetRules::nameEnabled(u"   "_qs));
        // U+3000 is the full-width space of East Asian input. It counts as blank here, just like a
        // tab.
        QVERIFY(!SheetRules::nameEnabled(u"\t\u3000"_qs));
        QVERIFY(SheetRules::nameEnabled(u" Kim "_qs));
        Lang::setCurrent(UILang::en);
        QCOMPARE(SheetRules::scopeText(u"all"_qs, u"Kim"_qs), u"Everything 'Kim' said"_qs);
        Lang::setCurrent(UILang::ko);
        QCOMPARE(SheetRules::scopeText(u"all"_qs, u"Kim"_qs), u"'Kim'의 말 전체"_qs);
    }

    // Trimmed before it is cut: five leading spaces do not use up the 60.
    void folderName()
    {
        // 5 spaces and 65 letters make 70 characters. Trimming leaves 65 and the cut leaves 60;
        // cutting first would keep only 55 letters.
        const QString typed = QString(5, u' ') + QString(65, u'가');
        QCOMPARE(SheetRules::folderName(typed), QString(60, u'가'));
        // Only the outer whitespace goes; the space between the words stays.
        QCOMPARE(SheetRules::folderName(u"  a b \n"_qs), u"a b"_qs);
    }

    void editedItems_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QString>("en");
        QTest::addColumn<bool>("caution");
        // -1 stands for a count that is not known. With both unknown there is no line at all.
        QTest::newRow("no counts") << -1 << -1 << QString() << false;
        // A known zero is still spelled out, but dropping nothing raises no caution.
        QTest::newRow("two kept") << 2 << 0
                                  << u"2 edited items will move to the new document; 0 will be dropped because the new template has no place for them."_qs
                                  << false;
        // Once one count is known the line appears, and the unknown one reads as 0. The caution
        // looks at the dropped count alone.
        QTest::newRow("one dropped") << -1 << 1
                                     << u"0 edited items will move to the new document; 1 will be dropped because the new template has no place for them."_qs
                                     << true;
    }
    void editedItems()
    {
        QFETCH(int, kept);
        QFETCH(int, dropped);
        QFETCH(QString, en);
        QFETCH(bool, caution);
        Lang::setCurrent(UILang::en);
        QCOMPARE(SheetRules::editedItemsLine(kept, dropped), en);
        QCOMPARE(SheetRules::editedItemsCaution(dropped), caution);
    }

    void vocabulary()
    {
        // Each line is trimmed and blank ones vanish, but order and repeats are kept: "Kim" comes
        // back twice.
        QCOMPARE(SheetRules::vocabularyList(u"  Kim \n\n   \n\tRadez\nKim"_qs),
                 (QStringList{u"Kim"_qs, u"Radez"_qs, u"Kim"_qs}));
        QCOMPARE(SheetRules::vocabularyText({u"a"_qs, u"b"_qs}), u"a\nb"_qs);
    }

    // Nineteen rows in a fixed order; the keys are the same in both languages
    // and say Ctrl, Shift and Alt.
    void shortcuts()
    {
        // Fetched before the switch to English, because the texts come in the language current at
        // the call; the last comparison needs the Korean ones.
        const auto ko = Shortcuts::rows();
        Lang::setCurrent(UILang::en);
        const auto en = Shortcuts::rows();
        QCOMPARE(en.size(), 19);
        QSet<QString> keys;
        for (qsizetype i = 0; i < en.size(); ++i) {
            QCOMPARE(ko[i].keys, en[i].keys);
            // These code points are the Mac symbols for Command, Shift and Option. The keys have
            // to be spelled out as words instead.
            QVERIFY(!en[i].keys.contains(QChar(0x2318)) && !en[i].keys.contains(QChar(0x21E7))
                    && !en[i].keys.contains(QChar(0x2325)));
            keys.insert(en[i].keys);
        }
        // As many distinct keys as rows means that no two rows show the same shortcut.
        QCOMPARE(keys.size(), 19);
        // Spot checks by index pin the order: a row inserted or moved above one of these shifts it
        // and fails here. Index 18 is the last row.
        QCOMPARE(en[1].keys, u"Shift+Ctrl+N"_qs);
        QCOMPARE(en[11].keys, u"Alt+A"_qs);
        QCOMPARE(en[15].keys, u"Ctrl+[  Ctrl+]"_qs);
        QCOMPARE(en[18].text, u"This window"_qs);
        QCOMPARE(ko[6].keys, u"Shift+Enter"_qs);
        QCOMPARE(ko[6].text, u"녹음 끝내기"_qs);
    }
};

OSTREL_TEST(SheetRulesTest)
#include "SheetRulesTest.moc"
