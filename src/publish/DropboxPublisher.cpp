#include "publish/DropboxPublisher.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

#include "gui/StyledButtons.h"
#include "publish/JsonItem.h"
#include "publish/OAuth1.h"

namespace Nemro::Publish {

namespace DropboxPublisherLocal {
const QString HashKey = QStringLiteral("/hash");

// Splits "/A/B/C" into "A" and "/B/C".
void splitFirst(const QString& path, QString& first, QString& rest)
{
    const int from = path.startsWith(QLatin1Char('/')) ? 1 : 0;
    const int next = path.indexOf(QLatin1Char('/'), from);
    first = next < 0 ? path.mid(from) : path.mid(from, next - from);
    rest = next < 0 ? QString() : path.mid(next);
}

// A Dropbox path as URL path text: "/" kept, everything else outside the unreserved set escaped.
QString encodePath(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString& p : parts) p = QString::fromLatin1(PercentEncode(p));
    return parts.join(QLatin1Char('/'));
}

QString dropboxText(const QByteArray& body)
{
    // JSON is UTF-8.
    const int zero = body.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? body : body.left(zero));
}

// Texts of a reply, whose escapes the reader decoded, in the composed form names are compared in.
QString nfc(const QString& text) { return text.normalized(QString::NormalizationForm_C); }
}  // namespace DropboxPublisherLocal

using namespace DropboxPublisherLocal;

void SetFolderHash(QVariantMap& cache, const QString& path, const QString& hash)
{
    if (path.isEmpty()) {
        cache.insert(HashKey, hash);
        return;
    }
    QString first, rest;
    splitFirst(path, first, rest);
    QVariantMap sub = cache.value(first).toMap();
    SetFolderHash(sub, rest, hash);
    cache.insert(first, sub);
}

QString GetFolderHash(const QVariantMap& cache, const QString& path)
{
    if (path.isEmpty()) return cache.contains(HashKey) ? cache.value(HashKey).toString() : QString();
    QString first, rest;
    splitFirst(path, first, rest);
    return GetFolderHash(cache.value(first).toMap(), rest);
}

QStringList GetCachedFolders(const QVariantMap& cache, const QString& path)
{
    if (path.isEmpty()) {
        QStringList names = cache.keys();
        names.removeAll(HashKey);
        return names;
    }
    QString first, rest;
    splitFirst(path, first, rest);
    return GetCachedFolders(cache.value(first).toMap(), rest);
}

void ReplaceCachedFolders(QVariantMap& cache, const QString& path, const QString& hash, const QStringList& names)
{
    if (path.isEmpty()) {
        QVariantMap node;
        if (!hash.isEmpty()) node.insert(HashKey, hash);
        for (const QString& name : names) node.insert(name, cache.value(name).toMap());
        cache = node;
        return;
    }
    QString first, rest;
    splitFirst(path, first, rest);
    QVariantMap sub = cache.value(first).toMap();
    ReplaceCachedFolders(sub, rest, hash, names);
    cache.insert(first, sub);
}

QTreeWidgetItem* FindFolderItem(QTreeWidget* tree, const QString& path)
{
    QTreeWidgetItem* item = tree->topLevelItem(0);
    if (path == QLatin1String("/")) return item;
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2) return item;
    for (int i = 1; i < parts.size(); ++i) {
        if (!item) return nullptr;
        const QString& name = parts[i];
        QTreeWidgetItem* found = nullptr;
        for (int c = 0; c < item->childCount() && !found; ++c)
            if (item->child(c)->text(0) == name) found = item->child(c);
        item = found;
    }
    return item;
}

QTreeWidgetItem* FindItemByPath(QTreeWidgetItem* item, const QVariant& value)
{
    if (!item) return nullptr;
    if (item->data(0, Qt::UserRole) == value) return item;
    for (int c = 0; c < item->childCount(); ++c)
        if (QTreeWidgetItem* hit = FindItemByPath(item->child(c), value)) return hit;
    return nullptr;
}

