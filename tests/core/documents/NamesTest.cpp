/*
 * Tests name suggestions from their derived values to their storage: which ones count as sure,
 * which are flagged in a text, how accepted names join the vocabulary, and how a check is cached
 * and decoded. The suggestions are built in memory by one helper, and tests change just the
 * members they care about. Marking a suggestion changes its state in place, and that state decides
 * whether it is still pending or flagged. The cache tests work on real files in a temporary store,
 * and the last test decodes a server answer, whose key style differs from the cache's.
 */
#include "documents/Names.h"
#include "store/LocalStore.h"
#include "store/NamesCache.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

NameSuggestion suggestion(const QString &heard, const QString &kind = u"person"_qs,
                          std::optional<QString> state = std::nullopt)
{
    NameSuggestion s;
    s.heard = heard;
    // The added "!" keeps the suggestion different from the heard text, so a test can tell which
    // of the two it got.
    s.suggestion = heard + u"!"_qs;
    s.kind = kind;
    s.confidence = u"high"_qs;
    s.reason = u"비슷한 발음"_qs;
    s.count = 2;
    s.segments = {{3, 12000, u"김철수가 말했다"_qs}};
    s.state = state;
    return s;
}

// Gives distinct entries such as t0 to t299, so merging can't shrink the list by removing
// duplicates.
QStringList numbered(int n, const QString &prefix)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

class NamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and data row, including failed ones, since the label checks switch the
    // language to English.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // A suggestion is sure when its confidence is exactly "high" and its text isn't empty. The
    // vocabulary default depends on the kind instead: the two unsure rows after the first still go
    // in, and "term" stays out. An unknown kind borrows the label of "term" but not its exclusion,
    // as "song" shows.
    void derivedValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("confidence");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sure");
        QTest::addColumn<bool>("vocabulary");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        QTest::newRow("person high") << u"person"_qs << u"high"_qs << u"김"_qs << true << true << u"사람"_qs << u"Person"_qs;
        QTest::newRow("high but empty suggestion") << u"work"_qs << u"high"_qs << u""_qs << false << true << u"작품"_qs << u"Work"_qs;
        QTest::newRow("High in other case") << u"organization"_qs << u"High"_qs << u"x"_qs << false << true << u"기관"_qs << u"Org"_qs;
        QTest::newRow("place") << u"place"_qs << u"low"_qs << u"x"_qs << false << true << u"장소"_qs << u"Place"_qs;
        QTest::newRow("term not into vocabulary") << u"term"_qs << u"high"_qs << u"x"_qs << true << false << u"용어"_qs << u"Term"_qs;
        QTest::newRow("unknown kind into vocabulary") << u"song"_qs << u"high"_qs << u"x"_qs << true << true << u"용어"_qs << u"Term"_qs;
    }

    void derivedValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, confidence);
        QFETCH(QString, text);
        QFETCH(bool, sure);
        QFETCH(bool, vocabulary);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        NameSuggestion s = suggestion(u"h"_qs, kind);
        s.confidence = confidence;
        s.suggestion = text;
        QCOMPARE(s.sure(), sure);
        QCOMPARE(s.vocabularyByDefault(), vocabulary);
        QCOMPARE(s.kindLabel(), ko);
        // The label is looked up at the time of the call, so the same object answers in the new
        // language.
        Lang::setCurrent(UILang::en);
        QCOMPARE(s.kindLabel(), en);
    }

    void flagsAndMark()
    {
        // The same heard text appears twice with different kinds, to show that flagging returns
        // both entries while marking changes one.
        NameCheck check{{suggestion(u"철수"_qs), suggestion(u"Seoul"_qs), suggestion(u"영희"_qs, u"person"_qs, u"dismissed"_qs),
                         suggestion(u"철수"_qs, u"term"_qs)},
                        std::nullopt, std::nullopt};
        // Substring inside a longer word counts; other letter case and handled ones do not.
        const QList<NameSuggestion> flagged = check.flags(u"김철수가 seoul 영희와"_qs);
        // 김철수가 contains 철수, which flags the first and last entries in list order. "Seoul" doesn't
        // match "seoul", and 영희 is in the text but already dismissed.
        QCOMPARE(flagged.size(), 2);
        QCOMPARE(flagged[0].kind, u"person"_qs);
        QCOMPARE(flagged[1].kind, u"term"_qs);
        // Pending doesn't look at any text: it counts both 철수 entries and Seoul, leaving out the
        // dismissed one.
        QCOMPARE(check.pending().size(), 3);

        // The third argument replaces the suggestion with the name actually used; without it, as
        // for Seoul below, the old suggestion stays.
        check.mark(u"철수"_qs, u"applied"_qs, u"김철수"_qs);
        QCOMPARE(check.names[0].state, u"applied"_qs);
        QCOMPARE(check.names[0].suggestion, u"김철수"_qs);
        QCOMPARE(check.names[3].state, std::nullopt); // only the first match
        check.mark(u"Seoul"_qs, u"dismissed"_qs);
        QCOMPARE(check.names[1].suggestion, u"Seoul!"_qs);
        // A copy is compared because marking a text that isn't in the list must change nothing at
        // all.
        const NameCheck before = check;
        check.mark(u"없음"_qs, u"applied"_qs);
        QCOMPARE(check, before);
    }

    void vocabularyMerge_data()
    {
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("adding");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("cutOff");
        QTest::addColumn<int>("tooLong");
        const QString forty(40, u'가');
        QTest::newRow("trim and dedupe")
            << QStringList{} << QStringList{u"  김철수\t"_qs, u"김철수"_qs, u" "_qs} << QStringList{u"김철수"_qs} << 0 << 0;
        // No-break, ideographic and em spaces count as blank too, so an entry made of them alone
        // is dropped without being reported.
        QTest::newRow("every space separator trimmed")
            << QStringList{} << QStringList{u"\u00A0김철수\u3000"_qs, u"\u2003"_qs} << QStringList{u"김철수"_qs} << 0 << 0;
        // Existing entries are neither trimmed nor deduplicated. The new "a" is compared with " a
        // " as stored, finds no match and is added.
        QTest::newRow("current kept as is")
            << QStringList{u" a "_qs, u" a "_qs} << QStringList{u"a"_qs} << QStringList{u" a "_qs, u" a "_qs, u"a"_qs} << 0 << 0;
        // 40 Hangul characters take 120 bytes in UTF-8 and still pass, so the limit counts
        // characters; the 41-character entry is left out as too long.
        QTest::newRow("length limit in characters")
            << QStringList{} << QStringList{forty, forty + u"나"_qs} << QStringList{forty} << 0 << 1;
        // 300 entries are the maximum. Existing ones keep their place, and the new word is
        // reported as cut off.
        QTest::newRow("full list takes nothing")
            << numbered(300, u"t"_qs) << QStringList{u"new"_qs} << numbered(300, u"t"_qs) << 1 << 0;
        // One place is free, so x becomes entry 300 and y is cut: additions are taken in the order
        // given.
        QTest::newRow("newest cut")
            << numbered(299, u"t"_qs) << QStringList{u"x"_qs, u"y"_qs} << numbered(299, u"t"_qs) + QStringList{u"x"_qs} << 1 << 0;
    }

    void vocabularyMerge()
    {
        QFETCH(QStringList, current);
        QFETCH(QStringList, adding);
        QFETCH(QStringList, expected);
        QFETCH(int, cutOff);
        QFETCH(int, tooLong);
        // The plain list and the detailed merge are asked with the same input, so the list and the
        // report of what was left out are checked together.
        QCOMPARE(mergedVocabulary(current, adding), expected);
        const VocabularyMerge merge = mergeVocabulary(current, adding);
        QCOMPARE(merge.cutOff.size(), cutOff);
        QCOMPARE(merge.tooLong.size(), tooLong);
        // Whatever was left out is said, nothing else.
        QCOMPARE(merge.notice().isEmpty(), cutOff == 0 && tooLong == 0);
        // The first cut entry exists only when something was cut, hence the guard.
        if (cutOff)
            QVERIFY(merge.notice().contains(merge.cutOff.first()));
    }

    void cacheRoundTrip()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const LocalStore store(root.path());
        const NameCheck plain{{suggestion(u"철수"_qs)}, std::nullopt, std::nullopt};
        NamesCache::save(store, plain, u"rec/1"_qs);
        // The slash in the id becomes an underscore in the file name, so an id can't lead into a
        // subfolder; loading has to apply the same change to find the file.
        QVERIFY(QFile::exists(root.filePath(u"names/rec_1.json"_qs)));
        QCOMPARE(NamesCache::load(store, u"rec/1"_qs), plain);
        {
            // Compact, camelCase keys, absent optional members left out (not null).
            QFile file(root.filePath(u"names/rec_1.json"_qs));
            // The enclosing block closes this file before the next save writes to the same path.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // None of the fixture's texts holds a line break or a colon followed by a space, so
            // finding either would mean indented output.
            QVERIFY(!bytes.contains('\n') && !bytes.contains(": "));
            QVERIFY(bytes.contains(R"("startMs":12000)"));
            for (const char *key : {"\"model\"", "\"partial\"", "\"state\"", "null"})
                QVERIFY2(!bytes.contains(key), key);
        }

        // Fills the optional members left out above, so both forms are read back and compared
        // whole.
        NameCheck full = plain;
        full.model = u"m1"_qs;
        full.partial = true;
        full.mark(u"철수"_qs, u"applied"_qs);
        NamesCache::save(store, full, u"rec/1"_qs);
        QCOMPARE(NamesCache::load(store, u"rec/1"_qs), full);
        QCOMPARE(NamesCache::load(store, u"other"_qs), std::nullopt);
        // A cache file that cannot be written leaves the previous one.
        QVERIFY(QDir(root.path()).mkpath(u"names/blocked.json"_qs));
        // A folder stands where the cache file would go, so the save can't succeed, and the load
        // must report nothing cached instead of failing. The entry for the other id has to
        // survive.
        NamesCache::save(store, full, u"blocked"_qs);
        QCOMPARE(NamesCache::load(store, u"blocked"_qs), std::nullopt);
        QCOMPARE(NamesCache::load(store, u"rec/1"_qs), full);
    }

    // Each row is wrong in one way, and one bad member discards the whole cache instead of being
    // skipped or given a default. The cache format requires "startMs", so a spot with the server's
    // "start_ms" is rejected as well.
    void unreadableCache_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("names missing") << QByteArray(R"({"model":"m"})");
        QTest::newRow("not json") << QByteArray("{\"names\":[");
        QTest::newRow("array at top") << QByteArray("[]");
        QTest::newRow("count with fraction") << QByteArray(R"({"names":[{"heard":"a","suggestion":"b","kind":"term","confidence":"high","reason":"","count":1.5,"segments":[]}]})");
        QTest::newRow("spot without quote") << QByteArray(R"({"names":[{"heard":"a","suggestion":"b","kind":"term","confidence":"high","reason":"","count":1,"segments":[{"idx":1,"startMs":2}]}]})");
        QTest::newRow("snake key in cache") << QByteArray(R"({"names":[{"heard":"a","suggestion":"b","kind":"term","confidence":"high","reason":"","count":1,"segments":[{"idx":1,"start_ms":2,"quote":""}]}]})");
        QTest::newRow("state of wrong type") << QByteArray(R"({"names":[{"heard":"a","suggestion":"b","kind":"term","confidence":"high","reason":"","count":1,"segments":[],"state":1}]})");
    }

    void unreadableCache()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        // The folder is made by hand because the file is written directly, without a save by the
        // store.
        QVERIFY(QDir(root.path()).mkpath(u"names"_qs));
        QFile file(root.filePath(u"names/x.json"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes; without it the load could see an empty file and pass
        // for the wrong reason.
        file.close();
        QCOMPARE(NamesCache::load(LocalStore(root.path()), u"x"_qs), std::nullopt);
    }

    void serverAnswer()
    {
        // The server's form uses "start_ms". An explicit null for state or model reads the same as
        // an absent key, and the unknown key "extra" is ignored.
        const Decoded<NameCheck> check = Json::decode<NameCheck>(R"({"names":[{"heard":"a","suggestion":"b","kind":"term",
            "confidence":"high","reason":"r","count":1,"segments":[{"idx":4,"start_ms":9000,"quote":"q"}],"state":null}],
            "model":null,"partial":true,"extra":1})");
        QVERIFY(check);
        // The outer parentheses are needed because the macro would otherwise split its arguments
        // at the commas inside the braces.
        QCOMPARE(check->names.first().segments.first(), (NameSpot{4, 9000, u"q"_qs}));
        QCOMPARE(check->names.first().state, std::nullopt);
        QCOMPARE(check->model, std::nullopt);
        QCOMPARE(check->partial, true);
        // The list of names is the required part; an answer without it is refused even though
        // "partial" is valid.
        QVERIFY(!Json::decode<NameCheck>(R"({"partial":true})"));
    }
};

OSTREL_TEST(NamesTest)
#include "NamesTest.moc"
