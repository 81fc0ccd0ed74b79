#include "views/note/LineCut.h"
#include "support/TestRegistry.h"
#include "text/Graphemes.h"

#include <QFontDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

// The head cut keeps the end of a text in three lines, measured with the
// font it is drawn in.
class LineCutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void head_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << u"one two three four five six seven eight nine ten "_s.repeated(20) + u"last"_s;
        QTest::newRow("hangul without spaces") << u"가나다라마바사"_s.repeated(60) + u"끝"_s;
        QTest::newRow("emoji never split") << u"👍🏽"_s.repeated(200);
    }

    void head()
    {
        QFETCH(QString, text);
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const qreal width = 180;
        QVERIFY(LineCut::lineCount(text, font, width) > 3);
        const QString cut = LineCut::head(text, font, width, 3);
        QVERIFY(cut.startsWith(u"…"_s));
        QVERIFY(text.endsWith(cut.mid(1)));
        QVERIFY(LineCut::lineCount(cut, font, width) <= 3);
        // The cut is the least that fits: one character more does not.
        const QString rest = cut.mid(1);
        const QString oneMore = text.left(text.size() - rest.size());
        const QString longer = u"…"_s + Graphemes::lastOne(oneMore) + rest;
        QVERIFY(LineCut::lineCount(longer, font, width) > 3);
        // The cut starts at a character boundary.
        QVERIFY(Graphemes::boundaries(text).contains(text.size() - rest.size()));
    }

    void fitsOrNothing()
    {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QCOMPARE(LineCut::head(u"short"_s, font, 300, 3), u"short"_s);
        QCOMPARE(LineCut::head(u"short"_s, font, 0, 3), QString());
        QCOMPARE(LineCut::head(u"short"_s, font, 300, 0), QString());
    }
};

OSTREL_TEST(LineCutTest)
#include "LineCutTest.moc"