DropboxPublisher::DropboxPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Dropbox");
    setWindowTitle(tr("%1 Publishing").arg(serviceName));
    ServiceEndpoints defaults;
    defaults.authUrl = QStringLiteral("https://www.dropbox.com");
    defaults.apiUrl = QStringLiteral("https://api.dropbox.com");
    defaults.uploadUrl = QStringLiteral("https://api-content.dropbox.com");
    defaults.callbackUrl = QStringLiteral("http://127.0.0.1/sign-in-with-dropbox/");
    defaults.cookieDomain = QStringLiteral("dropbox.com");
    endpoints = ReadEndpoints(serviceName, defaults);
    webView->setCatchPrefixes({endpoints.callbackUrl});
    accessToken = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());

    const int at = ui->contentLayout->indexOf(ui->textEdit);
    delete ui->textEdit;
    ui->textEdit = nullptr;
    delete ui->comboBox;
    ui->comboBox = nullptr;
    folderEdit = new QLineEdit(this);
    ui->contentLayout->insertWidget(at < 0 ? ui->contentLayout->indexOf(ui->textLabel) + 1 : at, folderEdit);
    connect(folderEdit, &QLineEdit::textChanged, this, &DropboxPublisher::OnLineEditChanged);
    folderTree = new QTreeWidget(this);
    folderTree->setColumnCount(1);
    folderTree->header()->hide();
    ResetTree();
    ui->contentLayout->addWidget(folderTree);
    connect(folderTree, &QTreeWidget::itemSelectionChanged, this, &DropboxPublisher::OnTreeItemActivated);

    QSettings* s = settings->GetSettings();
    s->beginGroup(serviceName);
    const bool blocked = folderEdit->blockSignals(true);
    folderEdit->setText(s->value(QStringLiteral("lastPath"), QStringLiteral("/Nemro Software")).toString());
    folderEdit->blockSignals(blocked);
    folderCache = s->value(QStringLiteral("folderCache"), QVariantMap()).toMap();
    s->endGroup();
    SetState(ReadingFolders);
}

void DropboxPublisher::ResetTree()
{
    folderTree->clear();
    auto* root = new QTreeWidgetItem(folderTree);
    root->setText(0, QStringLiteral("/"));
    root->setData(0, Qt::UserRole, QStringLiteral("/"));
    root->setExpanded(true);
}

void DropboxPublisher::SetState(ePublisherState s)
{
    state = s;
    ui->btnLogin->setVisible(s == LoginNeeded);
    ui->btnUpload->setVisible(s == ReadyToUpload);
    ui->btnEdit->setVisible(s == Published && !shareLink.isEmpty());
    ui->btnFinish->setVisible(s == Published);
    ui->btnCancel->setVisible(s != Published);
    ui->progressBar->setVisible(s == PreparingImage || s == Uploading);
    ui->textLabel->setVisible(s != Authorizing);
    ui->pixmapLabel->setVisible(s == ReadyToUpload);
    ui->usernameLabel->setVisible(s == ReadyToUpload);
    ui->btnSignOut->setVisible(s == ReadyToUpload);
    folderTree->setVisible(s == ReadyToUpload);
    folderEdit->setVisible(s == ReadyToUpload);
    if (s == ReadyToUpload)
        ResizeForState(450, 280);
    else if (s == Authorizing)
        ResizeForState(1024, 700);
    else
        ResizeForState(300, 100);
    SetWebView(s == Authorizing);
    switch (s) {
    case PreparingImage: ui->textLabel->setText(tr("Preparing image...")); break;
    case LoginNeeded:
        ui->textLabel->setText(errorText.isEmpty() ? tr("Press 'Login' to log in %1").arg(serviceName)
                                                   : FailureText(errorText, tr("An error occurred!")));
        break;
    case CheckingLogin:
    case ReadingFolders:
    case Authorizing: ui->textLabel->setText(tr("Connecting...")); break;
    case CreatingFolder:
    case GettingShareLink:
    case Uploading: ui->textLabel->setText(tr("Uploading...")); break;
    case ReadyToUpload: ui->textLabel->setText(tr("Upload Directory")); break;
    case CommittingUpload: break;
    case Published: ui->textLabel->setText(tr("Image published. Press 'Show' to check it out")); break;
    }
}

