#pragma once

#include "model/app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The owner of the floating captions window and what it shows. The window is
// made from CaptionsWindow.qml on the first `show` and kept for the life of
// the engine: hiding only orders it out, and a later `show` brings back the
// same window where the user left it. It is shown without being activated, so
// the application the user works in keeps the keyboard.
//
// The recording side asks for it through AppModel::captionsShown/Hidden.
// Main thread only.
class CaptionPanel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Captions)
    QML_SINGLETON

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString mainText READ mainText NOTIFY textChanged)
    Q_PROPERTY(bool placeholder READ placeholder NOTIFY textChanged)
    Q_PROPERTY(QString translationText READ translationText NOTIFY textChanged)
    Q_PROPERTY(QString translationTag READ translationTag NOTIFY textChanged)

public:
    static constexpr int width = 520;
    static constexpr int height = 180;

    CaptionPanel(QQmlEngine *engine, AppModel *model, QObject *parent = nullptr);
    ~CaptionPanel() override;

    static CaptionPanel *create(QQmlEngine *engine, QJSEngine *);

    bool shown() const;
    QQuickWindow *window() const { return m_window; }
    QString mainText() const { return m_main; }
    // The main line is a stand-in ("Not recording.", …), drawn secondary.
    bool placeholder() const { return m_placeholder; }
    QString translationText() const { return m_translation; }
    QString translationTag() const { return m_tag; }

    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    // Hides a shown window, else shows it.
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void shownChanged();
    void textChanged();

private:
    void make();
    void refresh();
    // The window's title in the shown language (the window keeps no binding).
    void retitle();

    QQmlEngine *m_engine;
    QPointer<AppModel> m_model;
    QPointer<QQuickWindow> m_window;
    QPointer<QWindow> m_lastFocus; // the last window other than the captions with the focus
    QString m_main;
    bool m_placeholder = true;
    QString m_translation;
    QString m_tag;
};
