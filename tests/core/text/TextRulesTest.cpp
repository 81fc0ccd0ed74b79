/*
 * Checks how text is cut into user-perceived characters and which white space is trimmed from its
 * ends. Each table row runs through all the related functions at once, so boundaries, count and
 * pieces must agree with each other, as must the two trims and the blank test.
 */
#include "support/TestRegistry.h"
#include "text/Graphemes.h"
#include "text/TextTrim.h"

#include <QTest>

// The shared character and white-space rules: sign-in, records, documents and live
// text all count and trim through these.
class TextRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Positions are in UTF-16 units and include both the start and the end of the text, so empty
    // text still has the one boundary 0.
    void boundaries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("expected");
        QTest::newRow("empty") << QString() << QList<qsizetype>{0};
        QTest::newRow("ascii") << u"abc"_qs << QList<qsizetype>{0, 1, 2, 3};
        QTest::newRow("hangul syllables") << u"한국"_qs << QList<qsizetype>{0, 1, 2};
        QTest::newRow("combining mark") << u"e\u0301x"_qs << QList<qsizetype>{0, 2, 3};
        QTest::newRow("cr lf is one") << u"a\r\nb"_qs << QList<qsizetype>{0, 1, 3, 4};
        // Each of the two code points takes a surrogate pair, so the thumb with its skin tone
        // spans units 0 to 4 and the exclamation mark ends at 5.
        QTest::newRow("emoji with modifier") << u"\U0001F44D\U0001F3FD!"_qs << QList<qsizetype>{0, 4, 5};
        QTest::newRow("conjoining jamo") << u"\u1100\u1161\u11A8a"_qs << QList<qsizetype>{0, 3, 4};
    }

    void boundaries()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, expected);
        QCOMPARE(Graphemes::boundaries(text), expected);
        // n characters have n + 1 boundaries: "abc" has 4 and counts 3.
        QCOMPARE(Graphemes::count(text), expected.size() - 1);
        const QStringList pieces = Graphemes::split(text);
        QCOMPARE(pieces.size(), expected.size() - 1);
        // Joining the pieces must give the text back, so splitting drops and normalises nothing.
        QCOMPARE(pieces.join(QString()), text);
    }

    void trims_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spacesTabs");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << QString() << QString() << QString() << true;
        QTest::newRow("inner space kept") << u" a b\t"_qs << u"a b"_qs << u"a b"_qs << false;
        QTest::newRow("no-break and ideographic space") << u"\u00A0a\u3000"_qs << u"a"_qs << u"a"_qs << false;
        QTest::newRow("line breaks only edit-trimmed") << u"\na\r\n"_qs << u"\na\r\n"_qs << u"a"_qs << false;
        QTest::newRow("line separator") << u"\u2028a\u0085"_qs << u"\u2028a\u0085"_qs << u"a"_qs << false;
        // Blankness follows the space-and-tab trim, not the edit trim: a line break is left here,
        // so the text isn't blank although trimEditText() empties it.
        QTest::newRow("only line breaks not blank") << u" \n "_qs << u"\n"_qs << QString() << false;
        QTest::newRow("only spaces and tabs") << u"\t\u2003 "_qs << QString() << QString() << true;
        QTest::newRow("zero width space is no space") << u"\u200Ba"_qs << u"\u200Ba"_qs << u"\u200Ba"_qs << false;
    }

    void trims()
    {
        QFETCH(QString, text);
        QFETCH(QString, spacesTabs);
        QFETCH(QString, edit);
        QFETCH(bool, blank);
        QCOMPARE(trimSpacesTabs(text), spacesTabs);
        QCOMPARE(trimEditText(text), edit);
        QCOMPARE(isBlankText(text), blank);
    }
};

OSTREL_TEST(TextRulesTest)
#include "TextRulesTest.moc"
