/*
 * Signs in to Tumblr with OAuth 1, lets the user choose a blog and posts the image there as a
 * photo. The dialog is a state machine: a request is sent, SetState records what is awaited, and
 * OnReplyFinished uses that state to interpret the answer. Showing the dialog starts the image
 * encoding and tries the stored token by asking for the user's data; if that is refused, the token
 * steps run and the data is asked for again. The upload waits for the encoding, and its reply
 * supplies the link to the post.
 */
#include "publish/TumblrPublisher.h"

#include <QLabel>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "gui/StyledButtons.h"
#include "publish/JsonItem.h"

namespace Nemro::Publish {

namespace TumblrPublisherLocal {
// Applies to the length after percent-encoding, where one byte can become three: 3,500,000 bytes
// that all need escaping become 10,500,000 and are refused.
constexpr qint64 MaxEncodedImage = 10485760;
// A blog's host name as the service names it: letters, digits, '-' and '.', nothing that could
// change the path of the post request.
bool plainHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253) return false;
    // isLetterOrNumber accepts letters of other scripts too, so the test below 128 is what refuses
    // "é".
    for (QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.')) return false;
    return true;
}
}  // namespace TumblrPublisherLocal

// The order counts: serviceName is needed for the title, the endpoints and the stored values, and
// the endpoints must be read before their callback address is given to the web view. No request is
// sent from here; that waits for OnShowBegins.
TumblrPublisher::TumblrPublisher(QWidget* parent) : OAuth1Publisher(parent)
{
    serviceName = QStringLiteral("Tumblr");
    setWindowTitle(tr("%1 Publishing").arg(serviceName));
    ServiceEndpoints defaults;
    defaults.apiUrl = QStringLiteral("https://api.tumblr.com");
    defaults.authUrl = QStringLiteral("https://www.tumblr.com");
    defaults.callbackUrl = QStringLiteral("http://127.0.0.1/sign-in-with-tumblr/");
    defaults.cookieDomain = QStringLiteral("tumblr.com");
    endpoints = ReadEndpoints(serviceName, defaults);
    webView->setCatchPrefixes({endpoints.callbackUrl});
    ReadStoredToken();
    lastBlog = GetSettingValue(serviceName, QStringLiteral("last_blog"), QString());
    SetState(CheckingLogin);
}

OAuth1Publisher::OAuth1Legs TumblrPublisher::Legs() const
{
    OAuth1Legs legs;
    // The sign-in addresses are built on authUrl, while the user info and post requests go to
    // apiUrl.
    legs.requestTokenUrl = endpoints.authUrl + QStringLiteral("/oauth/request_token/");
    legs.authorizeUrl = endpoints.authUrl + QStringLiteral("/oauth/authorize");
    legs.accessTokenUrl = endpoints.authUrl + QStringLiteral("/oauth/access_token");
    legs.verifierSigned = true;
    legs.accessTokenError = "Can't get auth token";
    return legs;
}

// Translates the steps of the shared sign-in flow into this dialog's states, which OnReplyFinished
// needs to route the token replies.
void TumblrPublisher::EnterSignInStep(eSignInStep step)
{
    switch (step) {
    case eSignInStep::LoginNeeded: SetState(LoginNeeded); break;
    case eSignInStep::RequestingToken: SetState(RequestingToken); break;
    case eSignInStep::Authorizing: SetState(Authorizing); break;
    case eSignInStep::RequestingAccessToken: SetState(RequestingAccessToken); break;
    }
}

