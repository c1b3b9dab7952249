#include "publish/SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt5keychain/keychain.h>

namespace Nemro::Publish {

namespace SecretStoreLocal {

// Runs a keychain job to its end; a keyring that does not answer within the time is taken as
// absent, so a broken session never hangs the dialog. The job answers through callbacks of the
// keyring's client library, which can still come after the time is up: a job that has not
// finished is left to delete itself once it does (a job destroyed before its answer would be
// called after it is gone), so the caller owns the job only when this returns true.
bool runJob(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        QObject::disconnect(job, &QKeychain::Job::finished, &loop, nullptr);
        job->setAutoDelete(true);
    }
    return finished;
}

// Owns a job while it runs under runJob; releases it when runJob left it to delete itself.
template <class JobT>
struct JobHolder {
    JobT* job;
    explicit JobHolder(const QString& service) : job(new JobT(service)) {}
    bool run()
    {
        const bool finished = runJob(job);
        if (!finished) job = nullptr;
        return finished;
    }
    ~JobHolder() { delete job; }
    JobHolder(const JobHolder&) = delete;
    JobHolder& operator=(const JobHolder&) = delete;
};

}  // namespace SecretStoreLocal

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::Write(const QString& key, const QString& value)
{
    SecretStoreLocal::JobHolder<QKeychain::WritePasswordJob> h(m_service);
    // Never a plain file in place of the keyring.
    h.job->setInsecureFallback(false);
    h.job->setKey(key);
    h.job->setTextData(value);
    return h.run() && h.job->error() == QKeychain::NoError;
}

bool KeychainSecretStore::Read(const QString& key, QString& value, bool& found)
{
    found = false;
    SecretStoreLocal::JobHolder<QKeychain::ReadPasswordJob> h(m_service);
    h.job->setInsecureFallback(false);
    h.job->setKey(key);
    if (!h.run()) return false;
    if (h.job->error() == QKeychain::EntryNotFound) return true;
    if (h.job->error() != QKeychain::NoError) return false;
    value = h.job->textData();
    found = true;
    return true;
}

bool KeychainSecretStore::Remove(const QString& key)
{
    SecretStoreLocal::JobHolder<QKeychain::DeletePasswordJob> h(m_service);
    h.job->setInsecureFallback(false);
    h.job->setKey(key);
    if (!h.run()) return false;
    return h.job->error() == QKeychain::NoError || h.job->error() == QKeychain::EntryNotFound;
}

}  // namespace Nemro::Publish
