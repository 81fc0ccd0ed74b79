#include "model/compare/CompareModel.h"
#include "store/LocalStore.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

CompareRow row(std::optional<qint64> startMs, const QString &ours, const QString &other)
{
    return CompareRow{startMs, ours, other};
}

QStringList marked(const QString &text, const QList<TextRange> &ranges)
{
    QStringList out;
    for (const TextRange &r : ranges)
        out.append(text.mid(r.start, r.length));
    return out;
}

// A long text of varied words, so that comparing two of them takes a while.
QString longText(quint32 seed, int chars)
{
    QString out;
    quint32 x = seed;
    while (out.size() < chars) {
        x = x * 1103515245u + 12345u;
        out += QChar(u'a' + (x >> 16) % 26);
        if ((x >> 8) % 7 == 0)
            out += u' ';
    }
    return out;
}

} // namespace

class CompareModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<LocalStore> store;
    std::unique_ptr<CompareModel> model;
    std::optional<QString> selection;
    std::optional<QList<Segment>> segments;

    void makeModel()
    {
        CompareModel::Hooks hooks;
        hooks.selection = [this] { return selection; };
        hooks.segments = [this] { return segments; };
        hooks.note = [] { return CompareModel::NoteInfo{u"meeting"_qs, u"2024-03-05T07:08:09Z"_qs}; };
        model = std::make_unique<CompareModel>(store, hooks);
    }

    std::optional<LocalRecording> stub() const { return store->byServerId(u"srv-9"_qs); }

