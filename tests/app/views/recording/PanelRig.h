#pragma once

#include "support/app/ModelRig.h"
#include "support/app/QmlScene.h"

#include "support/FakeLiveServer.h"
#include "support/LiveSocketTo.h"

#include <QTest>

// A model on the fake notes server and the fake live socket, with generated
// audio, registered as the QML AppModel, and the recording panel in a real
// window over it.
struct PanelRig : ModelRig
{
    FakeLiveServer live;
    std::unique_ptr<QmlScene> scene;

    explicit PanelRig(bool pulse = false)
    {
        server.http().reply("GET", u"/v1/me"_qs, FakeServer::Reply::json(profile(true, true)));
        server.http().on("POST", u"/v1/live/paragraphs/translate"_qs, [](const FakeServer::Request &r) {
            return FakeServer::Reply::json({{u"text"_qs, u"EN: "_qs + r.json().value(u"text"_qs).toString()}});
        });
        ModelServices services = CompositionRoot::build(options(pulse));
        services.chunkMillis = 1000;
        services.transcriber = std::make_shared<LiveTranscriber>(std::make_shared<LiveSocketTo>(live.baseUrl()));
        auto now = this->now;
        model = std::make_unique<AppModel>(std::move(services), [now] { return now->load(); });
        AppModel::setQmlInstance(model.get());
        (void)QTest::qWaitFor([this] { return model->me().has_value(); }, 10000);
    }

    ~PanelRig()
    {
        scene.reset();
        AppModel::setQmlInstance(nullptr);
    }

    // The panel in a themed window of the given size.
    QQuickWindow *show(int width = 1000, int height = 760)
    {
        scene = std::make_unique<QmlScene>(QStringLiteral(R"(
import QtQuick
import Ostrel

LookWindow {
    width: %1
    height: %2
    visible: true
    content: RecordingPanel { objectName: "panel" }
}
)").arg(width).arg(height).toUtf8());
        if (!scene->window())
            qWarning("%s", qPrintable(scene->errors()));
        return scene->window();
    }

    // An item of the panel by object name (the panel itself is "panel"). The
    // window builds its content in a loader, whose item QObject lookups from
    // the window do not reach.
    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        auto *content = scene->find<QObject>(QStringLiteral("content"));
        QObject *panel = content ? content->property("item").value<QObject *>() : nullptr;
        if (!panel)
            return nullptr;
        if (panel->objectName() == name)
            return qobject_cast<T *>(panel);
        if (T *found = panel->findChild<T *>(name))
            return found;
        // Popups and their content live in the window's overlay.
        return findItem<T>(scene->window()->contentItem(), name);
    }

    template <typename T>
    static T *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            if (T *t = qobject_cast<T *>(item))
                return t;
        if (T *t = item->findChild<T *>(name, Qt::FindDirectChildrenOnly))
            return t;
        for (QQuickItem *child : item->childItems())
            if (T *found = findItem<T>(child, name))
                return found;
        return nullptr;
    }

    // How many items by that name are in the window's visual tree.
    int count(const QString &name, QQuickItem *from = nullptr) const
    {
        if (!from)
            from = scene->window()->contentItem();
        int n = from->objectName() == name && from->isVisible() ? 1 : 0;
        for (QQuickItem *child : from->childItems())
            n += count(name, child);
        return n;
    }

    // Whether an item or popup by that name is shown; false when there is none.
    bool shown(const QString &name) const
    {
        const QObject *o = find<QObject>(name);
        return o && o->property("visible").toBool();
    }

    QString text(const QString &name) const
    {
        const QObject *item = find<QObject>(name);
        return item ? item->property("text").toString() : u"<no "_qs + name + u'>';
    }

    void click(const QString &name) const
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        QTest::mouseClick(scene->window(), Qt::LeftButton, {}, QmlScene::centre(item));
    }

    // A final line of live text on the first socket.
    void say(const QString &id, const QString &text, qint64 startMs, qint64 endMs)
    {
        live.transcript(0, id, text, startMs, endMs, true);
    }
};
