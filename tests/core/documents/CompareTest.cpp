/*
 * Checks the transcript comparison by its results: edit distance, substring lookup, normalizing,
 * parsing of pasted text, row alignment, word lists and highlight ranges. Edit distance and
 * substring lookup are held against plain counterparts on random input, while the rest uses
 * hand-worked cases. Where there is a table, a _data method fills columns by name and the method
 * of the same name fetches them, so names and types must match on both sides. Random generators
 * have fixed seeds, which makes a failure repeat.
 */
#include "documents/Compare.h"
#include "documents/SubstringIndex.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <thread>

Q_DECLARE_METATYPE(QList<TimedText>)
Q_DECLARE_METATYPE(QList<OtherParagraph>)
Q_DECLARE_METATYPE(QList<TextRange>)

namespace {

// Plain full-matrix Levenshtein, the reference for the bit-parallel one.
int referenceDistance(const std::u32string &a, const std::u32string &b)
{
    // Two rows are enough, since a cell reads only the row above and the cell to its left. Row
    // zero is the cost of building each prefix of b from nothing: 0, 1, 2 and so on.
    std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        prev[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // The finished row becomes prev, so the answer is read from prev after the loop. With an
        // empty a the loop never runs and row zero already holds the length of b.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::u32string randomText(QRandomGenerator &rng, int length, const std::u32string &alphabet)
{
    std::u32string s;
    for (int i = 0; i < length; ++i)
        s.push_back(alphabet[rng.bounded(int(alphabet.size()))]);
    return s;
}

// Joins surrogate pairs, so that an emoji is one element and costs one edit.
std::u32string u32(const QString &s)
{
    const QList<uint> ucs = s.toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

QList<TimedText> segs(std::initializer_list<std::pair<qint64, const char16_t *>> list)
{
    QList<TimedText> out;
    for (const auto &[ms, text] : list)
        out.append({ms, QString::fromUtf16(text)});
    return out;
}

} // namespace

class CompareTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editDistanceKnown_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("both empty") << u""_qs << u""_qs << 0;
        QTest::newRow("one empty") << u""_qs << u"abc"_qs << 3;
        QTest::newRow("kitten") << u"kitten"_qs << u"sitting"_qs << 3;
        QTest::newRow("hangul") << u"안녕하세요"_qs << u"안녕하십니까"_qs << 3;
        QTest::newRow("astral scalars count once") << u"a😀b"_qs << u"a😁b"_qs << 1;
        QTest::newRow("equal") << u"같은문장"_qs << u"같은문장"_qs << 0;
    }

    void editDistanceKnown()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(Compare::editDistance(u32(a), u32(b)), expected);
        QCOMPARE(Compare::editDistance(u32(b), u32(a)), expected);
    }

    // Lengths around the 64-row blocks, small and large alphabets.
    void editDistanceMatchesReference()
    {
        QRandomGenerator rng(20240611);
        const std::u32string small = U"ab";
        const std::u32string wide = U"가나다라마바사아자차카타파하abcdefghij0123456789😀";
        // A length of 64 fills one block exactly, and 65 leaves a single row in the second.
        const int lengths[] = {1, 2, 63, 64, 65, 127, 128, 129, 200};
        for (int la : lengths) {
            for (int lb : lengths) {
                for (const std::u32string *alphabet : {&small, &wide}) {
                    const std::u32string a = randomText(rng, la, *alphabet);
                    // The related b starts as a shared prefix: with la 65 and lb 63 it is the
                    // first 63 characters of a, with la 63 and lb 65 all of a plus two random
                    // ones.
                    std::u32string b = a.substr(0, size_t(std::min(la, lb)));
                    // Half the pairs share most of their text so that the
                    // distance is small; the rest are unrelated.
                    b = (rng.bounded(2) == 0) ? b + randomText(rng, std::max(0, lb - la), *alphabet) : randomText(rng, lb, *alphabet);
                    // Up to four overwrites, which may hit the same place or draw the same
                    // character again. The distance is therefore unknown here and has to come from
                    // the reference.
                    for (int edits = rng.bounded(5); edits > 0 && !b.empty(); --edits)
                        b[size_t(rng.bounded(int(b.size())))] = (*alphabet)[rng.bounded(int(alphabet->size()))];
                    QCOMPARE(Compare::editDistance(a, b), referenceDistance(a, b));
                }
            }
        }
    }