void DropboxPublisher::Fail(const QString& text)
{
    errorText = text;
    SetState(LoginNeeded);
}

QNetworkRequest DropboxPublisher::ApiRequest(const QString& url) const
{
    // The token travels in the header, never in an address or a form body.
    QNetworkRequest r{QUrl(url)};
    r.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    return r;
}

void DropboxPublisher::OnShowBegins()
{
    StartSaving();
    if (accessToken.isEmpty())
        OnLoginPressed();
    else
        GetAccountInfo();
}

void DropboxPublisher::OnLoginPressed()
{
    errorText.clear();
    if (endpoints.clientId.isEmpty()) {
        Fail(QStringLiteral("Service is not configured"));
        return;
    }
    oauthState = QUuid::createUuid().toString(QUuid::WithoutBraces);
    webView->load(QUrl(endpoints.authUrl + QStringLiteral("/1/oauth2/authorize?response_type=token&client_id=") +
                       QString::fromLatin1(PercentEncode(endpoints.clientId)) + QStringLiteral("&redirect_uri=") +
                       QString::fromLatin1(PercentEncode(endpoints.callbackUrl)) + QStringLiteral("&state=") +
                       oauthState));
    SetState(Authorizing);
}

void DropboxPublisher::OnCallbackCaught(const QUrl& url)
{
    if (state != Authorizing || !BeginsWithAny(url, {endpoints.callbackUrl})) return;
    webView->stop();
    const QStringList pieces = url.toString(QUrl::FullyEncoded).split(QRegularExpression(QStringLiteral("\\?|\\#|\\&")));
    QString token, description, returned;
    bool error = false, hasState = false;
    for (int i = 1; i < pieces.size(); ++i) {
        const QStringList kv = pieces[i].split(QLatin1Char('='));
        if (kv.size() != 2) continue;
        const QString value = QUrl::fromPercentEncoding(kv[1].toLatin1().replace('+', ' '));
        if (kv[0] == QLatin1String("access_token")) token = value;
        if (kv[0] == QLatin1String("error")) error = true;
        if (kv[0] == QLatin1String("error_description")) description = value;
        if (kv[0] == QLatin1String("state")) {
            returned = value;
            hasState = true;
        }
    }
    if (!hasState || returned.isEmpty() || returned != oauthState) {
        Fail(QStringLiteral("Invalid state"));
        return;
    }
    if (error) {
        Fail(description.isEmpty() ? QStringLiteral("Unknown error") : description);
        return;
    }
    if (token.isEmpty()) {
        Fail(QStringLiteral("Unknown error"));
        return;
    }
    accessToken = token;
    PutSettingValue(serviceName, QStringLiteral("auth_token"), accessToken);
    GetAccountInfo();
}

void DropboxPublisher::GetAccountInfo()
{
    errorText.clear();
    // A later redirection with the value sent for this sign-in no longer matches.
    oauthState = QUuid::createUuid().toString(QUuid::WithBraces);
    SendRequest("GET", ApiRequest(endpoints.authUrl + QStringLiteral("/1/account/info")));
    SetState(CheckingLogin);
}

