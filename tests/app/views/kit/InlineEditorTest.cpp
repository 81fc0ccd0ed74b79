#include "views/kit/InlineEditor.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString self = QStringLiteral("seg:3");
const QString other = QStringLiteral("seg:4");

// Runs one step of a script against an editor:
//   open, return, esc, leave   the element's own actions
//   bg                         a click on a pane background (the edit ends)
//   other                      another element's key is set
//   key                        this element's key is set from outside
//   draft=X                    the field's text becomes X (\n for a line break)
//   text=X                     the owner's saved text becomes X
//   focus, blur                the field gains or loses the focus
//   grace                      the focus-loss grace runs out
//   working, idle              the edit queue starts or finishes
void run(const QString &step, InlineEditor &editor, InlineEdits &edits)
{
    const QString value = step.section(QLatin1Char('='), 1).replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (step == QLatin1String("open"))
        editor.open();
    else if (step == QLatin1String("return"))
        editor.submit();
    else if (step == QLatin1String("esc"))
        editor.cancel();
    else if (step == QLatin1String("leave"))
        editor.leave();
    else if (step == QLatin1String("bg"))
        edits.end();
    else if (step == QLatin1String("other"))
        edits.setKey(other);
    else if (step == QLatin1String("key"))
        edits.setKey(self);
    else if (step.startsWith(QLatin1String("draft=")))
        editor.setDraft(value);
    else if (step.startsWith(QLatin1String("text=")))
        editor.setText(value);
    else if (step == QLatin1String("focus"))
        editor.setFocused(true);
    else if (step == QLatin1String("blur"))
        editor.setFocused(false);
    else if (step == QLatin1String("grace"))
        QTRY_VERIFY_WITH_TIMEOUT(edits.key().isEmpty(), 2000);
    else if (step == QLatin1String("working"))
        edits.setWorking(true);
    else if (step == QLatin1String("idle"))
        edits.setWorking(false);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

// The in-place editing rules: what ends an edit and what a closing edit saves.
class InlineEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void script_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QString>("key");   // the open edit at the end
        QTest::addColumn<QString>("shown"); // what the closed element shows

        auto row = [](const char *name, const QString &text, const QStringList &steps, const QStringList &saves,
                      const QString &key, const QString &shown) {
            QTest::newRow(name) << text << steps << saves << key << shown;
        };
        const QString A = QStringLiteral("Alpha");
        const QString B = QStringLiteral("Beta");
        const QStringList none;

        row("return without a change", A, {"open", "return"}, none, "", A);
        row("typed, then Return", A, {"open", "draft=Beta", "return"}, {B}, "", B);
        row("blanks and line breaks around the same text", A, {"open", "draft=  Alpha \\n", "return"}, none, "", A);
        row("typed, then Esc", A, {"open", "draft=Beta", "esc"}, none, "", A);
        row("Esc on a text with blanks at its edges", " Alpha\\n", {"open", "esc"}, none, "", " Alpha\n");
        row("plain click away from a text with blanks at its edges", "Alpha ", {"open", "bg"}, none, "", "Alpha ");
        row("Return on a text with blanks at its edges", "  Alpha", {"open", "return"}, none, "", "  Alpha");
        row("a real change to a text with blanks is saved trimmed", " Alpha ", {"open", "draft= Beta ", "return"},
            {B}, "", B);
        row("all blanks save the empty text", A, {"open", "draft=  \\n ", "return"}, {""}, "", "");
        row("all blanks over an empty text save nothing", "", {"open", "draft=   ", "return"}, none, "", "");
        row("reopened after a save, Return saves nothing twice", A,
            {"open", "draft=Beta", "return", "open", "return"}, {B}, "", B);
        row("typing the old text back while pending saves nothing", A,
            {"open", "draft=Beta", "return", "open", "draft=Alpha", "return"}, {B}, "", B);
        row("Esc while pending keeps the pending value", A, {"open", "draft=Beta", "return", "open", "esc"}, {B}, "",
            B);
        row("the owner's new text replaces the pending value", A,
            {"open", "draft=Beta", "return", "text=Gamma"}, {B}, "", "Gamma");
        row("the queue finishing drops the pending value", A,
            {"working", "open", "draft=Beta", "return", "idle"}, {B}, "", A);
        row("opening is allowed while the queue works", A, {"working", "open", "draft=Beta", "return"}, {B}, "", B);
        row("another element's key saves this one and opens that", A, {"open", "draft=Beta", "other"}, {B},
            other, B);
        row("a click on the background saves", A, {"open", "draft=Beta", "bg"}, {B}, "", B);
        row("focus lost for good ends the edit", A, {"open", "focus", "draft=Beta", "blur", "grace"}, {B}, "", B);
        row("leaving saves and closes", A, {"open", "draft=Beta", "leave"}, {B}, "", B);
        row("a key set from outside opens the element", A, {"key"}, none, self, A);
        row("blur of a closed element does nothing", A, {"focus", "blur"}, none, "", A);
    }

    void script()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, saves);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));

        InlineEdits edits;
        InlineEditor editor;
        editor.setEdits(&edits);
        editor.setEditKey(self);
        editor.setText(text);
        QSignalSpy saved(&editor, &InlineEditor::save);
        for (const QString &step : std::as_const(steps)) {
            run(step, editor, edits);
            if (QTest::currentTestFailed())
                return;
        }
        QStringList got;
        for (const QList<QVariant> &args : std::as_const(saved))
            got << args.at(0).toString();
        QCOMPARE(got, saves);
        QCOMPARE(edits.key(), key);
        QCOMPARE(editor.editing(), key == self);
        QCOMPARE(editor.shown(), shown);
    }

    // Opening puts the shown value (a pending one first) into the draft.
    void openingFillsTheDraft()
    {
        InlineEdits edits;
        InlineEditor editor;
        editor.setEdits(&edits);
        editor.setEditKey(self);
        editor.setText(QStringLiteral("Alpha"));
        QSignalSpy opened(&editor, &InlineEditor::opened);
        editor.open();
        QCOMPARE(editor.draft(), QStringLiteral("Alpha"));
        editor.setDraft(QStringLiteral("Beta"));
        editor.submit();
        editor.open();
        QCOMPARE(editor.draft(), QStringLiteral("Beta"));
        QCOMPARE(opened.size(), 2);
    }

    // Only one element is ever open: a second one's click closes the first.
    void oneEditAtATime()
    {
        InlineEdits edits;
        InlineEditor first;
        InlineEditor second;
        for (InlineEditor *editor : {&first, &second}) {
            editor->setEdits(&edits);
            editor->setText(QStringLiteral("x"));
        }
        first.setEditKey(self);
        second.setEditKey(other);
        first.open();
        QVERIFY(first.editing() && !second.editing());
        second.open();
        QVERIFY(!first.editing() && second.editing());
    }

    // A focus that leaves and comes back within the grace keeps the edit.
    void focusBackInTimeKeepsTheEdit()
    {
        InlineEdits edits;
        InlineEditor editor;
        editor.setEdits(&edits);
        editor.setEditKey(self);
        editor.open();
        editor.setFocused(true);
        editor.setFocused(false);
        QVERIFY(editor.focusGraceRunning());
        editor.setFocused(true);
        QVERIFY(!editor.focusGraceRunning());
        QVERIFY(editor.editing());
        // The edit ending meanwhile stops the pending check too.
        editor.setFocused(false);
        edits.end();
        QVERIFY(!editor.focusGraceRunning());
    }
};

OSTREL_TEST(InlineEditorTest)
#include "InlineEditorTest.moc"
