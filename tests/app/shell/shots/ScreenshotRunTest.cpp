#include "support/app/ModelRig.h"
#include "model/app/AppModel.h"
#include "shell/Application.h"
#include "model/LangStore.h"
#include "shell/shots/ShotDriver.h"
#include "shell/shots/ShotScripts.h"
#include "shell/theme/Look.h"
#include "support/FakeLibrary.h"
#include "support/SeedLibrary.h"
#include "support/TestRegistry.h"
#include "support/app/LayoutCheck.h"

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

namespace {

QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Where a run's pictures stay for a person to look at.
QString runFolder(const QString &row)
{
    return QDir(QCoreApplication::applicationDirPath() + u"/../shots/screenshot-mode/"_qs).absoluteFilePath(row);
}

// A picture with hardly any colours is an empty window, not a view.
bool looksBlank(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size() < 12;
}

// The scenes each script writes with the seeded account: a lecture opened
// first without topics has them made (02e), one with topics has its first
// bullet edited (02h).
QStringList expectedScenes(ShotOptions::Script script, bool topics = false)
{
    QStringList names = ShotScripts::sceneNames(script);
    names.removeAll(topics ? u"02e-topics-made"_qs : u"02h-inline-summary"_qs);
    return names;
}

QSize expectedSize(ShotOptions::Script script, const QString &scene, QSize window)
{
    for (const ShotScene &s : ShotScripts::script(script))
        if (s.name == scene && s.capture == ShotScene::Capture::offscreen)
            return s.size;
    return window;
}

// Every id the seeded library could show by mistake in place of its text.
QStringList rawIds(const FakeLibrary &library)
{
    QStringList ids;
    for (const FakeLibrary::Note &n : library.notes()) {
        ids << n.id;
        for (const FakeLibrary::Item &i : n.items)
            ids << i.id;
    }
    for (const FakeLibrary::Template &t : library.templates())
        ids << t.id;
    return ids;
}

const QList<std::pair<QString, ShotOptions::Script>> scripts{{u"main"_qs, ShotOptions::Script::main},
                                                             {u"names"_qs, ShotOptions::Script::names},
                                                             {u"gaps"_qs, ShotOptions::Script::gaps},
                                                             {u"auth"_qs, ShotOptions::Script::auth},
                                                             {u"translate"_qs, ShotOptions::Script::translate}};

} // namespace

