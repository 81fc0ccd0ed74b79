/*
 * Checks which sheet NoteSheets::request() opens for a name and a key, and what payload it hands
 * over. A data table drives request(), where each row asks against a fresh note built from the
 * same fixtures, while itemSheet() changes one note between two calls to see the payload follow
 * it. A request that can't be met has to come back as an empty optional.
 */
#include "support/app/NoteShape.h"

#include "model/note/NoteSheets.h"
#include "model/SheetKind.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What each sheet of the note panel opens with, taken from the open note.
class NoteSheetsTest : public QObject
{
    Q_OBJECT

    static NoteSheets::Note note()
    {
        // The "vocabulary" row expects exactly this one-term list back.
        return {NoteShape::recording(), NoteShape::document(), NoteShape::transcript(40), {u"Minji"_s}};
    }

private Q_SLOTS:
    void request_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind"); // -2: nothing opens
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("segment text") << u"editSegment"_s << u"4"_s << int(SheetKind::EditSegment) << u"original"_s
                                      << QVariant(u"서버 비용이 지난 달 보다"_s);
        QTest::newRow("speaker's name") << u"renameSpeaker"_s << u"0"_s << int(SheetKind::RenameSpeaker) << u"name"_s
                                        << QVariant(u"민지"_s);
        // The three keys fail in different ways: 4000 is a number with no such segment, x is not a
        // number at all, and nope matches no item.
        QTest::newRow("segment gone") << u"editSegment"_s << u"4000"_s << -2 << QString() << QVariant();
        QTest::newRow("not a number") << u"renameSpeaker"_s << u"x"_s << -2 << QString() << QVariant();
        QTest::newRow("item gone") << u"editItem"_s << u"nope"_s << -2 << QString() << QVariant();
        QTest::newRow("context") << u"context"_s << QString() << int(SheetKind::Context) << u"text"_s
                                 << QVariant(NoteShape::recording().context.value());
        QTest::newRow("templates") << u"templates"_s << QString() << int(SheetKind::Templates) << u"noteKind"_s
                                   << QVariant(u"meeting"_s);
        QTest::newRow("vocabulary") << u"vocabulary"_s << QString() << int(SheetKind::Vocabulary) << u"vocabulary"_s
                                    << QVariant(QStringList{u"Minji"_s});
        QTest::newRow("unknown") << u"bogus"_s << QString() << -2 << QString() << QVariant();
    }

    void request()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(QString, entry);
        QFETCH(QVariant, value);
        const std::optional<NoteSheets::Request> r = NoteSheets::request(name, key, note());
        // Returns before entry and value are looked at, since there is no request to read them
        // from.
        if (kind == -2) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->kind, kind);
        // A missing entry gives an invalid QVariant, which equals none of the expected values.
        QCOMPARE(r->payload.value(entry), value);
        // A sheet with a payload is known by its key, so it is not replaced by itself.
        QCOMPARE(SheetKind::id(r->kind, r->payload.value(u"key"_s)).isEmpty(), false);
    }

    // An item opens with its fields and the section's type (its key when the type is blank).
    void itemSheet()
    {
        NoteSheets::Note n = note();
        // A reference into n, while the item below is a copy.
        const DocSection &section = n.document->sections->first();
        const DocItem item = section.items->first();
        std::optional<NoteSheets::Request> r = NoteSheets::request(u"editItem"_s, item.id, n);
        QVERIFY(r);
        QCOMPARE(r->kind, int(SheetKind::EditItem));
        QCOMPARE(r->payload.value(u"item"_s).toMap().value(u"text"_s).toString(), item.text);
        QCOMPARE(r->payload.value(u"sectionType"_s).toString(), section.type);

        (*n.document->sections)[0].type.clear();
        // The payload in r was built while the type was still set, so only a second request can
        // show the fallback to the key.
        r = NoteSheets::request(u"editItem"_s, item.id, n);
        QCOMPARE(r->payload.value(u"sectionType"_s).toString(), section.key);
    }
};

OSTREL_TEST(NoteSheetsTest)
#include "NoteSheetsTest.moc"