    void editDistanceStops()
    {
        std::stop_source already;
        already.request_stop();
        QCOMPARE(Compare::editDistance(U"abc", U"abd", already.get_token()), std::nullopt);

        // Far more work than the stop delay allows: the cancelled call must
        // give up instead of finishing.
        QRandomGenerator rng(7);
        // At 400000 by 400000 the matrix has 160 billion cells, which is 2.5 billion steps even at
        // 64 rows a step.
        const std::u32string a = randomText(rng, 400000, U"abcdefgh");
        const std::u32string b = randomText(rng, 400000, U"abcdefgh");
        std::stop_source source;
        // Starts as a value, so that nullopt at the end can only have been written by the worker.
        std::optional<int> result = 0;
        std::thread worker([&] { result = Compare::editDistance(a, b, source.get_token()); });
        QTest::qWait(20);
        source.request_stop();
        // The join must come before the read of result, which the worker writes without a lock.
        worker.join();
        QCOMPARE(result, std::nullopt);
    }

    void substringIndexMatchesSearch()
    {
        QRandomGenerator rng(99);
        for (int round = 0; round < 30; ++round) {
            const std::u32string text = randomText(rng, rng.bounded(1, 300), U"abc가");
            const SubstringIndex index(text);
            for (int q = 0; q < 40; ++q) {
                const std::u32string piece = randomText(rng, rng.bounded(1, 6), U"abc가");
                QCOMPARE(index.contains(piece), text.find(piece) != std::u32string::npos);
            }
        }
        QVERIFY(!SubstringIndex(U"").contains(U"a"));
    }

    void normalizeKeepsLettersMarksNumbers()
    {
        QCOMPARE(Compare::normalize(u"Hello, World! 2024년 — 회의."_qs), std::u32string(U"helloworld2024년회의"));
        // A combining mark stays, an emoji and spaces go, an astral letter stays.
        QCOMPARE(Compare::normalize(u"e\u0301 😀 𝐀"_qs), std::u32string(U"e\u0301𝐀"));
    }

