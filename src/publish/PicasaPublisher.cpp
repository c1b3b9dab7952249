#include "publish/PicasaPublisher.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QHttpMultiPart>
#include <QLabel>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QUrlQuery>
#include <QUuid>

#include "gui/StyledButtons.h"
#include "publish/JsonItem.h"
#include "publish/OAuth1.h"
#include "settings/AppVars.h"

namespace Nemro::Publish {

namespace PicasaPublisherLocal {
const QString AtomNs = QStringLiteral("http://www.w3.org/2005/Atom");
const QString MediaNs = QStringLiteral("http://search.yahoo.com/mrss/");
const QString PhotosNs = QStringLiteral("http://schemas.google.com/photos/2007");
const QString KindScheme = QStringLiteral("http://schemas.google.com/g/2005#kind");
const QString DefaultAlbum = QStringLiteral("NEMRO Software");

// A reply's bytes up to a first zero byte. The readers decode them by their format's rules (JSON:
// UTF-8; XML: the encoding it declares, UTF-8 by default), escapes and character references once.
QByteArray picasaBytes(const QByteArray& body)
{
    const int zero = body.indexOf('\0');
    return zero < 0 ? body : body.left(zero);
}

QString childText(const QDomElement& e, const QString& name) { return e.firstChildElement(name).text(); }

// A PKCE verifier: 43 characters of the unreserved set from 32 random bytes.
QByteArray makeVerifier()
{
    QByteArray bytes(32, '\0');
    for (char& b : bytes) b = char(QRandomGenerator::system()->bounded(256));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
}  // namespace PicasaPublisherLocal

using namespace PicasaPublisherLocal;

PicasaPublisher::PicasaPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Google+");
    setWindowTitle(tr("%1 Publishing").arg(serviceName));
    ServiceEndpoints defaults;
    defaults.authUrl = QStringLiteral("https://accounts.google.com");
    defaults.apiUrl = QStringLiteral("https://www.googleapis.com");
    defaults.uploadUrl = QStringLiteral("https://picasaweb.google.com");
    defaults.callbackUrl = QStringLiteral("http://127.0.0.1");
    defaults.cookieDomain = QStringLiteral("picasaweb.google.com");
    endpoints = ReadEndpoints(serviceName, defaults);
    QSettings* s = settings->GetSettings();
    plusUrl = s->value(QStringLiteral("Endpoints/Google+/plus_url"), QStringLiteral("https://plus.google.com")).toString();
    mainCookieDomain = s->value(QStringLiteral("Endpoints/Google+/main_cookie_domain"), QStringLiteral("google.com")).toString();
    webView->setCatchPrefixes({endpoints.callbackUrl});
    refreshToken = GetSettingValue(serviceName, QStringLiteral("refresh_token"), QString());
    defaultAlbumId = GetSettingValue(serviceName, QStringLiteral("default_album"), QString());
    lastAlbum = GetSettingValue(serviceName, QStringLiteral("last_album"), QString());
    SetState(RefreshingToken);
}

void PicasaPublisher::SetState(ePublisherState s)
{
    state = s;
    const bool ready = s == ReadyToUpload;
    const bool choice = ready && !albums.isEmpty();
    ui->btnLogin->setVisible(s == LoginNeeded);
    ui->btnUpload->setVisible(ready);
    ui->btnEdit->setVisible(s == Published && !photoLink.isEmpty());
    ui->btnFinish->setVisible(s == Published);
    ui->btnCancel->setVisible(s != Published);
    ui->progressBar->setVisible(s == PreparingImage || s == Uploading);
    ui->textEdit->setVisible(ready);
    ui->textLabel->setVisible(s != Authorizing);
    ui->pixmapLabel->setVisible(ready);
    ui->usernameLabel->setVisible(ready);
    ui->btnSignOut->setVisible(ready);
    ui->comboLabel->setVisible(choice);
    ui->comboBox->setVisible(choice);
    ui->albumCheckBox->setVisible(choice);
    if (choice) {
        ui->comboLabel->setText(tr("Select album:"));
        ui->comboBox->clear();
        for (const AlbumItem& a : albums) ui->comboBox->addItem(a.title, a.feedUrl);
        int at = ui->comboBox->findText(lastAlbum, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0 || lastAlbum.isEmpty())
            at = ui->comboBox->findData(endpoints.uploadUrl + QStringLiteral("/data/feed/api/user/") + userId +
                                        QStringLiteral("/albumid/") + defaultAlbumId);
        ui->comboBox->setCurrentIndex(at < 0 ? 0 : at);
    }
    if (ready)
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
    case Authorizing: break;
    case ReadyToUpload: ui->textLabel->setText(tr("Write something:")); break;
    case CreatingAlbum: ui->textLabel->setText(tr("Creating new album...")); break;
    case Uploading: ui->textLabel->setText(tr("Uploading...")); break;
    case Published: ui->textLabel->setText(tr("Image published. Press 'Show' to check it out")); break;
    default: ui->textLabel->setText(tr("Connecting...")); break;
    }
}

