/*
 * Checks how environment variables turn into shot options, and which item, speaker name or
 * template the shot picks take from a small note. The environment cases are table rows, each
 * turned into an environment built from nothing, so variables set on the machine running the test
 * have no effect. The picks run as one sequence on a single document and a single transcript that
 * are changed between checks, so each expectation depends on the edits before it.
 */
#include "shell/shots/ShotOptions.h"
#include "shell/shots/ShotPicks.h"
#include "support/TestRegistry.h"

#include <QTest>

// Which script the environment asks for, and what the scripts pick from a note.
class ShotOptionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows that expect no options still fill `script` and `dark` to complete the row, but those
    // two cells are not read. The last three rows each set two script variables, which together
    // fix the order: auth, translate, names, gaps.
    void environment_data()
    {
        QTest::addColumn<QStringList>("vars"); // NAME=value
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("dark");
        QTest::newRow("missing") << QStringList{} << false << QString() << false;
        QTest::newRow("empty folder") << QStringList{u"RADEZ_ARA_SNAPSHOT="_qs} << false << QString() << false;
        QTest::newRow("main") << QStringList{u"RADEZ_ARA_SNAPSHOT=/tmp/s"_qs} << true << u"main"_qs << false;
        QTest::newRow("dark with names")
            << QStringList{u"RADEZ_ARA_SNAPSHOT=/tmp/s"_qs, u"RADEZ_ARA_SNAPSHOT_DARK=1"_qs,
                           u"RADEZ_ARA_SNAPSHOT_NAMES=1"_qs}
            << true << u"names"_qs << true;
        // `true` and `yes` do not switch anything on, so dark stays false and auth is passed over,
        // which leaves gaps as the script.
        QTest::newRow("only exactly 1 counts")
            << QStringList{u"RADEZ_ARA_SNAPSHOT=/tmp/s"_qs, u"RADEZ_ARA_SNAPSHOT_DARK=true"_qs,
                           u"RADEZ_ARA_SNAPSHOT_AUTH=yes"_qs, u"RADEZ_ARA_SNAPSHOT_GAPS=1"_qs}
            << true << u"gaps"_qs << false;
        QTest::newRow("sign-in beats translation")
            << QStringList{u"RADEZ_ARA_SNAPSHOT=/tmp/s"_qs, u"RADEZ_ARA_SNAPSHOT_AUTH=1"_qs,
                           u"RADEZ_ARA_SNAPSHOT_TRANSLATE=1"_qs}
            << true << u"auth"_qs << false;
        QTest::newRow("translation beats names")
            << QStringList{u"RADEZ_ARA_SNAPSHOT=/tmp/s"_qs, u"RADEZ_ARA_SNAPSHOT_TRANSLATE=1"_qs,
                           u"RADEZ_ARA_SNAPSHOT_NAMES=1"_qs}
            << true << u"translate"_qs << false;
        QTest::newRow("names beat gaps")
            << QStringList{u"RADEZ_ARA_SNAPSHOT=/tmp/s"_qs, u"RADEZ_ARA_SNAPSHOT_GAPS=1"_qs,
                           u"RADEZ_ARA_SNAPSHOT_NAMES=1"_qs}
            << true << u"names"_qs << false;
    }
    void environment()
    {
        QFETCH(QStringList, vars);
        QFETCH(bool, on);
        QProcessEnvironment env;
        // Only the first `=` splits name from value, so a value may contain one itself.
        // `RADEZ_ARA_SNAPSHOT=` yields a variable that is set but empty, a different case from the
        // row with no variables.
        for (const QString &v : vars)
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        const std::optional<ShotOptions> o = ShotOptions::fromEnvironment(env);
        QCOMPARE(o.has_value(), on);
        if (!o)
            return;
        // QTEST compares with the current row's column of that name, which is why these two are
        // not fetched above.
        QTEST(ShotOptions::scriptName(o->script), "script");
        QTEST(o->dark, "dark");
        // The folder is not a column: a new row that expects options has to use this same path.
        QCOMPARE(o->folder, u"/tmp/s"_qs);
    }

    void picks()
    {
        const auto section = [](const QString &type, const QStringList &ids) {
            DocSection s;
            s.key = s.title = s.type = type;
            QList<DocItem> items;
            for (const QString &id : ids) {
                DocItem i;
                i.id = id;
                i.type = type;
                items.append(i);
            }
            s.items = items;
            return s;
        };
        NoteDocument doc;
        doc.templateRef.id = u"tpl_a"_qs;
        doc.sections = QList{section(u"table"_qs, {u"t1"_qs}), section(u"bullets"_qs, {u"b1"_qs, u"b2"_qs})};
        // Three items or fewer: the first; the edit sheet skips the table.
        QCOMPARE(ShotPicks::shownItem(doc)->id, u"t1"_qs);
        QCOMPARE(ShotPicks::editedItem(doc)->first.id, u"b1"_qs);
        // More than three: the fourth, across sections; an action section wins.
        doc.sections->append(section(u"action"_qs, {u"a1"_qs, u"a2"_qs}));
        // The items now run t1, b1, b2, a1, a2, so the fourth is a1.
        QCOMPARE(ShotPicks::shownItem(doc)->id, u"a1"_qs);
        QCOMPARE(ShotPicks::editedItem(doc)->second.type, u"action"_qs);
        // Only a table: nothing to edit; no sections: nothing shown.
        doc.sections = QList{section(u"table"_qs, {u"t1"_qs})};
        QVERIFY(!ShotPicks::editedItem(doc));
        doc.sections.reset();
        QVERIFY(!ShotPicks::shownItem(doc));

        Transcript t;
        t.segments = QList{Segment(0, u"s2"_qs, 0, 1000, u"a"_qs)};
        // With no speaker list the name is a numbered one, and the 1 does not come from the id,
        // which is s2.
        QCOMPARE(ShotPicks::firstSpeakerName(t), u"화자 1"_qs);
        t.speakers = QList<Speaker>{{u"s1"_qs, u"하나"_qs, {}}, {u"s2"_qs, u"둘"_qs, {}}};
        // The name is found by the segment's speaker id: s2 gives the second entry, not the first
        // in the list.
        QCOMPARE(ShotPicks::firstSpeakerName(t), u"둘"_qs);

        const QVariantList templates{QVariantMap{{u"id"_qs, u"tpl_a"_qs}}, QVariantMap{{u"id"_qs, u"tpl_b"_qs}}};
        QCOMPARE(ShotPicks::otherTemplate(templates, u"tpl_a"_qs), u"tpl_b"_qs);
        // With no current template nothing is ruled out, so the first in the list is taken. When
        // the only template is the current one, the result is an empty string.
        QCOMPARE(ShotPicks::otherTemplate(templates, std::nullopt), u"tpl_a"_qs);
        QCOMPARE(ShotPicks::otherTemplate({templates.first()}, u"tpl_a"_qs), QString());
    }
};

OSTREL_TEST(ShotOptionsTest)
#include "ShotOptionsTest.moc"
