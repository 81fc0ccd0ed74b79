#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

// Collects every warning while it lives (QML reports a ReferenceError or a
// failed binding only as a warning), so a test can fail on any.
class QmlWarnings
{
public:
    QmlWarnings();
    ~QmlWarnings();
    QStringList take();

private:
    QtMessageHandler m_previous;
};

// One QML window built from source text that imports the app's module,
// shown offscreen.
class QmlScene
{
public:
    explicit QmlScene(const QByteArray &qml);
    ~QmlScene();

    QQuickWindow *window() const { return m_window; }
    QString errors() const { return m_errors; }
    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        return m_window ? m_window->findChild<T *>(name) : nullptr;
    }
    // The centre of an item in window coordinates, for QTest mouse events.
    static QPoint centre(const QQuickItem *item);
    // Types Latin-1 text into the window's focus item, key by key.
    static void type(QWindow *window, const QString &text);
    // Writes the window to <build>/shots/<name>.png for a person to look at,
    // and fails the test on the layout faults it shows (LayoutCheck); returns
    // the file path.
    QString shoot(const QString &name) const;

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQmlComponent> m_component;
    QQuickWindow *m_window = nullptr;
    QString m_errors;
};

// The four looks every rendered view is checked in: light and dark, Korean
// and English. `addLookRows` makes the `_data` rows; `applyLookRow`, called in
// the test function, sets the row's look and language and gives its name for
// a shot ("dark-ko").
namespace LookRows {
void addLookRows();
QString applyLookRow();
} // namespace LookRows

// Fails the test with the warnings' text when any were seen.
#define QVERIFY_NO_QML_WARNINGS(warnings)                                                          \
    do {                                                                                           \
        const QStringList seen_ = (warnings).take();                                               \
        QVERIFY2(seen_.isEmpty(), qPrintable(seen_.join(QLatin1Char('\n'))));                      \
    } while (false)
