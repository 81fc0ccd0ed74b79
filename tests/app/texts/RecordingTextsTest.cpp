/*
 * Checks the fixed words for recordings in both UI languages: names by kind, labels by progress
 * state, and the languages a document can be written in. The functions under test take no language
 * argument and read the global setting, so the slots collect the Korean texts first, switch to
 * English and ask again.
 */
#include "texts/RecordingTexts.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

// Covers free functions, so no fixtures are needed; the language is the only state that the slots
// change.
class RecordingTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row of names(), which ends in English although the next row starts by
    // expecting Korean.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void names_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("nameKo");
        QTest::addColumn<QString>("nameEn");
        QTest::addColumn<QString>("untitledKo");
        QTest::addColumn<QString>("untitledEn");
        QTest::newRow("lecture") << u"lecture"_qs << u"강의 녹음"_qs << u"Lecture recording"_qs << u"제목 없는 강의"_qs
                                 << u"Untitled lecture"_qs;
        QTest::newRow("meeting") << u"meeting"_qs << u"회의 녹음"_qs << u"Meeting recording"_qs << u"제목 없는 회의"_qs
                                 << u"Untitled meeting"_qs;
        // A kind that is neither lecture nor meeting gets the general wording instead of an empty
        // text. The two rows below hold the same for a different spelling and for an empty kind.
        QTest::newRow("other kind") << u"interview"_qs << u"녹음"_qs << u"Recording"_qs << u"제목 없는 녹음"_qs
                                    << u"Untitled recording"_qs;
        // Only the exact lower-case word matches, so a capital L already leads to the general
        // name.
        QTest::newRow("kind is case-sensitive") << u"Lecture"_qs << u"녹음"_qs << u"Recording"_qs
                                                << u"제목 없는 녹음"_qs << u"Untitled recording"_qs;
        QTest::newRow("empty kind") << QString() << u"녹음"_qs << u"Recording"_qs << u"제목 없는 녹음"_qs
                                    << u"Untitled recording"_qs;
    }

    void names()
    {
        QFETCH(QString, kind);
        QFETCH(QString, nameKo);
        QFETCH(QString, nameEn);
        QFETCH(QString, untitledKo);
        QFETCH(QString, untitledEn);
        // The Korean pair has to be compared before the switch, as the calls below differ in
        // nothing but the language.
        QCOMPARE(recordingName(kind), nameKo);
        QCOMPARE(untitledName(kind), untitledKo);
        Lang::setCurrent(UILang::en);
        QCOMPARE(recordingName(kind), nameEn);
        QCOMPARE(untitledName(kind), untitledEn);
    }

    // Built anew on each call: a map taken before a language switch keeps its
    // language, one taken after has the new one.
    void progressLabelsFollowLanguage()
    {
        const QMap<QString, QString> ko = progressLabels();
        Lang::setCurrent(UILang::en);
        const QMap<QString, QString> en = progressLabels();
        // The finished state "ready" is present with an empty label, not left out. Comparing whole
        // maps also catches an extra or a missing state.
        const QMap<QString, QString> expectedKo{{u"uploading"_qs, u"올리는 중"_qs},  {u"waiting"_qs, u"기다리는 중"_qs},
                                                {u"transcribing"_qs, u"글로 옮기는 중"_qs},
                                                {u"organizing"_qs, u"문서 만드는 중"_qs},
                                                {u"ready"_qs, u""_qs},                {u"failed"_qs, u"실패"_qs}};
        const QMap<QString, QString> expectedEn{{u"uploading"_qs, u"Uploading"_qs},     {u"waiting"_qs, u"Waiting"_qs},
                                                {u"transcribing"_qs, u"Transcribing"_qs},
                                                {u"organizing"_qs, u"Making document"_qs},
                                                {u"ready"_qs, u""_qs},                  {u"failed"_qs, u"Failed"_qs}};
        QCOMPARE(ko, expectedKo);
        QCOMPARE(en, expectedEn);
        QVERIFY(!en.contains(u"done"_qs));
    }

    void docLanguagesInMenuOrder()
    {
        // List comparison respects order, so moving an entry fails the test. Codes and order are
        // the same in both languages and just the names are translated.
        const QList<DocLanguage> expectedKo{{u"ko"_qs, u"한국어"_qs}, {u"en"_qs, u"영어"_qs}, {u"ja"_qs, u"일본어"_qs}};
        QVERIFY(docLanguages() == expectedKo);
        Lang::setCurrent(UILang::en);
        const QList<DocLanguage> expectedEn{
            {u"ko"_qs, u"Korean"_qs}, {u"en"_qs, u"English"_qs}, {u"ja"_qs, u"Japanese"_qs}};
        QVERIFY(docLanguages() == expectedEn);
    }
};

OSTREL_TEST(RecordingTextsTest)
#include "RecordingTextsTest.moc"