// Sets the widgets from the new state alone, whatever the previous one was. Data it shows, such as
// blogs, errorText and postLink, must be filled in before the call.
void TumblrPublisher::SetState(ePublisherState s)
{
    state = s;
    ui->btnLogin->setVisible(s == LoginNeeded);
    ui->btnUpload->setVisible(s == ReadyToPost);
    ui->btnEdit->setVisible(s == Published && !postLink.isEmpty());
    ui->btnFinish->setVisible(s == Published);
    ui->btnCancel->setVisible(s != Published);
    ui->progressBar->setVisible(s == PreparingImage || s == Uploading);
    ui->textEdit->setVisible(s == ReadyToPost);
    ui->textLabel->setVisible(s != Authorizing);
    ui->pixmapLabel->setVisible(s == ReadyToPost);
    ui->usernameLabel->setVisible(s == ReadyToPost);
    ui->btnSignOut->setVisible(s == ReadyToPost);
    const bool combo = s == ReadyToPost && !blogs.isEmpty();
    ui->comboLabel->setVisible(combo);
    ui->comboBox->setVisible(combo);
    if (combo) {
        ui->comboLabel->setText(tr("Select Blog:"));
        // The list is rebuilt on each entry into ReadyToPost, so clearing it first prevents
        // duplicates.
        ui->comboBox->clear();
        ui->comboBox->addItems(blogs);
        // A remembered blog that is no longer in the list gives -1, and the first blog is selected
        // instead.
        const int at = blogs.indexOf(lastBlog);
        ui->comboBox->setCurrentIndex(at < 0 ? 0 : at);
    }
    if (s == ReadyToPost)
        ResizeForState(450, 280);
    else if (s == Authorizing)
        ResizeForState(1024, 700);
    else
        ResizeForState(300, 100);
    SetWebView(s == Authorizing);
    switch (s) {
    case PreparingImage: ui->textLabel->setText(tr("Preparing image...")); break;
    case LoginNeeded:
        // The same state serves the first prompt and the return after an error; errorText decides
        // which text appears.
        ui->textLabel->setText(errorText.isEmpty() ? tr("Press 'Login' to log in %1").arg(serviceName)
                                                   : FailureText(errorText, tr("An error occurred!")));
        break;
    case ReadyToPost: ui->textLabel->setText(tr("Write something:")); break;
    case Uploading: ui->textLabel->setText(tr("Uploading...")); break;
    case Published: ui->textLabel->setText(tr("Image published. Press 'Show' to check it out")); break;
    // Covers the waiting states, such as the login check, the token requests and the reading of
    // user data.
    default: ui->textLabel->setText(tr("Connecting...")); break;
    }
}

void TumblrPublisher::OnShowBegins()
{
    // Encoding starts first so that it can run while the user signs in; OnUploadPressed collects
    // the result.
    StartSaving();
    OnLoginPressed();
}

// The caller sets the state, because the same request serves both CheckingLogin and
// ReadingUserInfo, and its reply is handled differently in each.
void TumblrPublisher::SendUserInfo()
{
    const QString url = endpoints.apiUrl + QStringLiteral("/v2/user/info");
    QNetworkRequest r(url);
    r.setRawHeader("Authorization", GetOAuthHeader(url, QStringLiteral("GET"), false, true));
    SendRequest("GET", r);
}

void TumblrPublisher::OnLoginPressed()
{
    // Without this, an error from the last attempt would show again in place of the login prompt.
    errorText.clear();
    if (!endpoints.Configured()) {
        Fail("Service is not configured");
        return;
    }
    SendUserInfo();
    SetState(CheckingLogin);
}

// The blog list is emptied once the body parses and refilled only if the expected members are
// there. Callers take an empty list as failure, so an answer without usable blogs never reaches
// ReadyToPost.
void TumblrPublisher::RetrieveUserdata(const QByteArray& body)
{
    JsonItem root;
    if (!root.Parse(body)) return;
    blogs.clear();
    const JsonItem* response = root.getMember(QStringLiteral("response"));
    const JsonItem* user = response ? response->getMember(QStringLiteral("user")) : nullptr;
    if (!user) return;
    ui->usernameLabel->setText(tr("You've signed in as ") + QLatin1Char(' ') + user->getMemberValue(QStringLiteral("name")));
    const JsonItem* list = user->getMember(QStringLiteral("blogs"));
    if (!list) return;
    for (int i = 0; i < list->getItemsNumber(); ++i) {
        const JsonItem* item = list->getItem(i);
        if (!item) continue;
        const QUrl url(item->getMemberValue(QStringLiteral("url")), QUrl::StrictMode);
        const QString host = url.host();
        if (TumblrPublisherLocal::plainHostName(host)) blogs.append(host);
    }
}

void TumblrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A reply that is no longer the awaited one is dropped, as it would be read against the wrong
    // state. Its deletion is already scheduled above.
    if (reply != pendingReply) return;
    pendingReply = nullptr;
    // With no HTTP answer the attribute is empty and the status 0, so network failures take the
    // same branches as refused requests.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (Cancelled()) return;
    switch (state) {
    case CheckingLogin:
        if (status == 200) {
            RetrieveUserdata(body);
            if (blogs.isEmpty())
                Fail("No blogs aviable");
            else
                SetState(ReadyToPost);
        } else {
            // Any status but 200 counts as having no valid sign-in and starts the token steps.
            RequestToken();
        }
        break;
    case RequestingToken: RequestTokenReply(status, body); break;
    case RequestingAccessToken:
        if (AccessTokenReply(status, body)) {
            SendUserInfo();
            SetState(ReadingUserInfo);
        }
        break;
    case ReadingUserInfo:
        if (status == 200) RetrieveUserdata(body);
        // Unlike in CheckingLogin, a failure here does not request another token, so a refused new
        // token cannot send the dialog round in a loop.
        if (status != 200 || blogs.isEmpty())
            Fail("No blogs avilable");
        else
            SetState(ReadyToPost);
        break;
    case Uploading:
        if (status != 201) {
            Fail("Can't upload image");
            break;
        }
        {
            JsonItem root;
            const JsonItem* response = root.Parse(body) ? root.getMember(QStringLiteral("response")) : nullptr;
            // The id as the service writes it in text, else the number as written (either may
            // lie past the integers a double holds).
            QString id = response ? response->getMemberValue(QStringLiteral("id_string")) : QString();
            if (id.isEmpty() && response) id = response->getMemberValue(QStringLiteral("id"));
            // An empty id is not numeric, and isDigit alone would let digits of other scripts
            // through.
            bool numeric = !id.isEmpty();
            for (QChar c : id) numeric = numeric && c.isDigit() && c.unicode() < 128;
            const QString blog = ui->comboBox->currentText();
            // The result is offered only as a secure link.
            if (numeric && TumblrPublisherLocal::plainHostName(blog))
                postLink = QStringLiteral("https://") + blog + QStringLiteral("/post/") + id;
        }
        // The post counts as published even when no link could be built; SetState hides the show
        // button while postLink is empty.
        SetState(Published);
        break;
    default: break;
    }
}

void TumblrPublisher::OnUploadPressed()
{
    // Entered before the wait so that the progress bar and its text are showing while the encoding
    // finishes.
    SetState(PreparingImage);
    const bool ready = WaitSaving();
    // Checked before the result of the wait, so a cancelled dialog reports no error.
    if (Cancelled()) return;
    if (!ready) {
        Fail("Can't prepare image");
        return;
    }
    if (blogs.isEmpty()) {
        Fail("No blogs available for posting");
        return;
    }
    const QString blog = ui->comboBox->currentText();
    // The name becomes part of the request path below, so it is checked again at the point of use.
    if (!TumblrPublisherLocal::plainHostName(blog)) {
        Fail("No blogs available for posting");
        return;
    }
    PutSettingValue(serviceName, QStringLiteral("last_blog"), blog);
    // Caption and image are encoded once, and the same bytes go into the signature parameters and
    // the body. OAuth 1 signs form fields, so a difference between the two would make the
    // signature fail.
    const QByteArray caption = PercentEncode(ui->textEdit->toPlainText());
    const QByteArray data = imageBytes.toPercentEncoding();
    if (data.size() > TumblrPublisherLocal::MaxEncodedImage) {
        Fail("url-encoded image data is too big");
        return;
    }
    const QString url = endpoints.apiUrl + QStringLiteral("/v2/blog/") + blog + QStringLiteral("/post");
    QNetworkRequest r(url);
    OAuthParams params{{QStringLiteral("type"), QStringLiteral("photo")},
                       {QStringLiteral("caption"), QString::fromLatin1(caption)},
                       {QStringLiteral("data"), QString::fromLatin1(data)}};
    r.setRawHeader("Authorization", GetOAuthHeader(params, url, QStringLiteral("POST"), false, true));
    // The form type belongs to the signing: OAuth 1 includes body fields in the signature only for
    // this content type.
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply* reply = SendRequest("POST", r, "type=photo&caption=" + caption + "&data=" + data);
    connect(reply, &QNetworkReply::uploadProgress, this, &TumblrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    // Set before control returns to the event loop, so the upload's reply finds Uploading and not
    // PreparingImage, which OnReplyFinished ignores.
    SetState(Uploading);
}

void TumblrPublisher::OnEditPressed() { OpenLink(postLink); }

}  // namespace Nemro::Publish
