/*
 * Each test starts the root window in Korean, leaves something half done in it, switches to
 * English through the settings and then looks items up by object name to see what changed and what
 * stayed. The order is the same throughout: store the language, load, type, note the Korean text,
 * switch, wait for one label to change, and only then compare the rest. Guarded pointers taken
 * before the switch tell whether the very item typed into survived it. Every test has a rig of its
 * own, but the language store is shared by the process and is reset after each run.
 */
#include "support/app/ItemFind.h"

#include "views/recording/CaptionPanel.h"
#include "server/AuthConfig.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "model/share/NoteShare.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using Reply = FakeServer::Reply;

namespace {

// Milliseconds allowed for a sheet's field to appear for the first time, three times the 5000 that
// Qt Test's waiting macros use by default. Waits for a label to change after the switch keep the
// default.
constexpr int waitMs = 15000;

// A missing item gives an empty string, so the waiting macros can poll this while an item is still
// being made. The price is that a caller can't tell a missing item from one without text.
QString text(const RootRig &rig, const QString &name, const char *property = "text")
{
    const QQuickItem *it = rig.item(name);
    return it ? it->property(property).toString() : QString();
}

// Gives the field the focus and replaces its text by typing, as a user would.
void typeInto(const RootRig &rig, QQuickItem *field, const QString &typed)
{
    // The key events below are sent to the window, which hands them to whichever item has the
    // focus. Without waiting for it here, the select-all and delete could land in another field.
    field->forceActiveFocus();
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(rig.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(rig.window(), Qt::Key_Delete);
    QmlScene::type(rig.window(), typed);
}

// The user switches the interface language in the settings.
void switchTo(RootRig &rig, const QString &lang)
{
    // Goes through the settings model and not straight to LangStore, so the path from the stored
    // choice to the visible text is tested as well.
    rig.model().settings()->setLanguage(lang);
}

} // namespace

// A language switch in the real root window over the real model: every open
// sheet, panel and window shows the new language, and what the user had
// typed into a sheet is still there, in the same field, still focused.
class LanguageSwitchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every data row too. LangStore outlives the rig, so without this a row that
    // stopped early would leave its language to the next one.
    void cleanup() { LangStore::instance()->apply(u"en"_s); }

    // A row names the sheet to open, the field to type into and one control whose text proves the
    // language, with that text in both languages.
    void sheetKeepsTyping_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QString>("opener"); // clicked before typing; empty: none
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");

