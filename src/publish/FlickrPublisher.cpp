#include "publish/FlickrPublisher.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDomDocument>
#include <QHttpMultiPart>
#include <QLabel>
#include <QNetworkRequest>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>

#include "gui/StyledButtons.h"
#include "publish/OAuth1.h"

namespace Nemro::Publish {

namespace FlickrPublisherLocal {
// A reply's bytes up to a first zero byte, for the XML reader to decode by the encoding the reply
// declares (UTF-8 by default), character references once.
QByteArray replyBytes(const QByteArray& body)
{
    const int zero = body.indexOf('\0');
    return zero < 0 ? body : body.left(zero);
}
}  // namespace FlickrPublisherLocal

FlickrPublisher::FlickrPublisher(QWidget* parent) : PublishDialog(parent)
{
    state = LoginNeeded;
    serviceName = QStringLiteral("Flickr");
    setWindowTitle(tr("%1 Publishing").arg(serviceName));
    ServiceEndpoints defaults;
    defaults.apiUrl = QStringLiteral("https://api.flickr.com");
    defaults.uploadUrl = QStringLiteral("https://up.flickr.com");
    defaults.authUrl = QStringLiteral("https://www.flickr.com");
    defaults.callbackUrl = QStringLiteral("http://127.0.0.1/sign-in-with-flickr/");
    defaults.cookieDomain = QStringLiteral("flickr.com");
    endpoints = ReadEndpoints(serviceName, defaults);
    QSettings* s = settings->GetSettings();
    makerUrl = s->value(QStringLiteral("Endpoints/Flickr/maker_url")).toString();
    ownerCookieDomain = s->value(QStringLiteral("Endpoints/Flickr/owner_cookie_domain"), QStringLiteral("yahoo.com")).toString();
    QStringList prefixes{endpoints.callbackUrl};
    if (!makerUrl.isEmpty()) prefixes << makerUrl;
    webView->setCatchPrefixes(prefixes);
    ui->copyrightLabel->setText(tr("This product uses the Flickr API but is not endorsed or certified by Flickr."));
    ui->copyrightLabel->setWordWrap(true);
    authToken = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    ui->logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/flickr_logo.png")));
    SetState(CheckingLogin);
}

QString FlickrPublisher::GetApiSig(Params& params, const QString& secret)
{
    std::stable_sort(params.begin(), params.end());
    QString text = secret;
    for (const auto& p : params) text += p.first + p.second;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString FlickrPublisher::GetParamStr(Params& params, const QString& secret)
{
    const QString sig = GetApiSig(params, secret);
    params.append({QStringLiteral("api_sig"), sig});
    QStringList pieces;
    for (const auto& p : params) pieces << p.first + QLatin1Char('=') + QString::fromLatin1(PercentEncode(p.second));
    return pieces.join(QLatin1Char('&'));
}

void FlickrPublisher::SetState(ePublisherState s)
{
    state = s;
    ui->btnLogin->setVisible(s == LoginNeeded);
    ui->btnUpload->setVisible(s == ReadyToUpload);
    ui->btnEdit->setVisible(s == Published && !editUrl.isEmpty());
    ui->btnFinish->setVisible(s == Published);
    ui->btnCancel->setVisible(s != Published);
    ui->progressBar->setVisible(s == PreparingImage || s == Uploading);
    ui->textEdit->setVisible(s == ReadyToUpload);
    ui->textLabel->setVisible(s != Authorizing);
    ui->pixmapLabel->setVisible(s == ReadyToUpload);
    ui->usernameLabel->setVisible(s == ReadyToUpload);
    ui->btnSignOut->setVisible(s == ReadyToUpload);
    ui->logoLabel->setVisible(s == ReadyToUpload);
    ui->copyrightLabel->setVisible(s == ReadyToUpload);
    if (s == ReadyToUpload)
        ResizeForState(450, 310);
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
    case RequestingFrob:
    case RequestingToken: ui->textLabel->setText(tr("Connecting...")); break;
    case Authorizing: break;
    case ReadyToUpload: ui->textLabel->setText(tr("Write something:")); break;
    case Uploading: ui->textLabel->setText(tr("Uploading...")); break;
    case Published: ui->textLabel->setText(tr("Image published. Press 'Show' to check it out")); break;
    }
}

void FlickrPublisher::Fail(const QString& text)
{
    errorText = text;
    SetState(LoginNeeded);
}

void FlickrPublisher::SendRest(Params params, ePublisherState next)
{
    QNetworkRequest r{QUrl(endpoints.apiUrl + QStringLiteral("/services/rest/"))};
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    SendRequest("POST", r, GetParamStr(params, endpoints.clientSecret).toLatin1());
    SetState(next);
}

void FlickrPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

void FlickrPublisher::OnLoginPressed()
{
    errorText.clear();
    if (!endpoints.Configured()) {
        Fail(QStringLiteral("Service is not configured"));
        return;
    }
    SendRest({{QStringLiteral("method"), QStringLiteral("flickr.auth.checkToken")},
              {QStringLiteral("auth_token"), authToken},
              {QStringLiteral("api_key"), endpoints.clientId}},
             CheckingLogin);
}

void FlickrPublisher::ExchangeFrob()
{
    SendRest({{QStringLiteral("method"), QStringLiteral("flickr.auth.getToken")},
              {QStringLiteral("api_key"), endpoints.clientId},
              {QStringLiteral("frob"), authFrob}},
             RequestingToken);
}

bool FlickrPublisher::ParseReply(const QByteArray& body, QDomElement& root)
{
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(FlickrPublisherLocal::replyBytes(body), &message, &line, &column)) {
        Fail(QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message);
        return false;
    }
    root = doc.firstChildElement(QStringLiteral("rsp"));
    return true;
}

