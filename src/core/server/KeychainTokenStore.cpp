#include "server/KeychainTokenStore.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <functional>
#include <future>
#include <memory>

namespace {

struct JobOutcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// QtKeychain queues every job through one process-wide executor object that is not
// thread-safe and finishes jobs on the thread that created it. So every job of this
// process runs on one long-lived thread with its own event loop, and callers block
// until their job has finished there.
class KeychainThread
{
public:
    static KeychainThread &instance()
    {
        static KeychainThread thread;
        return thread;
    }

    // `make` runs on the keychain thread and returns a job that is not started yet.
    JobOutcome run(std::function<QKeychain::Job *()> make)
    {
        auto promise = std::make_shared<std::promise<JobOutcome>>();
        std::future<JobOutcome> future = promise->get_future();
        QMetaObject::invokeMethod(
            m_context,
            [make = std::move(make), promise] {
                QKeychain::Job *job = make();
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job *done) {
                    JobOutcome outcome{done->error(), {}};
                    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                        outcome.data = read->binaryData();
                    promise->set_value(outcome);
                });
                job->start();
            },
            Qt::QueuedConnection);
        return future.get();
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("notes.keychain"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }

    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

    QThread m_thread;
    QObject *m_context = nullptr;
};

// One label in both UI languages: it names the item in the user's keyring manager.
const QString itemLabel = QStringLiteral("Ostrel 로그인");

// QtKeychain names a Secret Service item after its service and cannot set a label;
// every write replaces the item, label included. So the item is found by the
// attributes QtKeychain stores and relabelled after each write. A keyring without
// the Secret Service interface keeps its own naming; failures change nothing else.
void labelSecretServiceItem(const QString &service, const QString &account)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(registered);
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    QDBusMessage search = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")},
                                            {QStringLiteral("server"), service},
                                            {QStringLiteral("user"), account}};
    search << QVariant::fromValue(attributes);
    constexpr int timeoutMs = 5000;
    const QDBusMessage found = bus.call(search, QDBus::Block, timeoutMs);
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty())
        return;
    // Only unlocked items (the first list): the write just used the collection.
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0));
    for (const QDBusObjectPath &item : unlocked) {
        QDBusMessage set = QDBusMessage::createMethodCall(secrets, item.path(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
        set << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
            << QVariant::fromValue(QDBusVariant(itemLabel));
        bus.call(set, QDBus::Block, timeoutMs);
    }
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service, QString account)
    : m_service(std::move(service)), m_account(std::move(account))
{
}

namespace {

JobOutcome readItem(const QString &service, const QString &account)
{
    return KeychainThread::instance().run([service, account] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(account);
        return job;
    });
}

JobOutcome writeItem(const QString &service, const QString &account, const QByteArray &data)
{
    const JobOutcome outcome = KeychainThread::instance().run([service, account, data] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(account);
        job->setBinaryData(data);
        return job;
    });
    if (outcome.error == QKeychain::NoError)
        labelSecretServiceItem(service, account);
    return outcome;
}

} // namespace

std::optional<QByteArray> KeychainTokenStore::readData() const
{
    const JobOutcome outcome = readItem(m_service, m_account);
    if (outcome.error != QKeychain::NoError)
        return std::nullopt;
    return outcome.data;
}

void KeychainTokenStore::writeData(const QByteArray &data) const
{
    writeItem(m_service, m_account, data);
}

TokenStore::Loaded KeychainTokenStore::load()
{
    const JobOutcome outcome = readItem(m_service, m_account);
    if (outcome.error == QKeychain::EntryNotFound)
        return std::optional<AuthTokens>();
    if (outcome.error != QKeychain::NoError)
        return TokenStoreError::failed;
    return AuthTokens::fromJson(outcome.data);
}

TokenStore::Written KeychainTokenStore::save(const AuthTokens &tokens)
{
    if (writeItem(m_service, m_account, tokens.toJson()).error != QKeychain::NoError)
        return TokenStoreError::failed;
    return {};
}

TokenStore::Written KeychainTokenStore::clear()
{
    const JobOutcome outcome = KeychainThread::instance().run([service = m_service, account = m_account] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(account);
        return job;
    });
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        return TokenStoreError::failed;
    return {};
}
