/*
 * Loads a QML window from source text, drives and photographs it, and collects the warnings Qt
 * logs meanwhile. The message handler is a plain function, so its buffer and the handler it
 * forwards to are file-level pointers with room for one live QmlWarnings at a time. Warnings
 * logged while a scene loads are caught only if the collector exists first.
 */
#include "support/app/QmlScene.h"

#include "support/app/LayoutCheck.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>

namespace {

QStringList *collected = nullptr;
QtMessageHandler passOn = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages are not collected, but they still reach the previous handler below.
    if (collected && type != QtDebugMsg && type != QtInfoMsg)
        collected->append(message);
    if (passOn)
        passOn(type, context, message);
}

} // namespace

QmlWarnings::QmlWarnings()
{
    collected = new QStringList;
    m_previous = qInstallMessageHandler(collect);
    passOn = m_previous;
}

QmlWarnings::~QmlWarnings()
{
    // The old handler goes back before the buffer is freed, so no later message is sent to
    // collect().
    qInstallMessageHandler(m_previous);
    passOn = nullptr;
    delete collected;
    collected = nullptr;
}

QStringList QmlWarnings::take()
{
    QStringList all = *collected;
    collected->clear();
    return all;
}

QmlScene::QmlScene(const QByteArray &qml)
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_component = std::make_unique<QQmlComponent>(&m_engine);
    m_component->setData(qml, QUrl(QStringLiteral("file:///scene/Scene.qml")));
    QObject *root = m_component->create();
    if (!root) {
        m_errors = m_component->errorString();
        return;
    }
    m_window = qobject_cast<QQuickWindow *>(root);
    if (!m_window) {
        // A root of another type is deleted here, leaving m_window null and the reason in
        // m_errors.
        m_errors = QStringLiteral("the scene's root is not a window");
        delete root;
    }
}

QmlScene::~QmlScene()
{
    // The window was made by create() and belongs to the scene; it goes here, before the engine
    // member is destroyed.
    delete m_window;
}

QPoint QmlScene::centre(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Handles Latin-1 text only: toLatin1() turns other characters, such as Hangul, into 0.
void QmlScene::type(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

QString QmlScene::shoot(const QString &name) const
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../shots");
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(name + QStringLiteral(".png"));
    // Saved before the check, so the picture is there to look at when verify() fails the test.
    m_window->grabWindow().save(path);
    LayoutCheck::verify(m_window, name);
    return path;
}

namespace LookRows {

void addLookRows()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("lang");
    QTest::newRow("light ko") << false << QStringLiteral("ko");
    QTest::newRow("light en") << false << QStringLiteral("en");
    QTest::newRow("dark ko") << true << QStringLiteral("ko");
    QTest::newRow("dark en") << true << QStringLiteral("en");
}

// Works only in a test whose data function called addLookRows(), as QFETCH reads those columns.
// The result, such as "dark-ko", can go into a picture's name.
QString applyLookRow()
{
    QFETCH(bool, dark);
    QFETCH(QString, lang);
    Look::instance()->forceDark(dark);
    LangStore::instance()->apply(lang);
    return (dark ? QStringLiteral("dark-") : QStringLiteral("light-")) + lang;
}

} // namespace LookRows