void FlickrPublisher::ShowUserName(const QString& name)
{
    ui->usernameLabel->setText(tr("You've signed in as ") + QLatin1Char(' ') + name);
}

void FlickrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != pendingReply) return;
    pendingReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (Cancelled()) return;
    QDomElement root;
    switch (state) {
    case CheckingLogin: {
        if (!ParseReply(body, root)) break;
        if (root.attribute(QStringLiteral("stat")) == QLatin1String("ok")) {
            const QDomElement user = root.firstChildElement(QStringLiteral("auth")).firstChildElement(QStringLiteral("user"));
            if (!user.isNull()) ShowUserName(user.attribute(QStringLiteral("username")));
            SetState(ReadyToUpload);
        } else {
            RemoveSettingValue(serviceName, QStringLiteral("auth_token"));
            SendRest({{QStringLiteral("method"), QStringLiteral("flickr.auth.getFrob")},
                      {QStringLiteral("api_key"), endpoints.clientId}},
                     RequestingFrob);
        }
        break;
    }
    case RequestingFrob: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get frob"));
            break;
        }
        authFrob.clear();
        if (!ParseReply(body, root)) break;
        if (root.attribute(QStringLiteral("stat")) == QLatin1String("ok"))
            authFrob = root.firstChildElement(QStringLiteral("frob")).text();
        if (authFrob.isEmpty()) {
            Fail(QStringLiteral("Can't get frob"));
            break;
        }
        Params p{{QStringLiteral("api_key"), endpoints.clientId},
                 {QStringLiteral("perms"), QStringLiteral("write")},
                 {QStringLiteral("frob"), authFrob}};
        webView->load(QUrl::fromEncoded((endpoints.authUrl + QStringLiteral("/services/auth/?") +
                                         GetParamStr(p, endpoints.clientSecret)).toUtf8()));
        SetState(Authorizing);
        break;
    }
    case RequestingToken: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        authToken.clear();
        if (!ParseReply(body, root)) break;
        QString name;
        if (root.attribute(QStringLiteral("stat")) == QLatin1String("ok")) {
            const QDomElement auth = root.firstChildElement(QStringLiteral("auth"));
            authToken = auth.firstChildElement(QStringLiteral("token")).text();
            name = auth.firstChildElement(QStringLiteral("user")).attribute(QStringLiteral("username"));
        }
        if (!name.isEmpty()) ShowUserName(name);
        if (authToken.isEmpty()) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        PutSettingValue(serviceName, QStringLiteral("auth_token"), authToken);
        SetState(ReadyToUpload);
        break;
    }
    case Uploading: {
        if (status != 200) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        editUrl.clear();
        if (!ParseReply(body, root)) break;
        if (root.attribute(QStringLiteral("stat")) != QLatin1String("ok")) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        const QString id = root.firstChildElement(QStringLiteral("photoid")).text().trimmed();
        bool numeric = !id.isEmpty();
        for (QChar c : id) numeric = numeric && c.isDigit() && c.unicode() < 128;
        // Offered only as a secure link to a photo the reply named plainly.
        const QUrl web(endpoints.authUrl);
        if (numeric && web.scheme() == QLatin1String("https"))
            editUrl = endpoints.authUrl + QStringLiteral("/photos/upload/edit/?ids=") + id;
        SetState(Published);
        break;
    }
    default: break;
    }
}

