#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "model/app/AppModel.h"

// The settings window's rules over the model: the connection status, the
// profile's document language and vocabulary count, the choices of each
// picker, the developer flag and the server address's Apply. The window binds
// the plain settings straight to `AppModel.settings`. Texts follow the UI
// language at the time they are read (the window is rebuilt when it changes).
// Main thread only.
class SettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool devMenu READ devMenu NOTIFY modelChanged)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool statusDanger READ statusDanger NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(QString docLanguage READ docLanguage NOTIFY changed)
    Q_PROPERTY(QString vocabularyText READ vocabularyText NOTIFY changed)
    Q_PROPERTY(QString defaultServer READ defaultServer CONSTANT)

public:
    enum class Status { notConnected, connected, signInNeeded, checking };

    explicit SettingsForm(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

    // Developer-only rows (the server section, the device name): the "devMenu"
    // setting, read when the form is built.
    bool devMenu() const;
    QString status() const { return statusText(statusOf()); }
    bool statusDanger() const { return statusOf() == Status::notConnected; }
    bool hasProfile() const;
    // The profile's document language, "ko" when there is none.
    QString docLanguage() const;
    QString vocabularyText() const;
    QString defaultServer() const;

    // {text, value} rows, in menu order: fixed choices, so plain lists rather than list models.
    Q_INVOKABLE static QVariantList languageChoices();
    Q_INVOKABLE static QVariantList sourceChoices();
    Q_INVOKABLE static QVariantList docLanguageChoices();
    // The index of `value` among `choices`, -1 when absent.
    Q_INVOKABLE static int indexOf(const QVariantList &choices, const QString &value);

    // Stores the typed server address (trimmed) and refreshes everything from
    // it; false, with nothing stored, when only blanks were typed.
    Q_INVOKABLE bool apply(const QString &url);
    Q_INVOKABLE void chooseDocLanguage(const QString &code);
    Q_INVOKABLE void openVocabulary();
    Q_INVOKABLE void openTemplates();
    Q_INVOKABLE void openRecordingsFolder();

    // The rules, pure.
    struct StatusInputs
    {
        bool serverError = false;
        bool profile = false;
        bool signedOut = false;
    };
    static Status status(const StatusInputs &in);
    static QString statusText(Status status);
    static QString vocabularyText(int count);

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    Status statusOf() const;

    QPointer<AppModel> m_model;
};
