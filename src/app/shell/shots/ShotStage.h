#pragma once

#include "audio/gaps/InputGap.h"
#include "live/LiveText.h"
#include "live/TranslateRules.h"
#include "model/SheetKind.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantMap>

class AppModel;

// The scripts' hands: it stages what the server cannot supply (a recording in
// progress, live text and its translations, input gaps), reads the picks from
// the open note, and knows the main window. The scripts call it by name; every
// method runs on the main thread.
class ShotStage : public QObject
{
    Q_OBJECT

public:
    explicit ShotStage(AppModel *model, QObject *parent = nullptr);

    // The demo recordings: "main", "translate" or "lost"; anything else ends it.
    Q_INVOKABLE void session(const QString &which);
    // The note panel's presenter of the window (null before there is a window).
    Q_INVOKABLE QObject *note() const;
    // The lost input of the "lost" recording and the gap staged into the open note.
    static InputGap lostGap();
    static InputGap documentGap(const std::optional<qint64> &thirdSegmentStartMs);
    Q_INVOKABLE void stageDocumentGap();
    // Live text of the demo lecture (`on`), or live text off and empty.
    Q_INVOKABLE void live(bool on);
    static LiveUi demoLive();
    // "en" (with its last paragraph still working unless `finished`), "ja", or
    // anything else for translation off.
    Q_INVOKABLE void translation(const QString &target, bool finished = false);
    static TranslateUi demoTranslation(const QString &target, bool finished);

    // The account as signed out, or signed in with the demo address.
    Q_INVOKABLE void signedIn(bool in);
    // The sign-in sheet on `screen` ("login", "signUp", "confirm", "forgot",
    // "reset"; "" closes it), as AppModel.showAuth leaves it.
    Q_INVOKABLE void authScreen(const QString &screen);
    // Fills the sign-in form with the demo values; empty texts leave a field.
    Q_INVOKABLE void authForm(bool email, bool password, bool code);
    // The form's message in the interface language: `error` or `info` by key.
    Q_INVOKABLE void authMessage(const QString &key);
    static constexpr const char *demoEmail = "jiwoo.han@example.com";
    static constexpr const char *demoPassword = "lecturer7"; // eight letters and a digit
    static constexpr const char *demoCode = "482913";

    // Opens the main window's sheet of `kind` for `key` as a user's opening
    // does (SheetKind::None closes it).
    Q_INVOKABLE void sheet(SheetKind::Kind kind, const QString &key = {});

    // The first listed note's id and kind; empty without notes.
    Q_INVOKABLE QString firstNote() const;
    Q_INVOKABLE QString firstNoteKind() const;
    // The first note whose processing is done; empty for none.
    Q_INVOKABLE QString firstReadyNote() const;
    // Picks from the open note; empty or -1 when the note lacks them.
    Q_INVOKABLE QString shownItemId() const;
    Q_INVOKABLE void focusShownItem();
    // The item the edit-sheet scene opens, as a user's "Edit in window…" does.
    Q_INVOKABLE QString editedItemId() const;
    Q_INVOKABLE int segmentCount() const;
    Q_INVOKABLE QVariantMap segmentPayload(int position) const;
    Q_INVOKABLE QString otherTemplate(const QString &kind) const;
    // Two values kept across the script (the translation settings it restores).
    Q_INVOKABLE void remember(const QVariant &first, const QVariant &second) { m_remembered = {first, second}; }
    Q_INVOKABLE QVariant remembered(int i) const { return m_remembered.value(i); }
    // Every row of a list model as a map by role name (the scripts read lists
    // the model publishes, such as topics and name suggestions, this way).
    Q_INVOKABLE static QVariantList rows(QObject *listModel);
    // The views have settled: no load of the open note, edit, search, question,
    // check or summary is under way, and no view is still being loaded.
    Q_INVOKABLE bool settled() const;

    void setWindow(QQuickWindow *window) { m_window = window; }
    // The views' engine: objects it is still making asynchronously count as unsettled.
    void setEngine(QQmlEngine *engine) { m_engine = engine; }
    QQuickWindow *window() const { return m_window; }

private:
    AppModel *m_model;
    QPointer<QQuickWindow> m_window;
    QPointer<QQmlEngine> m_engine;
    LiveUi m_live;
    TranslateUi m_translation;
    QVariantList m_remembered;
};