void FlickrPublisher::OnCallbackCaught(const QUrl& url)
{
    if (state != Authorizing) return;
    webView->stop();
    if (!BeginsWithAny(url, {endpoints.callbackUrl})) {
        // The page went to the maker's site: the user did not allow access.
        Fail(QStringLiteral("Can't get frob"));
        return;
    }
    QString frob;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (item.first == QLatin1String("frob")) frob = item.second;
    if (frob.isEmpty()) {
        Fail(QStringLiteral("authFrob is empty"));
        return;
    }
    // The redirect must answer the sign-in this dialog began.
    if (frob != authFrob) {
        Fail(QStringLiteral("Invalid frob"));
        return;
    }
    ExchangeFrob();
}

void FlickrPublisher::OnUploadPressed()
{
    SetState(PreparingImage);
    const bool ready = WaitSaving();
    if (Cancelled()) return;
    if (!ready) {
        Fail(QStringLiteral("Can't prepare image"));
        return;
    }
    const QString title = imageName.isEmpty() ? QStringLiteral("Image") : imageName;
    const QString description = ui->textEdit->toPlainText();
    Params signedParams{{QStringLiteral("title"), title},
                        {QStringLiteral("description"), description},
                        {QStringLiteral("auth_token"), authToken},
                        {QStringLiteral("api_key"), endpoints.clientId}};
    const QString sig = GetApiSig(signedParams, endpoints.clientSecret);
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto field = [multi](const char* name, const QByteArray& content) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"") + name + '"');
        part.setBody(content);
        multi->append(part);
    };
    field("title", title.toUtf8());
    field("description", description.toUtf8());
    field("api_key", endpoints.clientId.toUtf8());
    field("auth_token", authToken.toUtf8());
    field("api_sig", sig.toLatin1());
    QByteArray fileName = (title + QLatin1Char('.') + imageFormat).toLatin1();
    fileName.replace('"', '_').replace('\r', '_').replace('\n', '_');
    QHttpPart photo;
    photo.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QByteArray("form-data; name=\"photo\"; filename=\"") + fileName + '"');
    photo.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/") + imageFormat.toLatin1());
    photo.setBody(imageBytes);
    multi->append(photo);
    QNetworkRequest r{QUrl(endpoints.uploadUrl + QStringLiteral("/services/upload/"))};
    QNetworkReply* reply = SendMultipart(r, multi);
    connect(reply, &QNetworkReply::uploadProgress, this, &FlickrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void FlickrPublisher::OnEditPressed() { OpenLink(editUrl); }

void FlickrPublisher::OnSignOut()
{
    authToken.clear();
    authFrob.clear();
    RemoveSettingValue(serviceName, QString());
    PurgeCookiesForDomain(ownerCookieDomain);
    PurgeCookiesForDomain(endpoints.cookieDomain);
    SetState(LoginNeeded);
}

}  // namespace Nemro::Publish
