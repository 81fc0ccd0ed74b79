#include "model/app/AppModel.h"
#include "model/SheetKind.h"
#include "shell/shots/ShotScripts.h"
#include "shell/shots/ShotStage.h"
#include "support/FakeLibrary.h"
#include "support/SeedLibrary.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QJSEngine>
#include <QMetaEnum>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = visibleItem(child, name))
            return found;
    return nullptr;
}

} // namespace

// Single scenes of the screenshot scripts, run as the screenshot mode runs
// them (their statements on the model, the stage and the sheet kinds) in the
// real root window over the seeded library, checked for what they show.
class ShotScenesTest : public QObject
{
    Q_OBJECT

    // The scene's condition and then its statements; false when the scene would be skipped.
    static bool play(RootRig &rig, ShotStage &stage, const QString &name)
    {
        const QList<ShotScene> scenes = ShotScripts::script(ShotOptions::Script::main);
        const auto scene = std::find_if(scenes.begin(), scenes.end(), [&](const ShotScene &s) { return s.name == name; });
        if (scene == scenes.end())
            return false;
        QJSEngine &js = rig.engine();
        QJSValue kinds = js.newObject();
        const QMetaEnum names = QMetaEnum::fromType<SheetKind::Kind>();
        for (int i = 0; i < names.keyCount(); ++i)
            kinds.setProperty(QString::fromLatin1(names.key(i)), names.value(i));
        QJSEngine::setObjectOwnership(&rig.model(), QJSEngine::CppOwnership);
        QJSEngine::setObjectOwnership(&stage, QJSEngine::CppOwnership);
        const QJSValueList args{js.newQObject(&rig.model()), js.newQObject(&stage), kinds};
        const auto eval = [&](const QString &body) {
            return js.evaluate(u"(function (app, stage, kinds) { %1 })"_s.arg(body)).call(args);
        };
        if (!scene->when.isEmpty() && !eval(u"return (%1);"_s.arg(scene->when)).toBool())
            return false;
        for (const ShotAction &action : scene->prepare)
            if (action.kind == ShotAction::Kind::run && eval(action.text).isError())
                return false;
        return true;
    }

private Q_SLOTS:
    // The item edit sheet opens on the lecture's first to-do with everything a
    // user's opening shows: its text, owner and due date.
    void editItemShowsOwnerAndDue()
    {
        RootRig rig;
        FakeLibrary library(rig.models.server.http());
        SeedLibrary seed(rig.models.server.http(), library, QDateTime::currentDateTime());
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        QVERIFY(rig.load());
        rig.model().window()->setSelection(SeedLibrary::lectureId());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().detail()->document().has_value(), 10000);

        ShotStage stage(&rig.model());
        stage.setWindow(rig.window());
        QVERIFY(play(rig, stage, u"03-edit-item"_s));
        QTRY_COMPARE(rig.model().sheet()->kind(), int(SheetKind::EditItem));
        QQuickItem *owner = nullptr;
        QTRY_VERIFY((owner = visibleItem(rig.window()->contentItem(), u"itemOwner"_s)));
        QCOMPARE(owner->property("text").toString(), u"수강생 전원"_s);
        QQuickItem *sheet = owner->parentItem();
        QCOMPARE(visibleItem(sheet, u"itemDue"_s)->property("text").toString(), u"2026-12-22"_s);
        QCOMPARE(visibleItem(sheet, u"itemText"_s)->property("text").toString(), u"11장 연습문제 3번, 5번 풀기"_s);
        rig.shoot(u"shot-scene-edit-item"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(ShotScenesTest)
#include "ShotScenesTest.moc"
