/*
 * Exercises TemplateDraft on TemplateInfo values built in memory, with no editor or server
 * involved. The helpers in the anonymous namespace build sections and templates that differ from a
 * valid one in a single respect, so each validity row isolates one rule. The other tests check the
 * text and list limits applied by cleaned(), the section operations at their bounds, the splitting
 * of typed fields, and how new, copied and saved templates are identified. Absent optional fields
 * and present but empty ones are compared as different results throughout.
 */
#include "views/sheets/TemplateDraft.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

namespace {

TemplateSection section(const QString &title, const QString &type = u"bullets"_qs)
{
    return TemplateDraft::newSection(title, type);
}

TemplateSection table(const QStringList &columns)
{
    // Columns are stored exactly as passed, so rows can contain blanks, surrounding spaces or too
    // many entries.
    TemplateSection s = section(u"Table"_qs, u"table"_qs);
    s.columns = columns;
    return s;
}

TemplateInfo withSections(QList<TemplateSection> sections, const QString &name = u"Weekly"_qs)
{
    // Arguments are positional: id, kind, name, scope, context, sections. Calling this with {}
    // gives a present, empty section list, which is a different case from std::nullopt.
    return TemplateInfo(u"t1"_qs, u"meeting"_qs, name, u"personal"_qs, QString(), sections);
}

QList<TemplateSection> many(int n)
{
    // Titles run S0, S1 and so on. None is blank, so in the validity rows only the number of
    // sections can decide the result.
    QList<TemplateSection> out;
    for (int i = 0; i < n; ++i)
        out.append(section(u"S"_qs + QString::number(i)));
    return out;
}

} // namespace

// Lets addColumn and QFETCH carry a TemplateInfo by type. The macro specializes a Qt template, so
// it has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TemplateInfo)

