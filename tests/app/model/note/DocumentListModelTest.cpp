/*
 * Checks how DocumentListModel turns a nested document into flat rows and which rows it announces
 * when something changes. Most tests fill a bare model with setDocument() and setSegments(), then
 * read roles by row number, while a QAbstractItemModelTester watches the model's signals. The last
 * test goes through NotePresenter instead, since template names and language switches reach the
 * model from there. Row numbers throughout rest on the layout that document() gives.
 */
#include "support/app/NoteFixtures.h"
#include "support/app/NoteLists.h"

#include "model/note/DocumentListModel.h"
#include "views/note/NotePresenter.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace NoteFixtures;
using namespace Qt::StringLiterals;

namespace {

// Three sections with one, zero and two items give six rows: heads at 0, 2 and 3, the table row at
// 1, and g1 and g2 at 4 and 5. Adding a section or item here shifts the row numbers in the tests.
NoteDocument document()
{
    DocSection table = section(u"table"_s, u"t"_s, QStringList{u"Who"_s, u"What"_s});
    DocItem row = item(u"r"_s, R"({"cells": ["Minji", "Slides"]})");
    row.id = u"row"_s;
    table.items = QList<DocItem>{row};
    DocSection empty = section(u"bullets"_s, u"b"_s);
    DocSection grouped = section(u"grouped"_s, u"g"_s);
    QList<DocItem> items;
    for (const char *id : {"g1", "g2"}) {
        DocItem i = item(QString::fromLatin1(id));
        i.id = QString::fromLatin1(id);
        i.groupTitle = u"A"_s;
        // The bounds are given high to low, yet the model yields two lines that begin with the
        // segment at index 1, so the range is read in either direction with both ends included.
        i.evidence = QList<Evidence>{evidence(2, 1, 1'000)};
        items.append(i);
    }
    grouped.items = items;
    NoteDocument doc;
    doc.sections = QList<DocSection>{table, empty, grouped};
    return doc;
}

// The rows that dataChanged signals covered, in order.
QList<int> touched(const QSignalSpy &changed)
{
    // Ranges are unrolled with both ends included, so one signal for rows 0 to 2 and three
    // single-row signals give the same list.
    QList<int> rows;
    for (const QList<QVariant> &signal : changed)
        for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row(); ++row)
            rows.append(row);
    return rows;
}

QVariant cell(const DocumentListModel &m, int row, int role)
{
    return m.data(m.index(row), role);
}

} // namespace

// The document pane's flat rows: section heads with dividers, empty sections,
// group headers once per run, source lines, and the pending values of a save.
class DocumentListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The language is shared by all tests and namesAndLanguage() switches it to English. Resetting
    // it here also covers a test that stops halfway.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void rows()
    {
        DocumentListModel m;
        // Attached before the first setDocument(), so that the initial fill is checked as well; a
        // broken model rule fails the test.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setDocument(document());
        m.setSegments(segments(5));
        // table head, row, empty head, grouped head, g1, g2
        QCOMPARE(m.rowCount(), 6);
        QCOMPARE(cell(m, 0, DocumentListModel::KindRole).toString(), u"section"_s);
        QCOMPARE(cell(m, 0, DocumentListModel::TitleRole).toString(), u"Title  (Who / What)"_s);
        // The divider separates a section from the one above it, so the first head has none.
        QCOMPARE(cell(m, 0, DocumentListModel::DividerRole).toBool(), false);
        QCOMPARE(cell(m, 2, DocumentListModel::DividerRole).toBool(), true);
        QCOMPARE(cell(m, 2, DocumentListModel::EmptyRole).toBool(), true);
        QCOMPARE(cell(m, 1, DocumentListModel::MainRole).toString(), u"Minji  \u2192  Slides"_s);
        QCOMPARE(cell(m, 4, DocumentListModel::GroupHeaderRole).toString(), u"A"_s);
        // g2 has the same group title as g1 right above it, so the header is left empty instead of
        // repeated.
        QCOMPARE(cell(m, 5, DocumentListModel::GroupHeaderRole).toString(), QString());
        const QVariantList lines = cell(m, 4, DocumentListModel::EvidenceLinesRole).toList();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first().toMap().value(u"time"_s).toString(), u"00:01"_s);
        // The draft carries what an editor needs: for a table row, the column captions and a flag
        // that the item is made of cells.
        const QVariantMap draft = cell(m, 1, DocumentListModel::DraftRole).toMap();
        QCOMPARE(draft.value(u"captions"_s).toStringList(), (QStringList{u"Who"_s, u"What"_s}));
        QVERIFY(draft.value(u"table"_s).toBool());
    }

    // The evidence lines are worked out once and kept, yet follow a new
    // transcript and a reloaded item.
    void evidenceFollows()
    {
        DocumentListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setDocument(document());
        m.setSegments(segments(5));
        // Reads the role anew on each call, so a stale cached value would show after the changes
        // below.
        const auto lines = [&] { return cell(m, 4, DocumentListModel::EvidenceLinesRole).toList(); };
        QCOMPARE(lines().size(), 2);
        QCOMPARE(lines().first().toMap().value(u"text"_s).toString(), u"s1"_s);
        QList<Segment> edited = segments(5);
        edited[1].text = u"edited"_s;
        m.setSegments(edited);
        QCOMPARE(lines().first().toMap().value(u"text"_s).toString(), u"edited"_s);
        // Segments 0 to 4 with both ends included make five lines. The item keeps its id, so lines
        // kept by id alone would still show the old two.
        NoteDocument wider = document();
        (*(*wider.sections)[2].items)[0].evidence = QList<Evidence>{evidence(0, 4)};
        m.setDocument(wider);
        QCOMPARE(lines().size(), 5);
        // Quoted only where no line of the transcript is at hand.
        QCOMPARE(cell(m, 4, DocumentListModel::EvidenceQuoteRole).toString(), QString());
    }

    // A pending save shows its values until the reloaded item differs; an
    // unchanged reload keeps them.
    void pending()
    {
        DocumentListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setDocument(document());
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.setPending(u"g1"_s, ItemDraft(u"saved"_s, {}, {}, {}, {}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(cell(m, 4, DocumentListModel::MainRole).toString(), u"saved"_s);
        // An equal document is no sign that the save has arrived, so the pending text has to
        // survive it.
        m.setDocument(document());
        QCOMPARE(cell(m, 4, DocumentListModel::MainRole).toString(), u"saved"_s);
        NoteDocument reloaded = document();
        (*(*reloaded.sections)[2].items)[0].text = u"server"_s;
        m.setDocument(reloaded);
        QCOMPARE(cell(m, 4, DocumentListModel::MainRole).toString(), u"server"_s);
        // The pending entry is removed, not just hidden behind the server's text; otherwise it
        // could come back on a later reload.
        QVERIFY(!m.pending(u"g1"_s));
    }

    // A reload that changes one item announces that row only.
    void reloadByRow()
    {
        DocumentListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setDocument(document());
        // The spies start after the first fill, so they record the reload alone.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        NoteDocument reloaded = document();
        (*(*reloaded.sections)[2].items)[1].text = u"new"_s;
        m.setDocument(reloaded);
        // The rows are the same in number and order, so a reset, which would make views rebuild
        // everything, must not happen.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 5);
    }

    // The template names a head whose title only repeats its key; the texts that
    // follow the UI language are announced again on a switch, heads and items.
    void namesAndLanguage()
    {
        // The presenter keeps pointers to these objects, so they are declared before it and
        // destroyed after it.
        NoteLists lists;
        DetailState detail;
        TemplateListModel templates;
        NotePresenter note{{.detail = &detail, .templates = &templates, .asks = &lists.asks, .topics = &lists.topics}};
        DocumentListModel &m = *note.document();
        Recording meeting;
        meeting.kind = u"meeting"_s;
        detail.setRecording(meeting);
        NoteDocument doc = document();
        (*doc.sections)[1].title = u"b"_s;
        doc.templateRef = TemplateRef{u"tpl"_s, u"Mine"_s};
        detail.setDocument(doc);
        // The title equals the key "b" and the template is not loaded yet, so the head falls back
        // to the Korean name for a bullets section.
        QCOMPARE(cell(m, 2, DocumentListModel::TitleRole).toString(), u"요점"_s);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        TemplateSection named;
        named.key = u"b"_s;
        named.title = u"Open points"_s;
        // The template is found by the id "tpl" and its section by the key "b". It arrives after
        // the document, so the model has to rename a head that is already shown.
        templates.setTemplates({TemplateInfo(u"tpl"_s, u"meeting"_s, u"Mine"_s, std::nullopt, std::nullopt,
                                             QList<TemplateSection>{named})});
        QCOMPARE(cell(m, 2, DocumentListModel::TitleRole).toString(), u"Open points"_s);
        QCOMPARE(touched(changed), (QList<int>{0, 2, 3})); // the heads only

        changed.clear();
        Lang::setCurrent(UILang::en);
        note.retranslate();
        QCOMPARE(touched(changed), (QList<int>{0, 1, 2, 3, 4, 5}));
        // The const view keeps the loop from detaching the spy's list. The third signal argument
        // holds the roles, which must name each text that depends on the language.
        for (const QList<QVariant> &signal : std::as_const(changed)) {
            const QList<int> roles = signal.at(2).value<QList<int>>();
            QVERIFY(roles.contains(DocumentListModel::TitleRole) && roles.contains(DocumentListModel::MetaRole)
                    && roles.contains(DocumentListModel::ReviewPillRole));
        }
    }
};

OSTREL_TEST(DocumentListModelTest)
#include "DocumentListModelTest.moc"