private Q_SLOTS:
    void init()
    {
        Lang::setCurrent(UILang::en);
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_shared<LocalStore>(dir->filePath(u"recordings"_qs));
        selection = u"srv-9"_qs;
        segments = QList<Segment>{Segment(0, std::nullopt, 0, 4000, u"hello brave new world"_qs),
                                  Segment(1, std::nullopt, 65000, 70000, u"second part here"_qs)};
        makeModel();
    }

    void cleanup()
    {
        model.reset();
        store.reset();
        dir.reset();
        Lang::setCurrent(UILang::ko);
    }

    // Each side is marked against its own row and the neighbours on the other side.
    void displayRows()
    {
        CompareResult result;
        result.rows = {row(0, u"alpha bravo"_qs, u"alpha"_qs), row(std::nullopt, u"charlie delta"_qs, u"bravo"_qs),
                       row(3723000, u"echo"_qs, u"delta foxtrot"_qs), row(4000000, u"golf"_qs, u"echo"_qs)};
        const QList<CompareDisplayRow> rows = *CompareModel::display(result);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].time, u"00:00"_qs);
        QCOMPARE(rows[1].time, QString());
        QCOMPARE(rows[2].time, u"1:02:03"_qs);
        // First row: itself and the next one on the other side ("alpha bravo").
        QCOMPARE(marked(rows[0].ours, rows[0].oursMissing), QStringList());
        // Middle row: three rows of the other side ("alpha bravo delta foxtrot").
        QCOMPARE(marked(rows[1].ours, rows[1].oursMissing), QStringList{u"charlie"_qs});
        QCOMPARE(marked(rows[2].other, rows[2].otherMissing), QStringList{u"foxtrot"_qs});
        // Last row: itself and the one before ("delta foxtrot echo").
        QCOMPARE(marked(rows[3].ours, rows[3].oursMissing), QStringList{u"golf"_qs});
        QVERIFY(rows[3].otherMissing.isEmpty());

        CompareResult single;
        single.rows = {row(std::nullopt, u"one two three"_qs, u"two four"_qs)};
        const QList<CompareDisplayRow> whole = *CompareModel::display(single);
        QCOMPARE(marked(whole[0].ours, whole[0].oursMissing), (QStringList{u"one"_qs, u"three"_qs}));
        QCOMPARE(marked(whole[0].other, whole[0].otherMissing), QStringList{u"four"_qs});
    }

    void styledEscapesAndSkipsBadRanges()
    {
        const QString html = CompareModel::styled(u"a<b> & c\nd"_qs, {{0, 1}, {0, 2}, {9, 5}, {5, 1}}, QColor(u"#ffe3a3"_qs));
        QCOMPARE(html, u"<span style=\"background-color:#ffe3a3\">a</span>&lt;b&gt; <span "
                       u"style=\"background-color:#ffe3a3\">&amp;</span> c<br/>d"_qs);
    }

    void secondsParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::newRow("spaces and tabs") << u" \t42.5 "_qs << std::optional<double>(42.5);
        QTest::newRow("letters") << u"abc"_qs << std::optional<double>();
        QTest::newRow("empty") << QString() << std::optional<double>();
        QTest::newRow("not finite") << u"inf"_qs << std::optional<double>();
        QTest::newRow("line break is not trimmed") << u"42\n"_qs << std::optional<double>();
    }

    void secondsParse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, seconds);
        QCOMPARE(CompareModel::parseSeconds(text), seconds);
    }

    // Pasting publishes a result; the text lives in a stub record of the server
    // note (made once, marked uploaded), the seconds beside it.
    void pasteComparesAndStores()
    {
        QGuiApplication::clipboard()->setText(u"hello new world\nsecond part"_qs);
        // A comparison this short may end before pasteTiroText returns.
        QSignalSpy working(model.get(), &CompareModel::workingChanged);
        model->pasteTiroText();
        QCOMPARE(model->text(), u"hello new world\nsecond part"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(working.size(), 2, 15000); // on, then off
        QVERIFY(!model->working());
        QVERIFY(model->hasResult());
        QVERIFY(model->rows()->rowCount() > 0);
        QVERIFY(model->onlyOurs().contains(u"brave"_qs));

        QTRY_VERIFY(stub());
        LocalRecording record = *stub();
        QCOMPARE(record.clientId, u"note-srv-9"_qs);
        QCOMPARE(record.kind, u"meeting"_qs);
        QCOMPARE(record.source, u"other"_qs);
        QVERIFY(record.uploaded);
        QCOMPARE(record.endedAt, std::optional(record.startedAt));
        QCOMPARE(record.timings.documentReadyMs, std::optional<qint64>(-1));
        QCOMPARE(record.tiroText, std::optional(model->text()));

        model->setDocSeconds(u" 42.5 "_qs);
        model->saveCompare();
        QTRY_COMPARE(stub()->tiroDocSeconds, std::optional(42.5));
        model->setDocSeconds(u"soon"_qs);
        model->setTiroText(QString()); // clears the text and the seconds that do not parse
        QVERIFY(!model->hasResult());
        QCOMPARE(model->rows()->rowCount(), 0);
        QVERIFY(!model->working());
        QTRY_COMPARE(stub()->tiroText, std::nullopt);
        QCOMPARE(stub()->tiroDocSeconds, std::nullopt);
        QCOMPARE(store->all().size(), 1);
    }

    void pasteWithoutTextShowsNotice()
    {
        model->setTiroText(u"kept"_qs);
        QSignalSpy notices(model.get(), &CompareModel::noticeRequested);
        QGuiApplication::clipboard()->setText(u" \n\t"_qs);
        model->pasteTiroText();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(),
                 u"There's no text on the clipboard. Copy it from Tiro's Source > Transcript, then try again."_qs);
        QCOMPARE(model->text(), u"kept"_qs);
    }

    void nothingStoredWithoutSelectionOrWithoutText()
    {
        model->setTiroText(QString()); // selected, but nothing to keep
        selection.reset();
        model->setTiroText(u"hello"_qs); // kept nowhere without a note
        QTRY_VERIFY(!model->working());
        model.reset(); // waits for the store writes
        QCOMPARE(store->all().size(), 0);
    }

    void noTranscriptNoRun()
    {
        segments = QList<Segment>();
        QSignalSpy ended(model.get(), &CompareModel::computationEnded);
        model->setTiroText(u"hello"_qs);
        QVERIFY(!model->working());
        segments.reset();
        model->runCompare();
        QVERIFY(!model->working());
        QCOMPARE(ended.size(), 0);
    }

    // A run replaced by a newer one stops its computation early, and only the
    // newer result is published; working stays on until then.
    void rerunCancelsEarlierRun()
    {
        segments = QList<Segment>{Segment(0, std::nullopt, 0, 1000, longText(1, Compare::maxChars))};
        QSignalSpy ended(model.get(), &CompareModel::computationEnded);
        QSignalSpy results(model.get(), &CompareModel::resultChanged);
        model->setTiroText(longText(2, Compare::maxChars));
        QVERIFY(model->working());

        // The short comparison may end before setTiroText returns: working is
        // checked to have gone off once, at the end, rather than to be on still.
        QSignalSpy working(model.get(), &CompareModel::workingChanged);
        segments = QList<Segment>{Segment(0, std::nullopt, 0, 1000, u"short words here"_qs)};
        model->setTiroText(u"short words there"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 15000);
        QVERIFY(!model->working());
        QCOMPARE(working.size(), 1);
        QCOMPARE(results.size(), 1); // the second result only
        QCOMPARE(model->onlyOther(), QStringList{u"there"_qs});
        // The long comparison gave up rather than ran to its end.
        QList<bool> completed;
        for (const QList<QVariant> &args : ended)
            completed.append(args[0].toBool());
        QVERIFY2(completed.contains(false), "the replaced comparison ran to its end");
    }

    void cancelDropsTheResult()
    {
        QSignalSpy ended(model.get(), &CompareModel::computationEnded);
        model->setTiroText(u"hello world"_qs);
        model->cancel();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!model->hasResult());
    }

    void resetFromLocalRecord()
    {
        LocalRecording record(u"note-srv-9"_qs, u"lecture"_qs, std::nullopt, u"other"_qs, u"2024-03-05T07:08:09Z"_qs);
        record.tiroText = u"pasted"_qs;
        record.tiroDocSeconds = 42.5;
        record.timings.transcriptReadyMs = 1234;
        model->setTiroText(u"running"_qs);
        model->resetFrom(record);
        QCOMPARE(model->text(), u"pasted"_qs);
        QCOMPARE(model->docSeconds(), u"42.5"_qs);
        QCOMPARE(model->transcriptReadyMs(), qint64(1234));
        QCOMPARE(model->liveFirstTextMs(), qint64(-1));
        QVERIFY(!model->working());
        QVERIFY(!model->hasResult());
        model->resetFrom(std::nullopt);
        QCOMPARE(model->text(), QString());
        QCOMPARE(model->docSeconds(), QString());
    }
};

OSTREL_TEST(CompareModelTest)
#include "CompareModelTest.moc"
