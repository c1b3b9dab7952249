#include "publish/SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt5keychain/keychain.h>

namespace Nemro::Publish {

namespace SecretStoreLocal {

// Runs a keychain job to its end; a keyring that does not answer within the time is taken as
// absent, so a broken session never hangs the dialog.
bool runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

}  // namespace SecretStoreLocal

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::Write(const QString& key, const QString& value)
{
    QKeychain::WritePasswordJob job(m_service);
    // Never a plain file in place of the keyring.
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(value);
    return SecretStoreLocal::runJob(job) && job.error() == QKeychain::NoError;
}

bool KeychainSecretStore::Read(const QString& key, QString& value, bool& found)
{
    found = false;
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!SecretStoreLocal::runJob(job)) return false;
    if (job.error() == QKeychain::EntryNotFound) return true;
    if (job.error() != QKeychain::NoError) return false;
    value = job.textData();
    found = true;
    return true;
}

bool KeychainSecretStore::Remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!SecretStoreLocal::runJob(job)) return false;
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

}  // namespace Nemro::Publish
