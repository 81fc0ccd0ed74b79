#include "shell/Application.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTest>
#include <QWindow>

// The desktop entry, the window class and the window icon agree: docks match a
// window to its launcher by the entry's StartupWMClass (X11: the window class,
// which is the application name) or its file name (Wayland: the app id, which
// is the desktop file name), and show the entry's icon.
class AppIdentityTest : public QObject
{
    Q_OBJECT

    QString m_org, m_name, m_version, m_desktop;
    QIcon m_icon;

private Q_SLOTS:
    void init()
    {
        m_org = QCoreApplication::organizationName();
        m_name = QCoreApplication::applicationName();
        m_version = QCoreApplication::applicationVersion();
        m_desktop = QGuiApplication::desktopFileName();
        m_icon = QGuiApplication::windowIcon();
    }

    void cleanup()
    {
        QCoreApplication::setOrganizationName(m_org);
        QCoreApplication::setApplicationName(m_name);
        QCoreApplication::setApplicationVersion(m_version);
        QGuiApplication::setDesktopFileName(m_desktop);
        QGuiApplication::setWindowIcon(m_icon);
    }

    void entryMatchesTheWindows()
    {
        setAppNames();
        setAppIcon();

        const QString path = QStringLiteral(OSTREL_DESKTOP_ENTRY);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, QString> keys;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                keys.insert(line.left(equals), line.mid(equals + 1));
        }
        QCOMPARE(keys.value(u"StartupWMClass"_qs), QCoreApplication::applicationName());
        QCOMPARE(QFileInfo(path).fileName(), QGuiApplication::desktopFileName() + u".desktop.in"_qs);
        QCOMPARE(keys.value(u"Icon"_qs), QGuiApplication::desktopFileName());

        // Every window carries the icon the entry names.
        QWindow window;
        QVERIFY(!window.icon().isNull());
        QVERIFY(!window.icon().pixmap(64).isNull());
        QFile shipped(QFileInfo(path).dir().filePath(keys.value(u"Icon"_qs) + u".svg"_qs));
        QFile built(u":/ostrel/io.ostrel.Ostrel.svg"_qs);
        QVERIFY(shipped.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        QCOMPARE(built.readAll(), shipped.readAll());
    }
};

OSTREL_TEST(AppIdentityTest)
#include "AppIdentityTest.moc"
