/*
 * Keeps one floating caption window and the four values it displays in step with the recording
 * session, the live text and the UI language. Signals from the model and LangStore lead to
 * refresh, which recomputes all the values and emits a single textChanged only when one differs.
 * The show path builds the window through make when there is none, and hiding only makes it
 * invisible. The texts are kept here rather than in the window, so they stay current while no
 * window exists.
 */
#include "views/recording/CaptionPanel.h"

#include "views/recording/RecordingRules.h"
#include "model/app/AppModel.h"
#include "model/LangStore.h"

#include "live/TranslateRules.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

CaptionPanel::CaptionPanel(QQmlEngine *engine, AppModel *model, QObject *parent)
    : QObject(parent), m_engine(engine), m_model(model)
{
    // Without a model only the language signal drives refresh, which then gives the "not
    // recording" text.
    if (model) {
        connect(model, &AppModel::captionsShown, this, &CaptionPanel::show);
        connect(model, &AppModel::captionsHidden, this, &CaptionPanel::hide);
        connect(model->session(), &SessionState::changed, this, &CaptionPanel::refresh);
        connect(model->live(), &LiveModel::uiChanged, this, &CaptionPanel::refresh);
        connect(model->live(), &LiveModel::translationChanged, this, &CaptionPanel::refresh);
    }
    connect(LangStore::instance(), &LangStore::langChanged, this, [this] {
        refresh();
        retitle();
    });
    // Where the platform activates a shown window despite its no-focus flag
    // (offscreen, some Wayland compositors), the focus goes straight back to
    // the window that had it.
    m_lastFocus = QGuiApplication::focusWindow();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        // Null means no window of the application has the focus. The remembered window is kept, so
        // there is still one to hand the focus back to.
        if (!now)
            return;
        if (now != m_window)
            m_lastFocus = now;
        else if (m_lastFocus && m_lastFocus->isVisible())
            m_lastFocus->requestActivate();
    });
    refresh();
}

CaptionPanel::~CaptionPanel()
{
    // The QPointer is null if the window was never made or is already destroyed, and deleting null
    // does nothing.
    delete m_window.data();
}

CaptionPanel *CaptionPanel::create(QQmlEngine *engine, QJSEngine *js)
{
    return new CaptionPanel(engine, AppModel::create(engine, js));
}

bool CaptionPanel::shown() const { return m_window && m_window->isVisible(); }

void CaptionPanel::make()
{
    QQmlComponent component(m_engine);
    component.setData("import Ostrel\nCaptionsWindow {}\n", QUrl());
    QObject *made = component.create();
    m_window = qobject_cast<QQuickWindow *>(made);
    // Reached both when creation failed (made is null) and when the root object is not a
    // QQuickWindow. m_window stays null, so the next show tries again.
    if (!m_window) {
        qWarning("captions window: %s", qPrintable(component.errorString()));
        delete made;
        return;
    }
    m_window->resize(width, height);
    // Centred, 80 above the bottom of the screen's free area. Set once: later
    // shows leave the window where the user moved it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // QRect::bottom() is top + height - 1, hence the + 1. For a free area of 1920 × 1040 at
        // 0,0 the window lands at x = 959 - 260 = 699 and y = 1039 + 1 - 80 - 180 = 780.
        const QRect free = screen->availableGeometry();
        m_window->setPosition(free.center().x() - width / 2, free.bottom() + 1 - 80 - height);
    }
    connect(m_window, &QWindow::visibleChanged, this, &CaptionPanel::shownChanged);
}

void CaptionPanel::show()
{
    if (!m_window)
        make();
    if (!m_window)
        return;
    retitle();
    // Never requestActivate(): the window takes no focus (its flags say so
    // too), it only comes to the front.
    m_window->setVisible(true);
    if (QGuiApplication::platformName() != u"offscreen") // which cannot raise
        m_window->raise();
}

void CaptionPanel::retitle()
{
    if (m_window)
        m_window->setTitle(T(QStringLiteral("실시간 글"), QStringLiteral("Live text")));
}

void CaptionPanel::hide()
{
    if (m_window)
        m_window->setVisible(false);
}

void CaptionPanel::toggle()
{
    if (shown())
        hide();
    else
        show();
}

void CaptionPanel::refresh()
{
    QString main, translation, tag;
    bool placeholder = true;
    if (m_model) {
        const std::optional<Session> &session = m_model->session()->value();
        const LiveUi &ui = m_model->live()->ui();
        const QString text = RecordingRules::captionText(
            ui.openText(), ui.partial, ui.paragraphs.isEmpty() ? QString() : ui.paragraphs.constLast().text);
        main = RecordingRules::captionMain(session.has_value(), text, session && session->liveOn);
        placeholder = !session || text.isEmpty();
        const QString target = m_model->live()->translationTarget();
        translation = RecordingRules::captionTranslation(session.has_value(), target,
                                                         m_model->live()->latestTranslation());
        if (!translation.isEmpty())
            tag = TranslateRules::name(target);
    } else {
        main = RecordingRules::captionMain(false, {}, false);
    }
    // Live updates that leave the four values alone end here, so QML bindings are not re-evaluated
    // for nothing.
    if (main == m_main && placeholder == m_placeholder && translation == m_translation && tag == m_tag)
        return;
    m_main = main;
    m_placeholder = placeholder;
    m_translation = translation;
    m_tag = tag;
    Q_EMIT textChanged();
}
