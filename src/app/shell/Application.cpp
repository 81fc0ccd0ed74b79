#include "shell/Application.h"

#include "model/app/AppModel.h"
#include "model/app/CompositionRoot.h"
#include "model/settings/StartSettings.h"
#include "shell/SingleInstance.h"
#include "shell/shots/ShotDriver.h"
#include "text/Lang.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

QStringList fontDirectories()
{
    // An installed program reads its own copy first; one run from its build
    // folder reads the source tree's.
    const QString appDir = QCoreApplication::applicationDirPath();
    return {appDir + QStringLiteral("/../share/ostrel/fonts"), appDir + QStringLiteral("/fonts"),
            QStringLiteral(OSTREL_SOURCE_FONT_DIR)};
}

// Qt ends the process with abort() when no platform plugin can connect, which
// the display check before start-up leaves only for odd cases (a display that
// answers but refuses this client): say it in a line and exit instead.
QtMessageHandler otherHandler = nullptr;

void sayWindowFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs("ostrel: cannot open a window: the display refused it or is not running; "
                   "start Ostrel from your desktop.\n",
                   stderr);
        std::_Exit(1);
    }
    if (otherHandler)
        otherHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

void setAppNames()
{
    QApplication::setOrganizationName(QStringLiteral("Wrenfold"));
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    QApplication::setApplicationVersion(QStringLiteral(OSTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.ostrel.Ostrel"));
}

void setAppIcon()
{
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/ostrel/io.ostrel.Ostrel.svg")));
}

QString registerAppFonts(const QStringList &directories)
{
    QString family;
    for (const QString &dirPath : directories) {
        const QDir dir(dirPath);
        const QStringList files = dir.entryList({QStringLiteral("Pretendard-*.otf")}, QDir::Files);
        for (const QString &file : files) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            if (id >= 0 && family.isEmpty())
                family = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        if (!family.isEmpty())
            break;
    }
    if (family.isEmpty() && QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK KR")))
        family = QStringLiteral("Noto Sans CJK KR");
    return family;
}

std::future<QString> startAppFonts()
{
    return std::async(std::launch::async, registerAppFonts, fontDirectories());
}

void useAppFont(const QString &family)
{
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSizeF(QGuiApplication::font().pointSizeF());
        QGuiApplication::setFont(font);
    }
}

void installAppFonts()
{
    useAppFont(registerAppFonts(fontDirectories()));
}

bool loadMainWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Ostrel/qml/shell/Main.qml")));
    return !engine.rootObjects().isEmpty();
}

int claimStore(SingleInstance &instance)
{
    switch (instance.claim()) {
    case SingleInstance::Role::owner:
        return -1;
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::unreachable:
        // Not resolved yet by the model: the language comes from the settings here.
        Lang::apply(QSettings().value(Lang::settingKey).toString());
        std::fprintf(stderr, "%s\n", qPrintable(SingleInstance::unreachableText()));
        return 1;
    }
    return 1;
}

int runOstrel(int argc, char *argv[])
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    setAppNames();
    otherHandler = qInstallMessageHandler(sayWindowFailure);
    QApplication app(argc, argv);
    qInstallMessageHandler(otherHandler);
    // One program per store: a second launch raises the running one's window and
    // leaves before anything reads the store.
    SingleInstance instance(StartSettings::storeRootFrom(QProcessEnvironment::systemEnvironment()));
    if (const int leave = claimStore(instance); leave >= 0)
        return leave;
    setAppIcon();
    // With a tray icon the program goes on after its windows close; the tray
    // brings the main window back.
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable());

    // The model reads the settings (the interface language among them) and starts
    // every service before the first window exists; the fonts are read meanwhile.
    std::future<QString> fonts = startAppFonts();
    const std::unique_ptr<AppModel> model = CompositionRoot::makeModel();
    AppModel::setQmlInstance(model.get());
    useAppFont(fonts.get());

    QQmlApplicationEngine engine;
    if (!loadMainWindow(engine))
        return 1;
    QObject::connect(&instance, &SingleInstance::raiseRequested, &engine, [&engine] {
        if (auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0))) {
            window->showNormal();
            if (QGuiApplication::platformName() != u"offscreen") // which cannot raise
                window->raise();
            window->requestActivate();
        }
    });
    if (const std::optional<ShotOptions> shots = ShotOptions::fromEnvironment(QProcessEnvironment::systemEnvironment()))
        (new ShotDriver(model.get(), *shots, model.get()))->start();
    return app.exec();
}
