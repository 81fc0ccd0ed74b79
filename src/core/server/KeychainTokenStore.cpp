#include "server/KeychainTokenStore.h"

#include <QCoreApplication>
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

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service, QString account)
    : m_service(std::move(service)), m_account(std::move(account))
{
}

std::optional<QByteArray> KeychainTokenStore::readData() const
{
    const JobOutcome outcome = KeychainThread::instance().run([service = m_service, account = m_account] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(account);
        return job;
    });
    if (outcome.error != QKeychain::NoError)
        return std::nullopt;
    return outcome.data;
}

void KeychainTokenStore::writeData(const QByteArray &data) const
{
    KeychainThread::instance().run([service = m_service, account = m_account, data] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(account);
        job->setBinaryData(data);
        return job;
    });
}

std::optional<AuthTokens> KeychainTokenStore::load()
{
    const auto data = readData();
    if (!data)
        return std::nullopt;
    return AuthTokens::fromJson(*data);
}

void KeychainTokenStore::save(const AuthTokens &tokens)
{
    writeData(tokens.toJson());
}

void KeychainTokenStore::clear()
{
    KeychainThread::instance().run([service = m_service, account = m_account] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(account);
        return job;
    });
}