// The template editor's validity, cleaning and section operations.
class TemplateDraftTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validity_data()
    {
        QTest::addColumn<TemplateInfo>("t");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << withSections({section(u"Summary"_qs)}) << true;
        // The ideographic space U+3000 counts as blank along with the ASCII space and tab, so this
        // name is empty after trimming.
        QTest::newRow("name of spaces and tabs") << withSections({section(u"S"_qs)}, u" \t\u3000"_qs) << false;
        // Line breaks are not trimmed for the check.
        QTest::newRow("name of a line break") << withSections({section(u"S"_qs)}, u"\n"_qs) << true;
        QTest::newRow("no sections") << withSections({}) << false;
        // The name here is good, so the missing section list alone makes the template invalid,
        // just as an empty list does.
        QTest::newRow("absent sections") << TemplateInfo(u""_qs, u"meeting"_qs, u"N"_qs, {}, {}, std::nullopt)
                                         << false;
        QTest::newRow("12 sections") << withSections(many(12)) << true;
        QTest::newRow("13 sections") << withSections(many(13)) << false;
        QTest::newRow("blank title") << withSections({section(u"A"_qs), section(u"  "_qs)}) << false;
        // Only non-blank columns count, and a table needs two to five. Here Topic and Owner make
        // two, so the blank between them does no harm, while the next row has three-fifths of
        // nothing to add: Topic alone is one and fails.
        QTest::newRow("table, blank middle column")
            << withSections({table({u"Topic"_qs, QString(), u"Owner"_qs})}) << true;
        QTest::newRow("table, one column") << withSections({table({u"Topic"_qs, QString()})}) << false;
        QTest::newRow("table, five") << withSections({table({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs})}) << true;
        QTest::newRow("table, six")
            << withSections({table({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs})}) << false;
        QTest::newRow("table, absent columns") << withSections({section(u"T"_qs, u"table"_qs)}) << false;
        // Columns left from a table do not count once the type is another.
        TemplateSection prose = table({u"a"_qs});
        // One column would fail as a table. With the type switched to prose the same leftover list
        // is ignored and the section passes.
        prose.type = u"prose"_qs;
        QTest::newRow("columns of a former table") << withSections({prose}) << true;
    }
    void validity()
    {
        QFETCH(TemplateInfo, t);
        QFETCH(bool, valid);
        QCOMPARE(TemplateDraft::valid(t), valid);
    }

    // Every limit: name and title 40, instruction 500, column 20, question 200
    // and 20 of them, and what each field is trimmed of.
    void cleaned()
    {
        // Three columns go in and two come out: the blank one is dropped and the 25 characters are
        // cut to 20.
        TemplateSection s1 = table({u" Topic "_qs, QString(), QString(25, u'c')});
        s1.key = u"k1"_qs;
        s1.questions = QStringList{u"dropped"_qs};
        // Trimming has to come before cutting. If the text were cut to 500 first, the three
        // leading blanks would use up part of the limit and only 497 letters would remain.
        s1.instruction = u"\n  "_qs + QString(510, u'i') + u" \n"_qs;
        TemplateSection s2 = section(u"\t"_qs + QString(45, u'가') + u" "_qs, u"qa"_qs);
        // Of the 27 questions one is blank, leaving 26 for a limit of 20. The long one takes the
        // first place and Q0 to Q18 take the other 19, which shows that blanks are dropped before
        // the limit is applied; otherwise the list would end at Q17.
        QStringList questions{u"  "_qs, QString(250, u'q')};
        for (int i = 0; i < 25; ++i)
            questions.append(u" Q"_qs + QString::number(i) + u"\t"_qs);
        s2.questions = questions;
        s2.columns = QStringList{u"x"_qs, u"y"_qs};
        s2.example = u"\n ex \n"_qs;
        // An absent instruction must stay absent after cleaning, unlike the template's context,
        // which is reset below and comes back as a present, empty string.
        s2.instruction.reset();
        TemplateInfo t = withSections({s1, s2}, u"  "_qs + QString(45, u'n') + u"\t"_qs);
        t.context.reset();

        const TemplateInfo c = TemplateDraft::cleaned(t);
        QCOMPARE(c.name, QString(40, u'n'));
        QCOMPARE(c.context, std::optional<QString>(QString()));
        QCOMPARE(c.id, t.id);
        QCOMPARE(c.kind, t.kind);
        QCOMPARE(c.scope, t.scope);
        const TemplateSection &a = c.sections->at(0);
        QCOMPARE(a.key, std::optional<QString>(u"k1"_qs));
        // Columns are not trimmed here: the field stores them trimmed already.
        QCOMPARE(a.columns, std::optional<QStringList>({u" Topic "_qs, QString(20, u'c')}));
        // Questions are removed from a table and columns from a qa section, so data left over from
        // an earlier type is not kept in the result.
        QCOMPARE(a.questions, std::nullopt);
        QCOMPARE(a.instruction, std::optional<QString>(QString(500, u'i')));
        const TemplateSection &b = c.sections->at(1);
        QCOMPARE(b.title, QString(40, u'가'));
        QCOMPARE(b.columns, std::nullopt);
        QCOMPARE(b.instruction, std::nullopt);
        QCOMPARE(b.example, std::optional<QString>(u"ex"_qs));
        // Must come before the lines that dereference the optional: on failure QVERIFY returns
        // from the test function.
        QVERIFY(b.questions);
        QCOMPARE(b.questions->size(), 20);
        QCOMPARE(b.questions->at(0), QString(200, u'q'));
        QCOMPARE(b.questions->at(1), u"Q0"_qs);
        QCOMPARE(b.questions->last(), u"Q18"_qs);

        // An absent section list is turned into a present, empty one. Cleaning does not add a
        // section, so the result is still not valid.
        TemplateInfo none = withSections({});
        none.sections.reset();
        QCOMPARE(TemplateDraft::cleaned(none).sections, std::optional<QList<TemplateSection>>(QList<TemplateSection>()));
        // A table without columns sends a present, empty list.
        QCOMPARE(TemplateDraft::cleaned(withSections({section(u"T"_qs, u"table"_qs)})).sections->at(0).columns,
                 std::optional<QStringList>(QStringList()));
    }

    void sections()
    {
        // The key marks this section so that the test can tell that a move carries the whole
        // section along and not just its title.
        TemplateSection keyed = section(u"A"_qs);
        keyed.key = u"k"_qs;
        TemplateInfo t = withSections({keyed, section(u"B"_qs)});
        TemplateDraft::move(t, 0, -1); // nothing above the first
        TemplateDraft::move(t, 1, +1); // nothing below the last
        QCOMPARE(t.sections->at(0).title, u"A"_qs);
        TemplateDraft::move(t, 0, +1);
        QCOMPARE(t.sections->at(1).key, std::optional<QString>(u"k"_qs));
        // Removes the keyed section, which the move above put at index 1. B is then the only one
        // left, and removing it is refused.
        TemplateDraft::remove(t, 1);
        QCOMPARE(TemplateDraft::sectionCount(t), 1);
        TemplateDraft::remove(t, 0); // the last one stays
        QCOMPARE(TemplateDraft::sectionCount(t), 1);

        // Starts one below the limit: the first add reaches 12 and the second is ignored, so
        // callers need not ask canAdd() first to keep the limit.
        t.sections = many(11);
        TemplateDraft::add(t);
        QCOMPARE(t.sections->last(), TemplateDraft::newSection(QString(), u"bullets"_qs));
        QVERIFY(!TemplateDraft::canAdd(t));
        TemplateDraft::add(t);
        QCOMPARE(TemplateDraft::sectionCount(t), 12);

        // An absent list counts as having room, and add() creates it.
        t.sections.reset();
        QVERIFY(TemplateDraft::canAdd(t));
        TemplateDraft::add(t);
        QCOMPARE(TemplateDraft::sectionCount(t), 1);
    }

    void fields()
    {
        // Four parts come back from three commas. Each is trimmed, but blanks keep their place,
        // including the one after the last comma; cleaned() is what drops them.
        QCOMPARE(TemplateDraft::splitColumns(u" Topic ,, Owner\t,"_qs),
                 (QStringList{u"Topic"_qs, QString(), u"Owner"_qs, QString()}));
        QCOMPARE(TemplateDraft::joinColumns(QStringList{u"a"_qs, u"b"_qs}), u"a, b"_qs);
        QCOMPARE(TemplateDraft::joinColumns(std::nullopt), QString());
        // Questions are split at line breaks and, unlike columns, are not trimmed here. Blank
        // lines stay as entries until cleaned() removes them.
        QCOMPARE(TemplateDraft::splitQuestions(u" a \n\nb"_qs), (QStringList{u" a "_qs, QString(), u"b"_qs}));
        QCOMPARE(TemplateDraft::cutExample(QString(5000, u'e')).size(), 3000);
    }

    // A new template's first section has one title whatever the interface language.
    void newAndCopy_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("title");
        QTest::newRow("ko") << u"ko"_qs << u"요약"_qs;
        QTest::newRow("en") << u"en"_qs << u"요약"_qs;
    }
    void newAndCopy()
    {
        QFETCH(QString, lang);
        QFETCH(QString, title);
        // The language is process-wide, so it is put back before the first check. A failing
        // QCOMPARE returns at once and would otherwise leave the other language set for later
        // tests.
        const UILang before = Lang::current();
        Lang::setCurrent(*uiLangFromString(lang));
        const TemplateInfo fresh = TemplateDraft::newTemplate(u"lecture"_qs);
        Lang::setCurrent(before);
        QVERIFY(fresh.id.isEmpty());
        QCOMPARE(fresh.kind, u"lecture"_qs);
        QCOMPARE(fresh.scope, std::optional<QString>(u"personal"_qs));
        QCOMPARE(fresh.context, std::optional<QString>(QString()));
        QCOMPARE(fresh.sections->size(), 1);
        QCOMPARE(fresh.sections->at(0).title, title);
        QCOMPARE(fresh.sections->at(0).type, u"prose"_qs);

        TemplateSection keyed = section(u"A"_qs);
        keyed.key = u"k"_qs;
        // Every field is filled so that the copy can be compared in full: id is emptied, scope
        // becomes personal, the name gets a suffix, and sections and context stay equal to the
        // source.
        TemplateInfo builtin(u"b1"_qs, u"meeting"_qs, u"회의록"_qs, u"builtin"_qs, u"ctx"_qs,
                             QList<TemplateSection>{keyed});
        const TemplateInfo copy = TemplateDraft::copyOf(builtin);
        QVERIFY(copy.id.isEmpty());
        QCOMPARE(copy.name, u"회의록 복사"_qs);
        QCOMPARE(copy.scope, std::optional<QString>(u"personal"_qs));
        QCOMPARE(copy.sections, builtin.sections);
        QCOMPARE(copy.context, builtin.context);
    }

    // The saved template is found by id, else by the name it was saved under,
    // searching from the end and skipping built-in ones.
    void findSaved()
    {
        // Three entries share the name Mine, so a lookup by name has to depend on scope and search
        // order.
        const QList<TemplateInfo> list{
            TemplateInfo(u"b"_qs, u"meeting"_qs, u"Mine"_qs, u"builtin"_qs, {}, {}),
            TemplateInfo(u"p1"_qs, u"meeting"_qs, u"Mine"_qs, u"personal"_qs, {}, {}),
            TemplateInfo(u"p2"_qs, u"meeting"_qs, u"Mine"_qs, std::nullopt, {}, {}),
            TemplateInfo(u"b2"_qs, u"meeting"_qs, u"Other"_qs, u"builtin"_qs, {}, {}),
        };
        QCOMPARE(TemplateDraft::findSaved(list, u"p1"_qs, u"x"_qs), 1);
        // The search from the end meets index 2 first. Its scope is absent, which does not count
        // as built-in, so it wins over index 1.
        QCOMPARE(TemplateDraft::findSaved(list, QString(), u"Mine"_qs), 2);
        QCOMPARE(TemplateDraft::findSaved(list, QString(), u"Other"_qs), -1);
        // The name is compared exactly, trailing space included. A caller therefore has to pass
        // the cleaned name, the one the list holds after a save.
        QCOMPARE(TemplateDraft::findSaved(list, u"gone"_qs, u"Mine "_qs), -1);
    }
};

OSTREL_TEST(TemplateDraftTest)
#include "TemplateDraftTest.moc"