void PicasaPublisher::Fail(const QString& text)
{
    errorText = text;
    SetState(LoginNeeded);
}

QNetworkRequest PicasaPublisher::BearerRequest(const QString& url) const
{
    // The access token travels in the header, never in an address.
    QNetworkRequest r{QUrl(url)};
    r.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    return r;
}

void PicasaPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

void PicasaPublisher::OnLoginPressed()
{
    errorText.clear();
    if (!endpoints.Configured()) {
        Fail(QStringLiteral("Service is not configured"));
        return;
    }
    ExchangeRefreshToken();
}

void PicasaPublisher::ExchangeRefreshToken()
{
    SetState(RefreshingToken);
    QNetworkRequest r{QUrl(endpoints.authUrl + QStringLiteral("/o/oauth2/token"))};
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    SendRequest("POST", r,
                "client_id=" + PercentEncode(endpoints.clientId) + "&client_secret=" + PercentEncode(endpoints.clientSecret) +
                    "&refresh_token=" + PercentEncode(refreshToken) + "&grant_type=refresh_token");
}

void PicasaPublisher::ExchangeCode()
{
    SetState(ExchangingCode);
    QNetworkRequest r{QUrl(endpoints.authUrl + QStringLiteral("/o/oauth2/token"))};
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    SendRequest("POST", r,
                "code=" + PercentEncode(authCode) + "&client_id=" + PercentEncode(endpoints.clientId) +
                    "&client_secret=" + PercentEncode(endpoints.clientSecret) + "&redirect_uri=" +
                    PercentEncode(endpoints.callbackUrl) + "&grant_type=authorization_code&code_verifier=" + codeVerifier);
    codeVerifier.clear();
}

void PicasaPublisher::GetUserInfo()
{
    SetState(ReadingUserInfo);
    SendRequest("GET", BearerRequest(endpoints.apiUrl + QStringLiteral("/oauth2/v1/userinfo")));
}

void PicasaPublisher::OnCallbackCaught(const QUrl& url)
{
    if (state != Authorizing || !BeginsWithAny(url, {endpoints.callbackUrl})) return;
    webView->stop();
    authCode.clear();
    QString returned;
    bool codeSeen = false;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("code") && !codeSeen) {
            authCode = item.second;
            codeSeen = true;
        }
        if (item.first == QLatin1String("state")) returned = item.second;
    }
    // The redirect must answer the sign-in this dialog began.
    if (returned.isEmpty() || returned != oauthState) {
        oauthState.clear();
        Fail(QStringLiteral("Invalid state"));
        return;
    }
    oauthState.clear();
    if (authCode.isEmpty()) {
        Fail(QStringLiteral("authCode is empty"));
        return;
    }
    ExchangeCode();
}

bool PicasaPublisher::ParseXml(const QByteArray& body, QDomElement& root, const QString& name)
{
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(picasaBytes(body), false, &message, &line, &column)) {
        Fail(QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message);
        return false;
    }
    root = doc.firstChildElement(name);
    return true;
}

QString PicasaPublisher::FeedAddress(const QDomElement& entry) const
{
    QString feed = childText(entry, QStringLiteral("id"));
    feed.replace(QStringLiteral("entry"), QStringLiteral("feed"));
    // Photos and the token go only to this user's feeds on the service's own host.
    const QString own = endpoints.uploadUrl + QStringLiteral("/data/feed/api/user/");
    if (!feed.startsWith(own) || feed.contains(QLatin1Char('?')) || feed.contains(QLatin1Char('#')) ||
        feed.contains(QStringLiteral("..")))
        return QString();
    return feed;
}

void PicasaPublisher::CreateAlbumEntry(const QString& title, ePublisherState next)
{
    const QString body = QStringLiteral("<entry xmlns='") + AtomNs + QStringLiteral("' xmlns:media='") + MediaNs +
                         QStringLiteral("' xmlns:gphoto='") + PhotosNs + QStringLiteral("'><title type='text'>") +
                         title.toHtmlEscaped() + QStringLiteral("</title><gphoto:access>public</gphoto:access>") +
                         QStringLiteral("<media:group><media:keywords>") + AppVars::companyName() +
                         QStringLiteral(", ") + AppVars::applicationName() +
                         QStringLiteral("</media:keywords></media:group><category scheme=\"") + KindScheme +
                         QStringLiteral("\" term=\"") + PhotosNs + QStringLiteral("#album\"></category></entry>");
    QNetworkRequest r = BearerRequest(endpoints.uploadUrl + QStringLiteral("/data/feed/api/user/") +
                                      QString::fromLatin1(PercentEncode(userId)));
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/atom+xml"));
    SendRequest("POST", r, body.toUtf8());
    SetState(next);
}

void PicasaPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != pendingReply) return;
    pendingReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (Cancelled()) return;
    JsonItem json;
    QDomElement root;
    switch (state) {
    case RefreshingToken:
        if (status == 0) {
            // No answer at all (no connection, a refused certificate): the log-in page would fail too.
            Fail(QStringLiteral("Can't refresh token"));
            break;
        }
        if (json.Parse(picasaBytes(body))) accessToken = json.getMemberValue(QStringLiteral("access_token"));
        if (!accessToken.isEmpty()) {
            GetUserInfo();
            break;
        }
        authCode.clear();
        oauthState = QUuid::createUuid().toString(QUuid::WithoutBraces);
        codeVerifier = makeVerifier();
        webView->load(QUrl::fromEncoded(
            (endpoints.authUrl + QStringLiteral("/o/oauth2/auth?scope=") +
             QString::fromLatin1(PercentEncode(endpoints.uploadUrl + QStringLiteral("/data/"))) + QLatin1Char('+') +
             QString::fromLatin1(PercentEncode(endpoints.apiUrl + QStringLiteral("/auth/userinfo.profile"))) +
             QStringLiteral("&redirect_uri=") + QString::fromLatin1(PercentEncode(endpoints.callbackUrl)) +
             QStringLiteral("&response_type=code&client_id=") + QString::fromLatin1(PercentEncode(endpoints.clientId)) +
             QStringLiteral("&state=") + oauthState + QStringLiteral("&code_challenge_method=S256&code_challenge=") +
             QString::fromLatin1(QCryptographicHash::hash(codeVerifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)))
                .toUtf8()));
        SetState(Authorizing);
        break;
    case ExchangingCode:
        accessToken.clear();
        if (status == 200 && json.Parse(picasaBytes(body))) {
            accessToken = json.getMemberValue(QStringLiteral("access_token"));
            refreshToken = json.getMemberValue(QStringLiteral("refresh_token"));
        }
        if (accessToken.isEmpty()) {
            Fail(QStringLiteral("Can't exchange code"));
            break;
        }
        PutSettingValue(serviceName, QStringLiteral("refresh_token"), refreshToken);
        GetUserInfo();
        break;
    case ReadingUserInfo:
        if (status != 200) {
            Fail(QStringLiteral("Can't get user info"));
        } else if (!json.Parse(picasaBytes(body))) {
            Fail(QStringLiteral("Error in json structure"));
        } else if (json.getMember(QStringLiteral("error"))) {
            Fail(QStringLiteral("API returned an error"));
        } else if ((userId = json.getMemberValue(QStringLiteral("id"))).isEmpty()) {
            Fail(QStringLiteral("Can't get user info"));
        } else {
            ui->usernameLabel->setText(tr("You've signed in as ") + QLatin1Char(' ') +
                                       json.getMemberValue(QStringLiteral("name")));
            SendRequest("GET", BearerRequest(endpoints.uploadUrl + QStringLiteral("/data/feed/api/user/") +
                                             QString::fromLatin1(PercentEncode(userId))));
            SetState(ReadingAlbums);
        }
        break;
    case ReadingAlbums: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get albums"));
            break;
        }
        if (!ParseXml(body, root, QStringLiteral("feed"))) break;
        albums.clear();
        bool found = false;
        for (QDomElement e = root.firstChildElement(QStringLiteral("entry")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("entry"))) {
            const QString feed = FeedAddress(e);
            const QString title = childText(e, QStringLiteral("title"));
            const QString type = childText(e, QStringLiteral("gphoto:albumType"));
            const QString id = childText(e, QStringLiteral("gphoto:id"));
            if (!found && !defaultAlbumId.isEmpty() && id == defaultAlbumId) found = true;
            if (title == DefaultAlbum) {
                found = true;
                if (defaultAlbumId.isEmpty() && !id.isEmpty()) {
                    defaultAlbumId = id;
                    PutSettingValue(serviceName, QStringLiteral("default_album"), defaultAlbumId);
                }
            }
            if (type.isEmpty() && !feed.isEmpty()) albums.append({title, feed});
        }
        if (found)
            SetState(ReadyToUpload);
        else
            CreateAlbumEntry(DefaultAlbum, CreatingDefaultAlbum);
        break;
    }
    case CreatingDefaultAlbum: {
        if (status != 201) {
            Fail(QStringLiteral("Can't create default album"));
            break;
        }
        if (!ParseXml(body, root, QStringLiteral("entry"))) break;
        const QString feed = FeedAddress(root);
        const QString id = childText(root, QStringLiteral("gphoto:id"));
        if (feed.isEmpty() || id.isEmpty()) {
            Fail(QStringLiteral("Can't create default album"));
            break;
        }
        defaultAlbumId = id;
        PutSettingValue(serviceName, QStringLiteral("default_album"), defaultAlbumId);
        albums.append({childText(root, QStringLiteral("title")), feed});
        SetState(ReadyToUpload);
        break;
    }
    case CreatingAlbum: {
        if (status != 201) {
            Fail(QStringLiteral("Can't create custom album"));
            break;
        }
        if (!ParseXml(body, root, QStringLiteral("entry"))) break;
        const QString feed = FeedAddress(root);
        if (feed.isEmpty()) {
            Fail(QStringLiteral("Can't create an album"));
            break;
        }
        PutSettingValue(serviceName, QStringLiteral("last_album"), childText(root, QStringLiteral("title")));
        UploadImage(feed);
        break;
    }
    case Uploading: {
        if (status != 201) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        if (!ParseXml(body, root, QStringLiteral("entry"))) break;
        const QString id = childText(root, QStringLiteral("id"));
        const QString prefix = endpoints.uploadUrl + QStringLiteral("/data/entry/api/user/");
        // Offered only as a secure link made from this service's own entry address.
        if (id.startsWith(prefix) && !id.contains(QLatin1Char('?')) && !id.contains(QLatin1Char('#')) &&
            QUrl(plusUrl).scheme() == QLatin1String("https")) {
            QString link = id;
            link.replace(prefix, plusUrl + QStringLiteral("/photos/"));
            link.replace(QStringLiteral("albumid"), QStringLiteral("albums"));
            link.remove(QStringLiteral("photoid/"));
            photoLink = link;
        }
        SetState(Published);
        break;
    }
    default: break;
    }
}

