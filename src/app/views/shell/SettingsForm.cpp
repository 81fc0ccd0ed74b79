/*
 * Turns the model's connection, account and profile state into what the settings window shows, and
 * passes the window's choices back to the model. The static functions hold the rules, and the
 * members feed them from the model. Signals from the model, its window state and its account model
 * are all relayed as `changed`, on which the properties are read again. Without a model, the
 * getters that need one give defaults and the actions do nothing.
 */
#include "views/shell/SettingsForm.h"

#include "texts/RecordingTexts.h"
#include "model/app/AppModel.h"
#include "model/SheetKind.h"
#include "text/Lang.h"

#include <QDesktopServices>
#include <QUrl>

SettingsForm::SettingsForm(QObject *parent) : QObject(parent) {}

void SettingsForm::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    // The three objects are separate senders, so each must be disconnected; otherwise the old
    // model would go on causing `changed` here.
    if (m_model) {
        m_model->disconnect(this);
        m_model->window()->disconnect(this);
        m_model->accountModel()->disconnect(this);
    }
    m_model = model;
    if (model) {
        connect(model, &AppModel::meChanged, this, &SettingsForm::changed);
        connect(model->window(), &WindowState::serverErrorChanged, this, &SettingsForm::changed);
        connect(model->accountModel(), &AccountModel::accountChanged, this, &SettingsForm::changed);
    }
    // Both are needed: devMenu is announced by modelChanged, while the status and profile
    // properties are announced by changed.
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

bool SettingsForm::devMenu() const
{
    return m_model && m_model->settings()->devMenu();
}

SettingsForm::Status SettingsForm::status(const StatusInputs &in)
{
    // The order of the tests is the rule. A server error wins even over a loaded profile, so
    // {true, true, false} gives notConnected; a profile wins over signedOut; with all three false
    // the answer is still open and reads as checking.
    if (in.serverError)
        return Status::notConnected;
    if (in.profile)
        return Status::connected;
    if (in.signedOut)
        return Status::signInNeeded;
    return Status::checking;
}

QString SettingsForm::statusText(Status status)
{
    switch (status) {
    case Status::notConnected:
        return T("연결 안 됨", "Not connected");
    case Status::connected:
        return T("연결됨", "Connected");
    case Status::signInNeeded:
        return T("로그인 필요", "Sign-in needed");
    case Status::checking:
        break;
    }
    return T("확인 중…", "Checking…");
}

SettingsForm::Status SettingsForm::statusOf() const
{
    if (!m_model)
        return Status::checking;
    // The values fill StatusInputs by position: serverError, profile, signedOut. All are bools, so
    // reordering the fields would mix them up without a compile error.
    return status({!m_model->window()->serverError().isEmpty(), m_model->me().has_value(),
                   m_model->account().kind == AuthState::Kind::signedOut});
}

bool SettingsForm::hasProfile() const
{
    return m_model && m_model->me().has_value();
}

QString SettingsForm::docLanguage() const
{
    if (!hasProfile())
        return QStringLiteral("ko");
    // A profile may exist without a language set; it then gets the same "ko" as no profile.
    return m_model->me()->docLanguage.value_or(QStringLiteral("ko"));
}

QString SettingsForm::vocabularyText() const
{
    // No profile and a profile without a vocabulary both count as 0.
    const int count = hasProfile() ? int(m_model->me()->vocabulary.value_or(QList<QString>()).size()) : 0;
    return vocabularyText(count);
}

QString SettingsForm::vocabularyText(int count)
{
    return T(QString::number(count) + QStringLiteral("개 · 고치기…"),
             plural(count, QStringLiteral("word")) + QStringLiteral(" · Edit…"));
}

QString SettingsForm::defaultServer() const
{
    return StartSettings::defaultServer;
}

namespace {

QVariantMap choice(const QString &text, const QString &value)
{
    // indexOf looks rows up by this "value" key, so the two must change together.
    return {{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}

} // namespace

QVariantList SettingsForm::languageChoices()
{
    // The two language names skip T, so each stays readable to its speakers whatever the current
    // UI language is.
    return {choice(T("기기 언어", "Device language"), QStringLiteral("system")),
            choice(QStringLiteral("한국어"), QStringLiteral("ko")),
            choice(QStringLiteral("English"), QStringLiteral("en"))};
}

QVariantList SettingsForm::sourceChoices()
{
    QVariantList rows;
    for (CaptureSource source : allCaptureSources())
        rows << choice(label(source), toString(source));
    return rows;
}

QVariantList SettingsForm::docLanguageChoices()
{
    QVariantList rows;
    for (const DocLanguage &language : docLanguages())
        rows << choice(language.label, language.code);
    return rows;
}

int SettingsForm::indexOf(const QVariantList &choices, const QString &value)
{
    for (int i = 0; i < choices.size(); ++i) {
        // The first match wins. A row without a "value" reads as an empty string, so it would
        // match an empty `value`.
        if (choices.at(i).toMap().value(QStringLiteral("value")).toString() == value)
            return i;
    }
    return -1;
}

bool SettingsForm::apply(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty() || !m_model)
        return false;
    // Stored before the refresh, so that the reload runs against the new address.
    m_model->settings()->setBaseURL(trimmed);
    m_model->refreshAll();
    return true;
}

void SettingsForm::chooseDocLanguage(const QString &code)
{
    if (m_model && hasProfile())
        m_model->profile()->setDocLanguage(code);
}

void SettingsForm::openVocabulary()
{
    if (m_model && hasProfile())
        m_model->openSheet(SheetKind::Vocabulary);
}

void SettingsForm::openTemplates()
{
    if (m_model)
        m_model->openSheet(SheetKind::Templates);
}

void SettingsForm::openRecordingsFolder()
{
    if (m_model)
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_model->services().store->root()));
}
