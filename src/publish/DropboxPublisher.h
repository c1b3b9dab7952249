// Publishing to Dropbox: the OAuth 2 implicit grant in the log-in view (with a state of this
// dialog's own), the user's folder tree read folder by folder with a cache of the folders'
// hashes, creation of a typed folder, the chunked upload with its commit, and a shared link.
#pragma once

#include <QVariantMap>

#include "publish/PublishDialog.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Nemro::Publish {

// The folder cache: one map per folder, "/hash" the folder's last hash, the other keys the names
// of its subfolders with their maps. The root is the empty path.
void SetFolderHash(QVariantMap& cache, const QString& path, const QString& hash);
QString GetFolderHash(const QVariantMap& cache, const QString& path);
QStringList GetCachedFolders(const QVariantMap& cache, const QString& path);
// A folder listed anew: its hash and exactly the subfolders given, which keep their own nodes;
// subfolders no longer listed leave the cache.
void ReplaceCachedFolders(QVariantMap& cache, const QString& path, const QString& hash, const QStringList& names);
QTreeWidgetItem* FindFolderItem(QTreeWidget* tree, const QString& path);
QTreeWidgetItem* FindItemByPath(QTreeWidgetItem* item, const QVariant& value);

class DropboxPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState : int32_t {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingLogin = 2,
        ReadingFolders = 3,
        Authorizing = 4,
        CreatingFolder = 5,
        GettingShareLink = 6,
        ReadyToUpload = 7,
        Uploading = 8,
        CommittingUpload = 9,
        Published = 10
    };

    explicit DropboxPublisher(QWidget* parent);

    ePublisherState State() const { return state; }
    const QString& ErrorText() const { return errorText; }
    const QString& ShareLink() const { return shareLink; }
    QTreeWidget* FolderTree() const { return folderTree; }
    QLineEdit* FolderEdit() const { return folderEdit; }
    const QVariantMap& FolderCache() const { return folderCache; }
    // The size of the upload's pieces (20 MiB; smaller only in tests).
    void SetChunkSize(qint64 size) { chunkSize = size; }

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal) override;
    void OnSignOut() override;
    void OnCallbackCaught(const QUrl& url) override;
    virtual void OnTreeItemActivated();
    virtual void OnLineEditChanged(const QString& text);

private:
    void SetState(ePublisherState s);
    void Fail(const QString& text);
    void ResetTree();
    void GetAccountInfo();
    void GetFoldersTree(const QString& folder);
    void UploadImage(const QString& folder);
    void SendChunk(const QString& uploadId);
    void GetShareLink(const QString& path);
    void OnListingReply(QNetworkReply* reply, int status, const QByteArray& body);
    void ListingAnswered();
    QNetworkRequest ApiRequest(const QString& url) const;

    ServiceEndpoints endpoints;
    QString errorText;
    QString accessToken;
    QString shareLink;
    QString oauthState;
    QString uploadPath;
    qint64 uploadSize = 0;
    qint64 uploadOffset = 0;
    qint64 chunkSize = 20971520;
    QTreeWidget* folderTree = nullptr;
    QLineEdit* folderEdit = nullptr;
    int pendingListings = 0;
    int listingPass = 0;
    ePublisherState state = ReadingFolders;
    QVariantMap folderCache;
};

}  // namespace Nemro::Publish