void PicasaPublisher::OnUploadPressed()
{
    if (ui->albumCheckBox->isChecked()) {
        const QString text = ui->comboBox->currentText();
        CreateAlbumEntry(text.isEmpty() ? tr("New Album") : text, CreatingAlbum);
        return;
    }
    const int row = ui->comboBox->currentIndex();
    if (row < 0 || albums.isEmpty()) {
        Fail(QStringLiteral("No album to upload into"));
        return;
    }
    PutSettingValue(serviceName, QStringLiteral("last_album"), ui->comboBox->itemText(row));
    UploadImage(ui->comboBox->itemData(row).toString());
}

void PicasaPublisher::UploadImage(const QString& albumFeedUrl)
{
    SetState(PreparingImage);
    const bool ready = WaitSaving();
    if (Cancelled()) return;
    if (!ready) {
        Fail(QStringLiteral("Can't prepare image"));
        return;
    }
    const QString name = imageName.isEmpty() ? QStringLiteral("Image") : imageName;
    const QString entry = QStringLiteral("<entry xmlns='") + AtomNs + QStringLiteral("'><title>") +
                          (name + QLatin1Char('.') + imageFormat).toHtmlEscaped() + QStringLiteral("</title><summary>") +
                          ui->textEdit->toPlainText().toHtmlEscaped() + QStringLiteral("</summary><category scheme=\"") +
                          KindScheme + QStringLiteral("\" term=\"") + PhotosNs + QStringLiteral("#photo\"/></entry>");
    auto* multi = new QHttpMultiPart(QHttpMultiPart::RelatedType);
    QHttpPart atom;
    atom.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/atom+xml"));
    atom.setBody(entry.toUtf8());
    multi->append(atom);
    QHttpPart photo;
    photo.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/") + imageFormat.toLatin1());
    photo.setBody(imageBytes);
    multi->append(photo);
    QNetworkReply* reply = SendMultipart(BearerRequest(albumFeedUrl), multi);
    connect(reply, &QNetworkReply::uploadProgress, this, &PicasaPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void PicasaPublisher::OnEditPressed() { OpenLink(photoLink); }

void PicasaPublisher::OnSignOut()
{
    accessToken.clear();
    refreshToken.clear();
    RemoveSettingValue(serviceName, QString());
    PurgeCookiesForDomain(endpoints.cookieDomain);
    PurgeCookiesForDomain(mainCookieDomain);
    SetState(LoginNeeded);
}

}  // namespace Nemro::Publish