// Every script of the screenshot mode through the real program: the app model
// on the fake server seeded with a library, the real main window offscreen.
// Each run writes every scene, at the window's size, not blank, with no QML
// warning and no layout fault (LayoutCheck) in the views it was made from;
// light and dark, Korean and English pictures of a scene differ.
class ScreenshotRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void cleanup()
    {
        qInstallMessageHandler(previousHandler);
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
    }

    // CTest runs each row as an entry of its own (tests/CMakeLists.txt names them).
    void runs_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("topics"); // the lecture's topics were made before
        const QSize usual = ShotOptions().windowSize;
        for (const auto &[name, script] : scripts)
            for (const QString &lang : {u"ko"_qs, u"en"_qs}) {
                QTest::addRow("%s-light-%s", qPrintable(name), qPrintable(lang))
                    << int(script) << false << lang << usual << false;
                QTest::addRow("%s-dark-%s", qPrintable(name), qPrintable(lang))
                    << int(script) << true << lang << usual << false;
            }
        // The smallest window the program allows.
        const QSize smallest(980, 620);
        QTest::addRow("main-small-light-ko") << int(ShotOptions::Script::main) << false << u"ko"_qs << smallest
                                             << true;
        QTest::addRow("main-small-dark-en") << int(ShotOptions::Script::main) << true << u"en"_qs << smallest
                                            << true;
    }
    void runs()
    {
        QFETCH(int, script);
        QFETCH(bool, dark);
        QFETCH(QString, lang);
        QFETCH(QSize, size);
        QFETCH(bool, topics);
        const auto variant = ShotOptions::Script(script);
        const QString folder = runFolder(QString::fromLatin1(QTest::currentDataTag()));
        QDir(folder).removeRecursively();

        ModelRig rig;
        FakeLibrary library(rig.server.http());
        SeedLibrary seed(rig.server.http(), library, QDateTime::currentDateTime());
        SeedLibrary::storeTopics(rig.storeRoot, u"rec-econ-06"_qs);
        if (topics)
            SeedLibrary::storeTopics(rig.storeRoot, SeedLibrary::lectureId());
        rig.settings()->setValue(u"appLanguage"_qs, lang);
        CompositionRoot::Options options = rig.options();
        options.env.insert(u"RADEZ_ARA_SNAPSHOT"_qs, folder); // as the mode starts: no sign-in sheet of its own
        ModelServices services = CompositionRoot::build(options);
        auto now = rig.now;
        rig.model = std::make_unique<AppModel>(std::move(services), [now] { return now->load(); });
        AppModel &model = *rig.model;
        AppModel::setQmlInstance(&model);
        LangStore::instance()->apply(lang);
        // The program has started and listed the account's notes.
        QTRY_VERIFY_WITH_TIMEOUT(
            model.library()->notes()->count() > 0 && model.library()->templates()->count() > 0, 10000);

        {
            QQmlApplicationEngine engine;
            QVERIFY(loadMainWindow(engine));
            ShotOptions o;
            o.folder = folder;
            o.dark = dark;
            o.script = variant;
            o.pace = 0.1;
            o.quitAtEnd = false;
            o.windowSize = size;
            ShotDriver driver(&model, o);
            QStringList layoutFaults;
            const QStringList ids = rawIds(library);
            connect(&driver, &ShotDriver::pictureWritten, this, [&](const QString &scene, QQuickWindow *window) {
                for (const QString &f : LayoutCheck::faults(window, ids))
                    layoutFaults << scene + u": "_qs + f;
            });
            driver.start();
            QTRY_VERIFY_WITH_TIMEOUT(driver.isFinished(), 240000);
            QVERIFY2(driver.problems().isEmpty(), qPrintable(driver.problems().join(u'\n')));
            // Qt Test cuts long messages: every fault goes to the log.
            for (const QString &f : std::as_const(layoutFaults))
                qInfo().noquote() << f;
            QVERIFY2(layoutFaults.isEmpty(),
                     qPrintable(u"%1 layout faults, the first: "_qs.arg(layoutFaults.size()) + layoutFaults.value(0)));
        }
        AppModel::setQmlInstance(nullptr);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));

        // Each scene changes what is shown: a picture equal to the one before
        // is a step that did not reach the views.
        QImage previous;
        QString previousScene;
        for (const QString &scene : expectedScenes(variant, topics)) {
            const QImage image(QDir(folder).filePath(scene + u".png"_qs));
            QVERIFY2(!image.isNull(), qPrintable(scene + u" was not written"_qs));
            QCOMPARE(image.size(), expectedSize(variant, scene, size));
            QVERIFY2(!looksBlank(image), qPrintable(scene + u" is blank"_qs));
            QVERIFY2(image != previous, qPrintable(scene + u" shows the same as "_qs + previousScene));
            previous = image;
            previousScene = scene;
        }
    }

    // Reads the pictures of `runs`: the same scene differs between light and
    // dark, and between Korean and English.
    void looksDiffer()
    {
        const auto picture = [](const QString &row, const QString &scene) {
            return QImage(QDir(runFolder(row)).filePath(scene + u".png"_qs));
        };
        for (const auto &[name, script] : scripts)
            for (const QString &scene : expectedScenes(script)) {
                const QImage light = picture(name + u"-light-ko"_qs, scene);
                const QImage dark = picture(name + u"-dark-ko"_qs, scene);
                QVERIFY2(!light.isNull() && !dark.isNull(), qPrintable(name + u": "_qs + scene));
                QVERIFY2(light != dark, qPrintable(name + u": "_qs + scene + u" is the same in light and dark"_qs));
            }
        const QImage ko = picture(u"main-light-ko"_qs, u"01-home"_qs);
        const QImage en = picture(u"main-light-en"_qs, u"01-home"_qs);
        QVERIFY(!ko.isNull() && !en.isNull());
        QVERIFY2(ko != en, "01-home is the same in Korean and English");
    }
};

OSTREL_TEST(ScreenshotRunTest)
#include "ScreenshotRunTest.moc"