        const QVariantMap item{{u"id"_s, u"i1"_s}, {u"text"_s, u"결과를 함께 봤다"_s}};
        const QVariantMap segment{{u"key"_s, 2}, {u"idx"_s, 2}, {u"startMs"_s, 8000}, {u"text"_s, u"숫자가 좋아졌다"_s}};
        // A copy of the segment with a name added. The label in the "speaker" row quotes that
        // name, so the words around it must change while the name stays as it is.
        QVariantMap speaker = segment;
        speaker.insert(u"name"_s, u"민지"_s);
        const QString cancelKo = u"취소"_s;
        const QString cancelEn = u"Cancel"_s;
        QTest::newRow("item") << int(SheetKind::EditItem)
                              << QVariantMap{{u"key"_s, u"i1"_s}, {u"item"_s, item}, {u"sectionType"_s, u"summary"_s}}
                              << QString() << u"itemText"_s << u"sheetCancel"_s << cancelKo << cancelEn;
        QTest::newRow("segment") << int(SheetKind::EditSegment) << segment << QString() << u"segmentText"_s
                                 << u"sheetCancel"_s << cancelKo << cancelEn;
        QTest::newRow("speaker") << int(SheetKind::RenameSpeaker) << speaker << QString() << u"speakerName"_s
                                 << u"scope-all"_s << u"'민지'의 말 전체"_s << u"Everything '민지' said"_s;
        QTest::newRow("replace") << int(SheetKind::Replace) << QVariantMap() << QString() << u"replaceFind"_s
                                 << u"sheetCancel"_s << cancelKo << cancelEn;
        QTest::newRow("new folder") << int(SheetKind::NewFolder) << QVariantMap() << QString() << u"folderName"_s
                                    << u"sheetCancel"_s << cancelKo << cancelEn;
        QTest::newRow("vocabulary") << int(SheetKind::Vocabulary) << QVariantMap() << QString()
                                    << u"vocabularyText"_s << u"sheetCancel"_s << cancelKo << cancelEn;
        QTest::newRow("context") << int(SheetKind::Context) << QVariantMap{{u"text"_s, QString()}} << QString()
                                 << u"contextText"_s << u"sheetCancel"_s << cancelKo << cancelEn;
        // The only row with an opener: the sheet itself has no template name field until its "new"
        // button has been clicked.
        QTest::newRow("template editor") << int(SheetKind::Templates) << QVariantMap() << u"templatesNew"_s
                                         << u"templateName"_s << u"templateSave"_s << u"양식 만들기"_s
                                         << u"Create template"_s;
    }
    // The label is what the test waits on; everything about the typed text is compared only after
    // the label has turned English, when the switch is known to have reached the sheet.
    void sheetKeepsTyping()
    {
        QFETCH(int, kind);
        QFETCH(QVariantMap, payload);
        QFETCH(QString, opener);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, ko);
        QFETCH(QString, en);

        RootRig rig;
        // Stored before load(), so that the window comes up in Korean. Set afterwards, it would be
        // a second language switch of its own.
        rig.models.settings()->setValue(u"appLanguage"_s, u"ko"_s);
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        QVERIFY(rig.load());
        rig.model().sheet()->open(kind, payload);
        if (!opener.isEmpty()) {
            QTRY_VERIFY(rig.item(opener) && rig.item(opener)->isVisible());
            RootRig::click(rig.item(opener));
        }
        // Turns null by itself when the item is destroyed, where a plain pointer would dangle. The
        // lookup sits inside the waiting macro, so the item is searched for again at each poll
        // until it exists and is visible.
        QPointer<QQuickItem> input;
        QTRY_VERIFY_WITH_TIMEOUT((input = rig.item(field)) && input->isVisible(), waitMs);
        typeInto(rig, input, u"half typed"_s);
        // Proves the Korean start. Without it the wait below could succeed on a sheet that had
        // been English all along.
        QCOMPARE(text(rig, label), ko);

        switchTo(rig, u"en"_s);
        QTRY_COMPARE(text(rig, label), en);
        // Two ways of losing the field are caught: destroyed, when the pointer is null, and
        // replaced, when the name now leads to another item. A rebuilt field with its text copied
        // over would pass the text comparison but not this.
        QVERIFY2(input && rig.item(field) == input, "the field was built again");
        QCOMPARE(input->property("text").toString(), u"half typed"_s);
        QVERIFY(input->hasActiveFocus());
        QCOMPARE(rig.model().sheet()->kind(), kind);
        // Typing goes on where it stopped.
        QmlScene::type(rig.window(), u" more"_s);
        // The typed keys go to the focused item at its cursor. The exact result "half typed more"
        // therefore also shows that the cursor was still at the end and that nothing was selected,
        // as a selection would have been overwritten.
        QCOMPARE(input->property("text").toString(), u"half typed more"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The template editor's section cards re-label too, keeping the section's
    // typed title and its type.
    void templateSectionsRelabel()
    {
        RootRig rig;
        rig.models.settings()->setValue(u"appLanguage"_s, u"ko"_s);
        QVERIFY(rig.load());
        rig.model().sheet()->open(SheetKind::Templates);
        QTRY_VERIFY(rig.item(u"templatesNew"_s) && rig.item(u"templatesNew"_s)->isVisible());
        RootRig::click(rig.item(u"templatesNew"_s));
        QPointer<QQuickItem> title;
        QTRY_VERIFY_WITH_TIMEOUT((title = rig.item(u"sectionTitle0"_s)) && title->isVisible(), waitMs);
        QQuickItem *type = rig.item(u"sectionType0"_s);
        // The type is compared by its index, which must stay, while the word shown for it must
        // change. A negative index would mean that nothing was chosen, and keeping it would prove
        // nothing.
        const int typeIndex = type->property("currentIndex").toInt();
        QVERIFY(typeIndex >= 0);
        const QString typeKo = type->property("displayText").toString();
        typeInto(rig, title, u"Decisions"_s);
        // Read before the switch, because the wait below only asks for a text that differs from
        // this one. The English wording is then checked by its beginning.
        const QString exampleKo = text(rig, u"sectionExampleLabel0"_s);

        switchTo(rig, u"en"_s);
        QTRY_VERIFY(text(rig, u"sectionExampleLabel0"_s) != exampleKo);
        QVERIFY(text(rig, u"sectionExampleLabel0"_s).startsWith(u"Format example"_s));
        QCOMPARE(type->property("currentIndex").toInt(), typeIndex);
        QVERIFY(type->property("displayText").toString() != typeKo);
        QVERIFY(title);
        QCOMPARE(rig.model().sheet()->kind(), int(SheetKind::Templates));
        rig.shoot(u"language-switch-template-editor"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The search panel, the export dialog and the captions window are not
    // rebuilt with the window's content; they follow the switch themselves.
    void panelsAndWindowsFollow()
    {
        RootRig rig;
        rig.models.settings()->setValue(u"appLanguage"_s, u"ko"_s);
        QVERIFY(rig.load());
        // The export dialog is made the first time an export is asked for
        // (with no note open it is made but offers nothing, so it stays shut).
        rig.model().share()->askExport(u"markdown"_s);
        // Looked up as a plain QObject, because rig.item() deals in visual items. It has to come
        // after askExport(), which is what brings the dialog into being.
        QObject *exportDialog = rig.find<QObject>(u"exportDialog"_s);
        QVERIFY(exportDialog);
        QCOMPARE(exportDialog->property("acceptLabel").toString(), u"저장"_s);
        QCOMPARE(exportDialog->property("rejectLabel").toString(), u"취소"_s);
        // Taken from the rig's own engine, so this is the instance the loaded QML shares; a panel
        // made by hand would not be.
        auto *captions = rig.engine().singletonInstance<CaptionPanel *>(qmlTypeId("Ostrel", 1, 0, "Captions"));
        QVERIFY(captions);
        captions->show();
        // The panel's window may come a little after show(), so its title is read only once the
        // window is there.
        QTRY_VERIFY(captions->window());
        QCOMPARE(captions->window()->title(), u"실시간 글"_s);

        rig.model().library()->setSearchOpen(true);
        QPointer<QQuickItem> field;
        QTRY_VERIFY((field = rig.item(u"searchField"_s)) && field->isVisible());
        QCOMPARE(field->property("placeholderText").toString(), u"제목, 전사, 문서에서 찾기"_s);
        QCOMPARE(text(rig, u"closeButton"_s), u"닫기"_s);
        typeInto(rig, field, u"budget"_s);

        switchTo(rig, u"en"_s);
        // Only the close button is waited for. The placeholder, both dialog labels and the window
        // title are compared at once after it, so they must have followed by the time the button
        // has.
        QTRY_COMPARE(text(rig, u"closeButton"_s), u"Close"_s);
        QCOMPARE(field->property("placeholderText").toString(), u"Search titles, transcripts, and documents"_s);
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), u"budget"_s);
        QCOMPARE(exportDialog->property("acceptLabel").toString(), u"Save"_s);
        QCOMPARE(exportDialog->property("rejectLabel").toString(), u"Cancel"_s);
        QCOMPARE(captions->window()->title(), u"Live text"_s);
        captions->hide();
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The sign-in sheet while it is open: its texts switch, the e-mail typed stays.
    void signInSheetFollows()
    {
        RootRig rig;
        rig.models.settings()->setValue(u"appLanguage"_s, u"ko"_s);
        FakeServer &http = rig.models.server.http();
        // Sent as the fake server's answer to the sign-in configuration request. The test builds
        // it with the program's own AuthConfig and toJson(), so the reply keeps the shape that
        // class writes.
        const AuthConfig config{u"cognito"_s, u"ap-northeast-2"_s, u"pool"_s, u"client1"_s};
        http.reply("GET", u"/v1/auth/config"_s, Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
        // Points sign-in at the same fake server. Like the canned reply, it is in place before
        // load(), because the window may ask for either as soon as it comes up.
        rig.models.cognitoEndpoint = http.url(u"/"_s);
        QVERIFY(rig.load(false));
        QPointer<QQuickItem> email;
        QTRY_VERIFY_WITH_TIMEOUT((email = rig.item(u"emailField"_s)) && email->isVisible(), waitMs);
        typeInto(rig, email, u"kim@example.com"_s);
        const QString titleKo = text(rig, u"authTitle"_s);
        const QString actionKo = text(rig, u"authMain"_s);
        // The Korean texts are only remembered, not spelt out, and the test asks that they differ
        // later. An empty title here would make that difference meaningless.
        QVERIFY(!titleKo.isEmpty());

        switchTo(rig, u"en"_s);
        QTRY_VERIFY(text(rig, u"authTitle"_s) != titleKo);
        QVERIFY(text(rig, u"authMain"_s) != actionKo);
        QCOMPARE(text(rig, u"authLater"_s), u"Later"_s);
        QVERIFY(email);
        QCOMPARE(email->property("text").toString(), u"kim@example.com"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(LanguageSwitchTest)
#include "LanguageSwitchTest.moc"
