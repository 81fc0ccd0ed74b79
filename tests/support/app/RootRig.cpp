#include "support/app/RootRig.h"

#include "shell/Application.h"
#include "support/app/LayoutCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

RootRig::RootRig() = default;

RootRig::~RootRig()
{
    // The views go before the model they bind to.
    m_engine.reset();
    AppModel::setQmlInstance(nullptr);
}

bool RootRig::load(bool waitReady)
{
    if (waitReady)
        models.ready();
    else
        models.start();
    AppModel::setQmlInstance(models.model.get());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    if (!loadMainWindow(*m_engine))
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window))
        return false;
    // Window shortcuts match only in the focused window.
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window);
}

QQuickWindow *RootRig::topLevel(const QString &name) const
{
    if (m_window && m_window->objectName() == name)
        return m_window;
    return m_window ? m_window->findChild<QQuickWindow *>(name) : nullptr;
}

void RootRig::click(const QQuickItem *item)
{
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre(item));
}

QString RootRig::shoot(QQuickWindow *window, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../shots");
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(name + QStringLiteral(".png"));
    // A panel caught sliding in lies across the window's edge: the picture and
    // the check wait until it has arrived (or left).
    if (const auto *panel = window->findChild<QQuickItem *>(QStringLiteral("panel"))) {
        const bool still = QTest::qWaitFor([panel] {
            const qreal slide = panel->property("slide").toReal();
            return slide == 0 || slide == 1;
        });
        if (!still)
            QTest::qFail("the panel did not stop sliding", __FILE__, __LINE__);
    }
    window->grabWindow().save(path);
    LayoutCheck::verify(window, name);
    return path;
}