void DropboxPublisher::GetFoldersTree(const QString& folder)
{
    errorText.clear();
    const QString cachePath = folder == QLatin1String("/") ? QString() : folder;
    const QString hash = GetFolderHash(folderCache, cachePath);
    QString url = endpoints.apiUrl + QStringLiteral("/1/metadata/dropbox") + encodePath(folder);
    if (!hash.isEmpty()) url += QStringLiteral("?hash=") + QString::fromLatin1(PercentEncode(hash));
    QNetworkReply* reply = SendRequest("GET", ApiRequest(url));
    reply->setProperty("dropboxFolder", folder);
    reply->setProperty("dropboxPass", listingPass);
    ++pendingListings;
    SetState(ReadingFolders);
}

void DropboxPublisher::ListingAnswered()
{
    if (--pendingListings > 0) return;
    pendingListings = 0;
    if (QTreeWidgetItem* item = FindItemByPath(folderTree->topLevelItem(0), folderEdit->text()))
        folderTree->setCurrentItem(item);
    QSettings* s = settings->GetSettings();
    s->beginGroup(serviceName);
    s->setValue(QStringLiteral("folderCache"), folderCache);
    s->endGroup();
    SetState(ReadyToUpload);
}

void DropboxPublisher::OnListingReply(QNetworkReply* reply, int status, const QByteArray& body)
{
    const QString folder = reply->property("dropboxFolder").toString();
    if (status == 304) {
        QTreeWidgetItem* item = FindFolderItem(folderTree, folder);
        const QString base = folder == QLatin1String("/") ? QString() : folder;
        if (item) {
            for (const QString& name : GetCachedFolders(folderCache, base)) {
                auto* child = new QTreeWidgetItem(item);
                child->setText(0, name);
                child->setData(0, Qt::UserRole, base + QLatin1Char('/') + name);
                GetFoldersTree(base + QLatin1Char('/') + name);
            }
        }
        ListingAnswered();
        return;
    }
    JsonItem root;
    if (status != 200 || !root.Parse(dropboxText(body))) {
        // A refused or unreadable listing ends the pass: the tree would lack that folder.
        pendingListings = 0;
        Fail(QStringLiteral("Error during folder tree construction"));
        return;
    }
    if (root.getMember(QStringLiteral("error"))) {
        pendingListings = 0;
        Fail(QStringLiteral("GettingFolderTree Error: ") + root.getMemberValue(QStringLiteral("error")));
        return;
    }
    if (root.getMember(QStringLiteral("path"))) {
        QString p = root.getMemberValue(QStringLiteral("path"));
        QTreeWidgetItem* item = FindFolderItem(folderTree, p);
        if (p == QLatin1String("/")) p.clear();
        QStringList names, paths;
        if (const JsonItem* contents = root.getMember(QStringLiteral("contents"))) {
            for (int i = 0; i < contents->getItemsNumber(); ++i) {
                const JsonItem* e = contents->getItem(i);
                if (!e || e->getMemberValue(QStringLiteral("is_deleted")) == QLatin1String("true") ||
                    e->getMemberValue(QStringLiteral("is_dir")) != QLatin1String("true"))
                    continue;
                const QString cp = e->getMemberValue(QStringLiteral("path"));
                if (cp.isEmpty()) continue;
                const QString name = nfc(cp.mid(p.size() + 1));
                if (name.isEmpty() || name.contains(QLatin1Char('/'))) continue;
                names.append(name);
                paths.append(nfc(cp));
            }
        }
        const QString hash = root.getMemberValue(QStringLiteral("hash"));
        if (!hash.isEmpty()) ReplaceCachedFolders(folderCache, nfc(p), hash, names);
        // A folder without its item in the tree adds nothing, and its subfolders are not listed.
        if (item) {
            for (int i = 0; i < names.size(); ++i) {
                auto* child = new QTreeWidgetItem(item);
                child->setText(0, names[i]);
                child->setData(0, Qt::UserRole, paths[i]);
                GetFoldersTree(paths[i]);
            }
        }
    }
    ListingAnswered();
}

void DropboxPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Listings of this pass only: those of a pass that failed are dropped.
    const bool listing = reply->property("dropboxPass").toInt() == listingPass && listingPass > 0;
    if (reply != pendingReply && !(state == ReadingFolders && listing)) return;
    if (reply == pendingReply) pendingReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (Cancelled()) return;
    JsonItem root;
    switch (state) {
    case CheckingLogin:
        if (status != 200 || !root.Parse(dropboxText(body))) {
            Fail(QStringLiteral("Can't get account info"));
        } else if (root.getMember(QStringLiteral("error"))) {
            OnLoginPressed();
        } else if (root.getMember(QStringLiteral("display_name"))) {
            ui->usernameLabel->setText(tr("You've signed in as ") + QLatin1Char(' ') +
                                       root.getMemberValue(QStringLiteral("display_name")));
            ++listingPass;
            pendingListings = 0;
            ResetTree();
            GetFoldersTree(QStringLiteral("/"));
        } else {
            Fail(QStringLiteral("Can't get account info"));
        }
        break;
    case ReadingFolders:
        if (listing) OnListingReply(reply, status, body);
        break;
    case CreatingFolder:
        if (status == 403) {
            UploadImage(uploadPath);
        } else if (status != 200 || !root.Parse(dropboxText(body))) {
            Fail(QStringLiteral("Can't create folder"));
        } else if (root.getMember(QStringLiteral("error"))) {
            Fail(QStringLiteral("CreatingFolder Error: ") + root.getMemberValue(QStringLiteral("error")));
        } else if (root.getMember(QStringLiteral("path"))) {
            UploadImage(nfc(root.getMemberValue(QStringLiteral("path"))));
        } else {
            Fail(QStringLiteral("Can't create folder"));
        }
        break;
    case Uploading:
        if (status != 200 || !root.Parse(dropboxText(body))) {
            Fail(QStringLiteral("Can't upload image"));
        } else if (root.getMember(QStringLiteral("error"))) {
            Fail(QStringLiteral("Uploading Error: ") + root.getMemberValue(QStringLiteral("error")));
        } else {
            const QString uploadId = root.getMemberValue(QStringLiteral("upload_id"));
            if (uploadId.isEmpty()) {
                Fail(QStringLiteral("Can't upload image"));
                break;
            }
            uploadOffset += chunkSize;
            if (uploadOffset < uploadSize) {
                SendChunk(uploadId);
            } else {
                QNetworkRequest r = ApiRequest(endpoints.uploadUrl + QStringLiteral("/1/commit_chunked_upload/dropbox") +
                                               encodePath(uploadPath));
                r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
                SendRequest("POST", r, "upload_id=" + PercentEncode(uploadId));
                SetState(CommittingUpload);
            }
        }
        break;
    case CommittingUpload:
        if (status != 200 || !root.Parse(dropboxText(body))) {
            Fail(QStringLiteral("Can't upload image"));
        } else if (root.getMember(QStringLiteral("error"))) {
            Fail(QStringLiteral("Uploading Error: ") + root.getMemberValue(QStringLiteral("error")));
        } else if (root.getMember(QStringLiteral("path"))) {
            GetShareLink(nfc(root.getMemberValue(QStringLiteral("path"))));
        } else {
            Fail(QStringLiteral("Can't upload image"));
        }
        break;
    case GettingShareLink:
        if (root.Parse(dropboxText(body)) && root.getMember(QStringLiteral("url"))) {
            // Only a secure link is offered.
            const QUrl link(root.getMemberValue(QStringLiteral("url")), QUrl::StrictMode);
            if (link.isValid() && link.scheme() == QLatin1String("https") && !link.host().isEmpty())
                shareLink = link.toString();
        }
        SetState(Published);
        break;
    default: break;
    }
}

void DropboxPublisher::OnTreeItemActivated()
{
    const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
    if (selected.size() != 1) return;
    const bool blocked = folderEdit->blockSignals(true);
    folderEdit->setText(selected.first()->data(0, Qt::UserRole).toString());
    folderEdit->blockSignals(blocked);
}

