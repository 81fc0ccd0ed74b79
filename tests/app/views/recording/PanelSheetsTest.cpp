#include "support/app/ItemFind.h"

#include "model/app/AppModel.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

// The recording panel where the program puts it, in the real root window over
// the real model: the chips that ask for a sheet open it in the window's one
// general sheet, with the running recording's values.
class PanelSheetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { LangStore::instance()->apply(u"en"_s); }

    void chipsOpenTheirSheets_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("startText");

        QTest::newRow("context chip") << QStringList{u"contextChip"_s} << int(SheetKind::Context) << u"contextText"_s
                                      << u"Physics, week 3"_s;
        QTest::newRow("folder menu's new folder") << QStringList{u"folderChip"_s, u"choice-extra"_s}
                                                  << int(SheetKind::NewFolder) << u"folderName"_s << QString();
    }
    void chipsOpenTheirSheets()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, startText);

        RootRig rig;
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        QVERIFY(rig.load());
        rig.model().record(u"lecture"_s, u"mic"_s);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().session()->active(), 10000);
        rig.model().setSessionContext(u"Physics, week 3"_s);

        // The panel slides in; a chip is clicked once it stands still.
        QQuickItem *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = findItem(rig.window(), u"panel"_s))
                                     && panel->x() + panel->width() <= panel->parentItem()->width(),
                                 10000);
        for (const QString &name : clicks) {
            QQuickItem *target = nullptr;
            QTRY_VERIFY2((target = findItem(rig.window(), name)) && target->isVisible(), qPrintable(name));
            RootRig::click(target);
        }
        QTRY_COMPARE(rig.model().sheet()->kind(), kind);
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findItem(rig.window(), field)) && input->isVisible());
        QCOMPARE(input->property("text").toString(), startText);

        rig.model().stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().session()->active(), 10000);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(PanelSheetsTest)
#include "PanelSheetsTest.moc"
