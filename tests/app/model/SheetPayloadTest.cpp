/*
 * Checks SheetPayload::of, which turns a kind, a key and the model's current state into the map a
 * sheet opens with, or into nothing when the sheet must not open. The table looks at one telling
 * entry per kind, and the later cases change a single part of the sources to see which value wins.
 * The key travels in the map as well, so that SheetKind::id can derive the sheet's identity from
 * it.
 */
#include "support/app/NoteShape.h"

#include "model/SheetKind.h"
#include "model/SheetPayload.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What each general sheet opens with, taken from the model's state as it opens.
class SheetPayloadTest : public QObject
{
    Q_OBJECT

    static SheetPayload::Sources sources()
    {
        // Regenerate and sessionContext are not given here and keep their defaults; modelState
        // sets them on its own copy.
        return {NoteShape::recording(), NoteShape::document(), NoteShape::transcript(40), {u"Minji"_s}};
    }

private Q_SLOTS:
    void of_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QVariant>("value");

        // Keys are text even where they stand for a segment number, so "4" has to be parsed before
        // the segment is looked up.
        QTest::newRow("segment text") << int(SheetKind::EditSegment) << u"4"_s << true << u"original"_s
                                      << QVariant(u"서버 비용이 지난 달 보다"_s);
        QTest::newRow("speaker's name") << int(SheetKind::RenameSpeaker) << u"0"_s << true << u"name"_s
                                        << QVariant(u"민지"_s);
        // A well-formed number without a segment, while the next row fails already at parsing.
        // Both give no payload, so a stale or broken key opens nothing.
        QTest::newRow("segment gone") << int(SheetKind::EditSegment) << u"4000"_s << false << QString() << QVariant();
        QTest::newRow("not a number") << int(SheetKind::RenameSpeaker) << u"x"_s << false << QString() << QVariant();
        QTest::newRow("item gone") << int(SheetKind::EditItem) << u"nope"_s << false << QString() << QVariant();
        // No session context is set in these sources, so the text comes from the note's recording.
        QTest::newRow("context") << int(SheetKind::Context) << QString() << true << u"text"_s
                                 << QVariant(NoteShape::recording().context.value());
        QTest::newRow("templates") << int(SheetKind::Templates) << QString() << true << u"noteKind"_s
                                   << QVariant(u"meeting"_s);
        QTest::newRow("vocabulary") << int(SheetKind::Vocabulary) << QString() << true << u"vocabulary"_s
                                    << QVariant(QStringList{u"Minji"_s});
        QTest::newRow("none") << int(SheetKind::None) << QString() << false << QString() << QVariant();
    }

    void of()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(bool, opens);
        QFETCH(QString, entry);
        QFETCH(QVariant, value);
        const std::optional<QVariantMap> payload = SheetPayload::of(SheetKind::Kind(kind), key, sources());
        if (!opens) {
            // The entry and value columns are left empty in such rows because the case ends here,
            // before they are read.
            QVERIFY(!payload);
            return;
        }
        QVERIFY(payload);
        // QVariantMap::value gives an invalid QVariant for a missing name, so an absent entry
        // fails here just as a wrong one does.
        QCOMPARE(payload->value(entry), value);
        // A sheet with a payload is known by its key, so it is not replaced by itself.
        QCOMPARE(SheetKind::id(kind, payload->value(u"key"_s)).isEmpty(), false);
    }

    // An item opens with its fields and the section's type (its key when the type is blank).
    void itemSheet()
    {
        SheetPayload::Sources s = sources();
        const DocSection &section = s.document->sections->first();
        // A copy, so its id and text stay at hand while the sources are changed below.
        const DocItem item = section.items->first();
        std::optional<QVariantMap> payload = SheetPayload::of(SheetKind::EditItem, item.id, s);
        QVERIFY(payload);
        QCOMPARE(payload->value(u"item"_s).toMap().value(u"text"_s).toString(), item.text);
        QCOMPARE(payload->value(u"sectionType"_s).toString(), section.type);

        (*s.document->sections)[0].type.clear();
        // The same item is asked for again; only the blank type differs, so the key in sectionType
        // can come from nothing else.
        payload = SheetPayload::of(SheetKind::EditItem, item.id, s);
        QCOMPARE(payload->value(u"sectionType"_s).toString(), section.key);
    }

    // The regenerate sheet opens only for the template the last preview was
    // made for; the context sheet of a running recording starts from its
    // context, not from the open note's.
    void modelState()
    {
        SheetPayload::Sources s = sources();
        TemplateInfo t;
        t.id = u"tpl_lecture"_s;
        t.name = u"Lecture"_s;
        TemplatePreview preview;
        preview.keptEditedItems = 2;
        // The template is stored together with its preview, so the key can be checked against it:
        // "tpl_lecture" opens with 2 kept items, while "tpl_other" gives nothing although a
        // preview exists.
        s.regenerate = std::pair(t, preview);
        const std::optional<QVariantMap> regen = SheetPayload::of(SheetKind::Regenerate, t.id, s);
        QVERIFY(regen);
        QCOMPARE(regen->value(u"template"_s).toMap().value(u"id"_s).toString(), t.id);
        QCOMPARE(regen->value(u"preview"_s).toMap().value(u"kept"_s).toInt(), 2);
        QVERIFY(!SheetPayload::of(SheetKind::Regenerate, u"tpl_other"_s, s));

        // The recording's own context is still in the sources, so both are present and the
        // session's has to win.
        s.sessionContext = u"Weekly sync"_s;
        QCOMPARE(SheetPayload::of(SheetKind::Context, {}, s)->value(u"text"_s).toString(), u"Weekly sync"_s);
    }
};

OSTREL_TEST(SheetPayloadTest)
#include "SheetPayloadTest.moc"