void DropboxPublisher::OnLineEditChanged(const QString& text)
{
    if (QTreeWidgetItem* current = folderTree->currentItem())
        folderTree->setCurrentItem(current, 0, QItemSelectionModel::Deselect);
    if (QTreeWidgetItem* item = FindItemByPath(folderTree->topLevelItem(0), text)) folderTree->setCurrentItem(item);
}

void DropboxPublisher::OnUploadPressed()
{
    const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
    if (selected.size() == 1) {
        UploadImage(selected.first()->data(0, Qt::UserRole).toString());
        return;
    }
    uploadPath = folderEdit->text();
    if (uploadPath.isEmpty()) {
        UploadImage(QStringLiteral("/"));
        return;
    }
    if (!uploadPath.startsWith(QLatin1Char('/'))) uploadPath.prepend(QLatin1Char('/'));
    QNetworkRequest r = ApiRequest(endpoints.apiUrl + QStringLiteral("/1/fileops/create_folder"));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    SendRequest("POST", r, "root=dropbox&path=" + PercentEncode(uploadPath));
    SetState(CreatingFolder);
}

void DropboxPublisher::UploadImage(const QString& folder)
{
    SetState(PreparingImage);
    const bool ready = WaitSaving();
    if (Cancelled()) return;
    if (!ready) {
        Fail(QStringLiteral("Can't prepare image"));
        return;
    }
    QSettings* s = settings->GetSettings();
    s->beginGroup(serviceName);
    s->setValue(QStringLiteral("lastPath"), folder);
    s->endGroup();
    // The document's name is a file name here, never a path.
    QString name = imageName.isEmpty() ? QStringLiteral("Image") : imageName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    uploadPath = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name +
                 QLatin1Char('.') + imageFormat;
    uploadSize = imageBytes.size();
    uploadOffset = 0;
    SendChunk(QString());
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void DropboxPublisher::SendChunk(const QString& uploadId)
{
    QString url = endpoints.uploadUrl + QStringLiteral("/1/chunked_upload");
    if (!uploadId.isEmpty())
        url += QStringLiteral("?upload_id=") + QString::fromLatin1(PercentEncode(uploadId)) + QStringLiteral("&offset=") +
               QString::number(uploadOffset);
    const QByteArray chunk = imageBytes.mid(int(uploadOffset), int(std::min(chunkSize, uploadSize - uploadOffset)));
    QNetworkRequest r = ApiRequest(url);
    r.setHeader(QNetworkRequest::ContentLengthHeader, chunk.size());
    QNetworkReply* reply = SendRequest("PUT", r, chunk);
    connect(reply, &QNetworkReply::uploadProgress, this, &DropboxPublisher::OnUploadProgress);
}

void DropboxPublisher::OnUploadProgress(qint64 bytesSent, qint64)
{
    qint64 t = uploadSize, o = uploadOffset, s = bytesSent;
    while (t > 8000000) {
        t /= 10;
        s /= 10;
        o /= 10;
    }
    if (ui->progressBar->maximum() != t) ui->progressBar->setMaximum(int(t));
    ui->progressBar->setValue(int(std::min(o + s, t)));
}

void DropboxPublisher::GetShareLink(const QString& path)
{
    QNetworkRequest r = ApiRequest(endpoints.apiUrl + QStringLiteral("/1/shares/dropbox") + encodePath(path));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    SendRequest("POST", r, "short_url=false");
    SetState(GettingShareLink);
}

void DropboxPublisher::OnEditPressed() { OpenLink(shareLink); }

void DropboxPublisher::OnSignOut()
{
    accessToken.clear();
    ResetTree();
    folderCache.clear();
    RemoveSettingValue(serviceName, QString());
    PurgeCookiesForDomain(endpoints.cookieDomain);
    SetState(LoginNeeded);
}

}  // namespace Nemro::Publish