    void parseOther_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<OtherParagraph>>("expected");
        using P = QList<OtherParagraph>;
        QTest::newRow("bracketed") << u"[00:12] 안녕"_qs << P{{12000, u"안녕"_qs}};
        QTest::newRow("hours") << u"1:02:03 시작"_qs << P{{3723000, u"시작"_qs}};
        QTest::newRow("unicode spaces trimmed")
            << u"\u3000[00:12] 안녕\u00A0\n\u00A0이어서\u3000"_qs << P{{12000, u"안녕 이어서"_qs}};
        QTest::newRow("bare stamp dropped") << u"(05:07)"_qs << P{};
        // A stamp without text waits for the next line: 5 * 60 + 7 = 307 seconds. With nothing
        // after it, as in the row above, no paragraph comes out.
        QTest::newRow("bare stamp with continuation") << u"(05:07)\n  이어서\t"_qs << P{{307000, u"이어서"_qs}};
        // 75 cannot be seconds, so the line is not taken as stamped and joins the open paragraph,
        // digits included.
        QTest::newRow("seconds above 59 continue")
            << u"00:10 a\n00:75 b"_qs << P{{10000, u"a 00:75 b"_qs}};
        // 30 s lies before the open paragraph's 60 s, so the stamp stays as text. CR LF and U+2028
        // both end a line, and lines join with one space.
        QTest::newRow("earlier stamp continues")
            << u"01:00 a\r\n00:30 b\u2028c"_qs << P{{60000, u"a 00:30 b c"_qs}};
        QTest::newRow("minutes unbounded") << u"75:00 x"_qs << P{{4500000, u"x"_qs}};
        // Text before the first stamp has no time. An equal stamp, unlike an earlier one, opens a
        // new paragraph.
        QTest::newRow("untimed lead then timed")
            << u"머리말\n\n00:01 하나\n00:01 둘"_qs << P{{std::nullopt, u"머리말"_qs}, {1000, u"하나"_qs}, {1000, u"둘"_qs}};
        QTest::newRow("empty") << u" \n\t\n"_qs << P{};
    }

    void parseOther()
    {
        QFETCH(QString, text);
        QFETCH(QList<OtherParagraph>, expected);
        QCOMPARE(Compare::parseOther(text), expected);
    }

    // Transcript pairs with known differences.
    void run_data()
    {
        QTest::addColumn<QList<TimedText>>("ours");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("oursChars");
        QTest::addColumn<int>("otherChars");
        QTest::addColumn<int>("distance"); // -1: none
        QTest::addColumn<QStringList>("onlyOurs");
        QTest::addColumn<QStringList>("onlyOther");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<int>("rows");

        // Counts are taken after normalizing: 2 + 3 + 2 + 2 = 9. Each word occurs once, so the
        // list is in text order, and an empty other side gives no distance instead of 9.
        QTest::newRow("empty pasted text")
            << segs({{0, u"오늘 회의는 예산 회의"}}) << u""_qs << 9 << 0 << -1
            << QStringList{u"예산"_qs, u"오늘"_qs, u"회의"_qs, u"회의는"_qs} << QStringList{} << false << 1;
        QTest::newRow("one word changed, timed")
            << segs({{0, u"오늘 회의를 시작합니다."}, {61000, u"예산은 삼억 원입니다."}})
            << u"[00:00] 오늘 회의를 시작합니다.\n[01:00] 예산은 사억 원입니다."_qs << 19 << 19 << 1
            << QStringList{u"삼억"_qs} << QStringList{u"사억"_qs} << true << 2;
        QTest::newRow("case and punctuation ignored")
            << segs({{0, u"The Budget, 2024!"}}) << u"the budget 2024"_qs << 13 << 13 << 0
            << QStringList{} << QStringList{} << false << 1;
        // api is found inside rapid, 1999 is a number and x a single letter, so nothing of ours is
        // listed. Distance 6: add r, keep api, turn 1 into d, drop 999x.
        QTest::newRow("number never listed, word inside longer word present")
            << segs({{0, u"api 1999 x"}}) << u"rapid"_qs << 8 << 5 << 6
            << QStringList{} << QStringList{u"rapid"_qs} << false << 1;
        QTest::newRow("single timed paragraph")
            << segs({{0, u"가나"}}) << u"00:05 가다"_qs << 2 << 2 << 1
            << QStringList{u"가나"_qs} << QStringList{u"가다"_qs} << false << 1;
    }

    void run()
    {
        QFETCH(QList<TimedText>, ours);
        QFETCH(QString, other);
        QFETCH(int, oursChars);
        QFETCH(int, otherChars);
        QFETCH(int, distance);
        QFETCH(QStringList, onlyOurs);
        QFETCH(QStringList, onlyOther);
        QFETCH(bool, aligned);
        QFETCH(int, rows);
        const std::optional<CompareResult> r = Compare::run(ours, other);
        QVERIFY(r);
        QCOMPARE(r->oursChars, oursChars);
        QCOMPARE(r->otherChars, otherChars);
        QCOMPARE(r->distance, distance < 0 ? std::nullopt : std::optional(distance));
        QVERIFY(!r->truncated);
        QCOMPARE(r->onlyOurs, onlyOurs);
        QCOMPARE(r->onlyOther, onlyOther);
        QCOMPARE(r->aligned, aligned);
        QCOMPARE(r->rows.size(), rows);
        if (!aligned) {
            QCOMPARE(r->rows.first().startMs, std::nullopt);
            QCOMPARE(r->rows.first().ours, QStringList([&] {
                QStringList t;
                for (const TimedText &s : ours)
                    t << s.text;
                return t;
            }()).join(u' '));
        }
        if (distance < 0)
            QCOMPARE(r->differenceRate(), std::nullopt);
    }

    void alignmentWindows()
    {
        // A row runs from its stamp up to the next one: 59999 still belongs to the first, 60000
        // opens the second. The segment at -5 lies before every stamp and goes to the first row.
        const auto r = Compare::run(segs({{-5, u"앞"}, {59999, u"끝"}, {60000, u"둘"}, {90000, u"셋"}, {120000, u"넷"}}),
                                    u"00:00 a\n01:00 b\n02:00 c\n02:00 d"_qs);
        QVERIFY(r && r->aligned);
        QCOMPARE(r->rows.size(), 4);
        QCOMPARE(r->rows[0], (CompareRow{0, u"앞 끝"_qs, u"a"_qs}));
        QCOMPARE(r->rows[1], (CompareRow{60000, u"둘 셋"_qs, u"b"_qs}));
        QCOMPARE(r->rows[2], (CompareRow{120000, QString(), u"c"_qs})); // shares its start with the next
        QCOMPARE(r->rows[3], (CompareRow{120000, u"넷"_qs, u"d"_qs}));
        QCOMPARE(r->rows[1].id(), u"60000-b-둘 셋"_qs);

        // Two stamps could align, but the text before the first one has no time, so the whole
        // comparison falls back to one row.
        const auto untimedLead = Compare::run(segs({{0, u"a"}}), u"lead\n00:01 x\n00:02 y"_qs);
        QVERIFY(untimedLead && !untimedLead->aligned);
        QCOMPARE(untimedLead->rows.size(), 1);
    }

    void truncatedPastTheCap()
    {
        QString ours, other;
        // The syllables repeat in a cycle of 50, and other has the one at offset 8 in place of
        // offset 7, so each cycle differs once. Only 40000 characters are compared, giving 40000 /
        // 50 = 800, while oursChars still counts the whole text.
        for (int i = 0; i < 50000; ++i) {
            ours += QChar(u'가' + i % 50);
            other += QChar(u'가' + (i % 50 == 7 ? 8 : i % 50));
        }
        const auto r = Compare::run(segs({}) << TimedText{0, ours}, other);
        QVERIFY(r);
        QVERIFY(r->truncated);
        QCOMPARE(r->oursChars, 50000);
        QCOMPARE(r->distance, 800); // one changed syllable in every 50 of the first 40000
        QCOMPARE(r->differenceRate(), 800.0 / 40000.0);
    }

    void runStops()
    {
        std::stop_source source;
        source.request_stop();
        QCOMPARE(Compare::run(segs({{0, u"하나 둘"}}), u"하나 셋"_qs, source.get_token()), std::nullopt);
    }

    void differenceRate_data()
    {
        QTest::addColumn<int>("ours");
        QTest::addColumn<int>("other");
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<double>("expected"); // -1: none
        QTest::newRow("plain") << 10 << 20 << 5 << false << 0.25;
        QTest::newRow("capped at one") << 3 << 2 << 9 << false << 1.0;
        // No rate, even with a distance set, as there is nothing to divide by.
        QTest::newRow("zero counts") << 0 << 0 << 0 << false << -1.0;
        QTest::newRow("truncated divides by cap") << 50000 << 45000 << 4000 << true << 0.1;
        // The cap only lowers the divisor: 30000 is below it, so the rate is 3000 / 30000.
        QTest::newRow("truncated small larger count") << 30000 << 20000 << 3000 << true << 0.1;
    }

    void differenceRate()
    {
        QFETCH(int, ours);
        QFETCH(int, other);
        QFETCH(int, distance);
        QFETCH(bool, truncated);
        QFETCH(double, expected);
        CompareResult r;
        r.oursChars = ours;
        r.otherChars = other;
        r.distance = distance;
        r.truncated = truncated;
        QCOMPARE(r.differenceRate(), expected < 0 ? std::nullopt : std::optional(expected));
        QCOMPARE(CompareResult().differenceRate(), std::nullopt);
    }

    void onlyInOrderAndLimit()
    {
        // Case folds to one word; numbers and single letters never count.
        QCOMPARE(Compare::words(u"Seoul seoul 2024 a 서울에서"_qs), (QStringList{u"seoul"_qs, u"seoul"_qs, u"서울에서"_qs}));
        // bb and cc occur twice and lead; aa and dd tie at one, text order puts aa first, and the
        // limit of 3 cuts dd.
        QCOMPARE(Compare::onlyIn(u"dd bb bb cc aa cc"_qs, u"zz"_qs, 3), (QStringList{u"bb"_qs, u"cc"_qs, u"aa"_qs}));

        QString many;
        for (int i = 0; i < 40; ++i)
            many += QStringLiteral("w%1x ").arg(i, 2, 10, QChar(u'0'));
        // w39x and w05x now occur twice and lead in text order, not in order of appearance. The 28
        // places left go to w00x onwards without w05x, which ends at w28x.
        many += u"w39x w05x"_qs;
        const QStringList top = Compare::onlyIn(many, QString(), 30);
        QCOMPARE(top.size(), 30);
        QCOMPARE(top.first(), u"w05x"_qs);
        QCOMPARE(top.at(1), u"w39x"_qs);
        QCOMPARE(top.at(2), u"w00x"_qs);
        QCOMPARE(top.last(), u"w28x"_qs);
    }

    void missingRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QList<TextRange>>("expected");
        using R = QList<TextRange>;
        // Numbers are marked here, unlike in the word lists: 2024 starts at 3 and is 4 long.
        QTest::newRow("year highlighted, single letter not")
            << u"In 2024 a plan"_qs << u"in plan"_qs << R{{3, 4}};
        QTest::newRow("case-insensitive, across other's spaces")
            << u"Data base"_qs << u"data-base"_qs << R{};
        QTest::newRow("hangul run")
            << u"예산은 삼억"_qs << u"예산은 사억"_qs << R{{4, 2}};
        // Offsets count UTF-16 units: the emoji takes 0 and 1, ab starts at 3, and the two astral
        // letters take two units each from 6.
        QTest::newRow("utf16 offsets after astral")
            << u"😀 ab 𝐀𝐁"_qs << u"zz"_qs << R{{3, 2}, {6, 4}};
    }

    void missingRanges()
    {
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QList<TextRange>, expected);
        QCOMPARE(Compare::missingRanges(text, other), expected);
    }
};

OSTREL_TEST(CompareTest)
#include "CompareTest.moc"
