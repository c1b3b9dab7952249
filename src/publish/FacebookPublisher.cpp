/*
 * Publishes one image to Facebook through a chain of requests: SetState records the step the
 * dialog is in, and OnReplyFinished reads the awaited reply by that state and starts the next
 * step. The chain runs from the account check (or the log-in view when that check fails) through
 * permissions, the user's albums and the managed pages to the upload. Entry 0 of pages is the user
 * and later entries are managed pages, each with its own token and album list, so the combo boxes'
 * rows index straight into them. pendingReply holds the single awaited reply, while the managed
 * pages' album lists load beside it and are counted in pendingAlbumReplies.
 */
#include "publish/FacebookPublisher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHttpMultiPart>
#include <QLabel>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUuid>

#include "gui/StyledButtons.h"
#include "publish/JsonItem.h"
#include "publish/OAuth1.h"

namespace Nemro::Publish {

namespace FacebookPublisherLocal {
const QString Version = QStringLiteral("v2.8");
const QString OwnPhotos = QStringLiteral("NEMRO Software Photos");

// The text ends at the first zero byte, so trailing bytes after it can't make the JSON parser
// refuse an otherwise good reply.
QString facebookText(const QByteArray& body)
{
    // JSON is UTF-8.
    const int zero = body.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? body : body.left(zero));
}

// Each known permission has a bit of its own: 1, 2 and 4 together make the mask 7 needed to
// publish as the user, 8 and 16 make the mask 24 needed for managed pages. An unknown name gives 0
// and changes nothing when or-ed in. The combined mask is stored in the settings, so renumbering
// the bits would misread saved values.
uint32_t permissionBit(const QString& name)
{
    if (name == QLatin1String("public_profile")) return 1;
    if (name == QLatin1String("publish_actions")) return 2;
    if (name == QLatin1String("user_photos")) return 4;
    if (name == QLatin1String("manage_pages")) return 8;
    if (name == QLatin1String("publish_pages")) return 16;
    return 0;
}

// An object id of the service as it names them: digits, with "_" between parts.
bool plainId(const QString& id)
{
    if (id.isEmpty() || id.size() > 64) return false;
    // QChar::isDigit also accepts digits of other scripts, so the bound of 128 is what keeps ids
    // to ASCII.
    for (QChar c : id)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('_')) return false;
    return true;
}

// Lists are read page by page up to this many pages (a list of albums or pages comes 25 a page).
constexpr int MaxListPages = 200;

// The cursor of a list's next page: the reply names one when it has a next page; a cursor that
// repeats the one just read ends the list.
QString nextCursor(const JsonItem& root, const QString& current)
{
    const JsonItem* paging = root.getMember(QStringLiteral("paging"));
    if (!paging || paging->getMemberValue(QStringLiteral("next")).isEmpty()) return QString();
    const JsonItem* cursors = paging->getMember(QStringLiteral("cursors"));
    const QString after = cursors ? cursors->getMemberValue(QStringLiteral("after")) : QString();
    return after == current ? QString() : after;
}
}  // namespace FacebookPublisherLocal

using namespace FacebookPublisherLocal;

FacebookPublisher::FacebookPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Facebook");
    setWindowTitle(tr("%1 Publishing").arg(serviceName));
    ServiceEndpoints defaults;
    defaults.apiUrl = QStringLiteral("https://graph.facebook.com");
    defaults.authUrl = QStringLiteral("https://www.facebook.com");
    defaults.cookieDomain = QStringLiteral("facebook.com");
    endpoints = ReadEndpoints(serviceName, defaults);
    // This one address is sent as redirect_uri, caught by the web view and compared in
    // OnCallbackCaught, so all three uses must keep to the same value or the log-in never returns
    // to the dialog.
    loginSuccessUrl = endpoints.callbackUrl.isEmpty() ? endpoints.authUrl + QStringLiteral("/connect/login_success.html")
                                                      : endpoints.callbackUrl;
    webView->setCatchPrefixes({loginSuccessUrl});
    pageCombo = new QComboBox(this);
    pageCombo->setIconSize(QSize(0, 0));
    ui->usernameLayout->insertWidget(1, pageCombo);
    ui->textEdit->clear();
    connect(pageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FacebookPublisher::OnPageComboChanged);
    SetState(CheckingLogin);
}

// Both page permissions are needed: a mask of 15 gives 15 & 24 = 8 and fails, 31 gives 24 and
// passes. The size must exceed 1 because entry 0 is the user.
bool FacebookPublisher::MultiPage() const { return (permissions & 24) == 24 && pages.size() > 1; }

// Falls back to 0, the user's entry, when the combo box doesn't apply or has no valid row. It also
// returns 0 while pages is empty, so a caller must compare the result with pages.size() before
// indexing.
int FacebookPublisher::CurrentPage() const
{
    if (!MultiPage()) return 0;
    const int i = pageCombo->currentIndex();
    return i >= 0 && i < pages.size() ? i : 0;
}

// Starts a log-in round: results of the round before are dropped, and the token, last choices and
// permission mask are read back from the settings. rerequestPermissions and oauthState are left as
// they are.
void FacebookPublisher::reset()
{
    errorText.clear();
    photoLink.clear();
    pendingAlbumReplies = 0;
    listPagesRead.clear();
    pagesPending = false;
    pages.clear();
    accessToken = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    lastAlbum = GetSettingValue(serviceName, QStringLiteral("last_album"), QString());
    // The saved value is a page's name, which RetrievePages looks up in the combo box; a name not
    // found there selects row 0, the user.
    lastPage = GetSettingValue(serviceName, QStringLiteral("last_page"), QStringLiteral("me"));
    permissions = settings->GetSettings()->value(serviceName + QStringLiteral("/permissions"), 0u).toUInt();
}

void FacebookPublisher::SetState(ePublisherState s)
{
    state = s;
    const bool ready = s == ReadyToPost;
    const int page = CurrentPage();
    // CurrentPage() may return 0 with no pages loaded, hence the size test before the index.
    const bool albums = ready && page < pages.size() && !pages[page].albums.isEmpty();
    ui->btnLogin->setVisible(s == LoginNeeded || s == PermissionsNeeded);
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
    pageCombo->setVisible(ready && MultiPage());
    ui->comboLabel->setVisible(albums);
    ui->comboBox->setVisible(albums);
    ui->albumCheckBox->setVisible(albums);
    if (albums) {
        ui->comboLabel->setText(tr("Select album:"));
        // Refilling the album box selects row 0, so the search for the last used album has to come
        // after it. An album that no longer exists gives -1 and leaves row 0 selected.
        OnPageComboChanged(page);
        const int at = lastAlbum.isEmpty() ? -1 : ui->comboBox->findText(lastAlbum, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->comboBox->setCurrentIndex(at < 0 ? 0 : at);
    }
    // Replaces the signed-in text set by RetrieveUsername, so that the label reads on into the
    // page combo box beside it.
    if (MultiPage()) ui->usernameLabel->setText(tr("Publish on behalf of "));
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
    case CheckingLogin:
    case CheckingPermissions:
    case Authorizing:
    case ReadingAlbums:
    case ReadingPages: ui->textLabel->setText(tr("Connecting...")); break;
    // Entered from ReadingPages, so the label keeps the text that state has set.
    case ReadingPageAlbums: break;
    case CreatingAlbum:
    case Uploading: ui->textLabel->setText(tr("Uploading...")); break;
    case ReadyToPost: ui->textLabel->setText(tr("Write something:")); break;
    case PermissionsNeeded:
        ui->textLabel->setText(tr("The Program requires access to your photo albums and publish permission to upload "
                                  "photos on your behalf"));
        break;
    case Published: ui->textLabel->setText(tr("Image published. Press 'Show' to check it out")); break;
    }
}

// Ends the current step with a text for the user and returns to LoginNeeded. errorText stays until
// reset() clears it when the next log-in round begins.
void FacebookPublisher::Fail(const QString& text)
{
    errorText = text;
    SetState(LoginNeeded);
}

// The caller passes a path that begins with a slash and is already percent-encoded: "/me" becomes
// the API address followed by "/v2.8/me". The token is the user's or a managed page's, and decides
// on whose behalf the request runs.
QNetworkRequest FacebookPublisher::GraphRequest(const QString& pathAndQuery, const QString& token) const
{
    // Tokens travel in the header, never in an address.
    QNetworkRequest r{QUrl(endpoints.apiUrl + QLatin1Char('/') + Version + pathAndQuery)};
    r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return r;
}

void FacebookPublisher::OnShowBegins()
{
    // The image is prepared while the user logs in; UploadImage later waits for the result with
    // WaitSaving.
    StartSaving();
    OnLoginPressed();
}

// Serves both the button and the return from the log-in view: CheckLoginReply stores a new token
// and calls it to start the chain again.
void FacebookPublisher::OnLoginPressed()
{
    if (endpoints.clientId.isEmpty()) {
        errorText = QStringLiteral("Service is not configured");
        SetState(LoginNeeded);
        return;
    }
    if (rerequestPermissions) {
        // The token works but lacks permissions, so the account check is skipped. AskLogin reads
        // rerequestPermissions to build the address, so the flag may be cleared only afterwards.
        AskLogin();
        rerequestPermissions = false;
        return;
    }
    reset();
    // Sent even when no token is saved: an ordinary failure of this check isn't reported but opens
    // the log-in view.
    SendRequest("GET", GraphRequest(QStringLiteral("/me"), accessToken));
    SetState(CheckingLogin);
}

void FacebookPublisher::AskLogin()
{
    // A fresh random state for each sign-in lets CheckLoginReply tell this dialog's redirect from
    // another one.
    oauthState = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString scope = QStringLiteral("publish_actions,user_photos");
    // Page permissions are requested when nothing is known yet (mask 0) or when both were granted
    // before. A mask of 7 means the user has them not granted, so they aren't asked for again, and
    // publishing goes on with the user's own albums.
    if (permissions == 0 || (permissions & 24) == 24) scope += QStringLiteral(",manage_pages,publish_pages");
    QString address = endpoints.authUrl + QStringLiteral("/dialog/oauth?client_id=") +
                      QString::fromLatin1(PercentEncode(endpoints.clientId)) + QStringLiteral("&redirect_uri=") +
                      QString::fromLatin1(PercentEncode(loginSuccessUrl)) + QStringLiteral("&scope=") + scope +
                      QStringLiteral("&response_type=token&state=") + oauthState;
    // Without this parameter the service doesn't ask again about a permission the user has
    // declined.
    if (rerequestPermissions) address += QStringLiteral("&auth_type=rerequest");
    webView->load(QUrl::fromEncoded(address.toUtf8()));
    SetState(Authorizing);
}

void FacebookPublisher::OnCallbackCaught(const QUrl& url)
{
    // A redirect caught outside the log-in step is ignored, such as a repeated one after the first
    // has already moved the dialog on.
    if (state != Authorizing || !BeginsWithAny(url, {loginSuccessUrl})) return;
    // The token comes in the fragment and an error may come in the query, so both "?" and "#"
    // separate, along with "&". For example, "address#access_token=T&state=S" gives "address",
    // "access_token=T" and "state=S". The address stays fully encoded here, so an escaped
    // separator inside a value doesn't split it.
    CheckLoginReply(url.toString(QUrl::FullyEncoded).split(QRegularExpression(QStringLiteral("\\?|\\#|\\&"))));
}

void FacebookPublisher::CheckLoginReply(const QStringList& pieces)
{
    webView->stop();
    QString token, returned;
    bool denied = false;
    // Piece 0 is the address itself. A piece without exactly one "=" is skipped, and when a name
    // is repeated its last value wins.
    for (int i = 1; i < pieces.size(); ++i) {
        const QStringList kv = pieces[i].split(QLatin1Char('='));
        if (kv.size() != 2) continue;
        const QString value = QUrl::fromPercentEncoding(kv[1].toLatin1());
        if (kv[0] == QLatin1String("access_token")) token = value;
        if (kv[0] == QLatin1String("error") && value == QLatin1String("access_denied")) denied = true;
        if (kv[0] == QLatin1String("state")) returned = value;
    }
    // The redirect must answer the sign-in this dialog began.
    if (returned.isEmpty() || returned != oauthState) {
        // A state serves one redirect and is cleared whether it matched or not. An empty returned
        // state is refused separately, because it would equal an oauthState already cleared.
        oauthState.clear();
        Fail(QStringLiteral("Invalid state"));
        return;
    }
    oauthState.clear();
    if (token.isEmpty()) {
        Fail(denied ? QStringLiteral("Access denied") : QStringLiteral("Can't get access token"));
        return;
    }
    // The token must be stored first: OnLoginPressed calls reset(), which reads it from the
    // settings.
    PutSettingValue(serviceName, QStringLiteral("auth_token"), token);
    OnLoginPressed();
}

void FacebookPublisher::GetPermissions()
{
    SendRequest("GET", GraphRequest(QStringLiteral("/me/permissions"), accessToken));
    SetState(CheckingPermissions);
}

void FacebookPublisher::GetPagesList(const QString& after)
{
    QString path = QStringLiteral("/me/accounts");
    if (!after.isEmpty()) path += QStringLiteral("?after=") + QString::fromLatin1(PercentEncode(after));
    QNetworkReply* reply = SendRequest("GET", GraphRequest(path, accessToken));
    // The cursor travels with the reply, so that nextCursor can notice a reply that names the same
    // cursor again.
    reply->setProperty("facebookAfter", after);
    // Keeps the dialog from becoming ready when the album lists underway finish before the list of
    // pages does.
    pagesPending = true;
    SetState(ReadingPages);
}

// Requests one page of an album list, for the user (ofAPage false, the reply is the awaited one)
// or for a managed page (true, the reply runs beside it). It doesn't set the state; the caller
// does. Each call adds one to pendingAlbumReplies, which RetrieveAlbums takes off again.
void FacebookPublisher::GetPageAlbumsList(const QString& id, const QString& token, bool ofAPage, const QString& after)
{
    QString path = QLatin1Char('/') + QString::fromLatin1(PercentEncode(id)) + QStringLiteral("/albums?fields=can_upload,id,name,type");
    if (!after.isEmpty()) path += QStringLiteral("&after=") + QString::fromLatin1(PercentEncode(after));
    const QPointer<QNetworkReply> awaited = pendingReply;
    QNetworkReply* reply = SendRequest("GET", GraphRequest(path, token));
    // A page's album list is read beside the reply awaited (the next page of the pages' list): it
    // does not take that reply's place, whichever of the two is asked for last.
    if (ofAPage) pendingReply = awaited;
    // Album replies arrive in any order, so each carries the id by which RetrieveAlbums finds its
    // page.
    reply->setProperty("facebookPage", id);
    reply->setProperty("facebookPageAlbums", ofAPage);
    reply->setProperty("facebookAfter", after);
    ++pendingAlbumReplies;
}

bool FacebookPublisher::RetrieveUsername(const QByteArray& body)
{
    JsonItem root;
    if (!root.Parse(facebookText(body)) || root.getMemberValue(QStringLiteral("id")).isEmpty()) return false;
    const QString name = root.getMemberValue(QStringLiteral("name"));
    ui->usernameLabel->setText(tr("You've signed in as ") + QLatin1Char(' ') + name);
    pages.clear();
    // Creates entry 0, the user, on which CurrentPage, the album requests and RetrievePages rely.
    pages.append({name, root.getMemberValue(QStringLiteral("id")), accessToken, {}});
    return true;
}

void FacebookPublisher::RetrievePermissions(const QByteArray& body)
{
    JsonItem root;
    if (!root.Parse(facebookText(body))) return;
    // The mask is built from zero, so a permission withdrawn since the last session loses its bit.
    permissions = 0;
    if (const JsonItem* data = root.getMember(QStringLiteral("data")))
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* e = data->getItem(i);
            if (e && e->getMemberValue(QStringLiteral("status")) == QLatin1String("granted"))
                permissions |= permissionBit(e->getMemberValue(QStringLiteral("permission")));
        }
    settings->GetSettings()->setValue(serviceName + QStringLiteral("/permissions"), permissions);
}

// Adds one reply's albums to the list of the page they belong to and asks for the next part if
// there is one. An empty after marks the first part, which starts the list anew; later parts
// append to it.
void FacebookPublisher::RetrieveAlbums(const QString& id, const QByteArray& body, bool intoFirst, const QString& after)
{
    JsonItem root;
    int found = -1;
    for (int i = 0; i < pages.size() && found < 0; ++i)
        if (pages[i].id == id) found = i;
    if (!root.Parse(facebookText(body)) || found < 0) {
        // The count goes down on this path too, otherwise the dialog would wait for a reply that
        // has already come.
        --pendingAlbumReplies;
        return;
    }
    QVector<AlbumItem>& list = pages[intoFirst ? 0 : found].albums;
    if (after.isEmpty()) {
        list.clear();
        // The first row is the page itself, so photos can go to it without an album. For the user,
        // OnReplyFinished renames this row once the list is complete.
        list.append({pages[found].name, pages[found].id});
    }
    if (const JsonItem* data = root.getMember(QStringLiteral("data")))
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* e = data->getItem(i);
            if (!e || e->getMemberValue(QStringLiteral("can_upload")) != QLatin1String("true") ||
                e->getMemberValue(QStringLiteral("type")) == QLatin1String("app"))
                continue;
            const QString albumId = e->getMemberValue(QStringLiteral("id"));
            // Besides odd ids this refuses empty ones, which matters because an empty id in the
            // list marks a separator.
            if (!plainId(albumId)) continue;
            list.append({e->getMemberValue(QStringLiteral("name")), albumId});
        }
    const QString next = nextCursor(root, after);
    // The counter is raised after each part that has a successor: part 1 makes it 1, part 199
    // makes it 199 and still fetches part 200, whose own successor is refused. The new request
    // raises pendingAlbumReplies before this reply is taken off (1, 2, 1), so the caller sees that
    // the list goes on.
    if (!next.isEmpty() && ++listPagesRead[QStringLiteral("albums/") + id] < MaxListPages)
        GetPageAlbumsList(id, pages[found].accessToken, !intoFirst, next);
    --pendingAlbumReplies;
}

// Adds the managed pages on which the user may create content, each as an entry of pages and as a
// row in the user's own album list, and requests their albums with their own tokens.
void FacebookPublisher::RetrievePages(const QByteArray& body, const QString& after)
{
    JsonItem root;
    // Cleared first and set again by GetPagesList below when the list has another part;
    // OnReplyFinished reads it to know whether the list is complete.
    pagesPending = false;
    if (!root.Parse(facebookText(body)) || pages.isEmpty()) return;
    const bool userAlbums = !pages[0].albums.isEmpty();
    // The separator goes before the first page of all the list's pages.
    bool first = pages.size() == 1;
    if (const JsonItem* data = root.getMember(QStringLiteral("data")))
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* e = data->getItem(i);
            const JsonItem* perms = e ? e->getMember(QStringLiteral("perms")) : nullptr;
            bool create = false;
            for (int k = 0; perms && k < perms->getItemsNumber(); ++k)
                if (perms->getItem(k) && perms->getItem(k)->getValue() == QLatin1String("CREATE_CONTENT")) create = true;
            const QString id = e ? e->getMemberValue(QStringLiteral("id")) : QString();
            if (!create || !plainId(id)) continue;
            const QString name = e->getMemberValue(QStringLiteral("name"));
            pages.append({name, id, e->getMemberValue(QStringLiteral("access_token")), {}});
            // An entry with an empty id stands for a separator between the user's albums and the
            // pages.
            if (first && userAlbums) pages[0].albums.append({QString(), QString()});
            first = false;
            pages[0].albums.append({name, id});
            GetPageAlbumsList(id, pages.last().accessToken, true);
        }
    // The next page of the list last, so that its reply is the one awaited.
    const QString next = nextCursor(root, after);
    if (!next.isEmpty() && ++listPagesRead[QStringLiteral("accounts")] < MaxListPages) GetPagesList(next);
    // Refilling would otherwise fire OnPageComboChanged at intermediate rows; the album box is
    // filled when SetState reaches ReadyToPost.
    const bool blocked = pageCombo->blockSignals(true);
    pageCombo->clear();
    for (const PageItem& p : pages) pageCombo->addItem(p.name, p.id);
    const int at = lastPage.isEmpty() ? -1 : pageCombo->findText(lastPage, Qt::MatchExactly | Qt::MatchCaseSensitive);
    pageCombo->setCurrentIndex(at < 0 ? 0 : at);
    pageCombo->blockSignals(blocked);
}

// Keeps one row for each entry, separators included, because OnUploadPressed uses the row as an
// index into albums. With two albums, a separator and a page, the separator takes row 2 and the
// page row 3.
void FacebookPublisher::OnPageComboChanged(int index)
{
    ui->comboBox->clear();
    if (index < 0 || index >= pages.size()) return;
    const QVector<AlbumItem>& albums = pages[index].albums;
    for (int k = 0; k < albums.size(); ++k) {
        if (albums[k].id.isEmpty())
            ui->comboBox->insertSeparator(k);
        else
            ui->comboBox->addItem(albums[k].name, albums[k].id);
    }
    ui->comboBox->setCurrentIndex(0);
}

void FacebookPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Replies of the pages' album lists arrive in any order, also while the list of pages is read.
    const bool pageAlbums =
        (state == ReadingPageAlbums || state == ReadingPages) && reply->property("facebookPageAlbums").toBool();
    // Drops replies nobody waits for any more, such as a page's album list that arrives after a
    // failure has changed the state.
    if (reply != pendingReply && !pageAlbums) return;
    if (reply == pendingReply) pendingReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (Cancelled()) return;
    if (status == 403) {
        JsonItem root;
        const JsonItem* error = root.Parse(facebookText(body)) ? root.getMember(QStringLiteral("error")) : nullptr;
        bool ok = false;
        const int code = error ? error->getMemberValue(QStringLiteral("code")).toInt(&ok) : 0;
        // These codes are taken as missing permission in whatever step they come, the upload
        // included, and lead to a renewed request for consent. Another 403, or one without a
        // readable code, is left to the handling of its step.
        if (ok && (code == 10 || (code >= 200 && code <= 299))) {
            rerequestPermissions = true;
            SetState(PermissionsNeeded);
            return;
        }
    }
    const QString after = reply->property("facebookAfter").toString();
    if (pageAlbums) {
        if (status != 200) {
            // The other album replies underway are not waited for: Fail changes the state, so they
            // are dropped on arrival.
            pendingAlbumReplies = 0;
            Fail(QStringLiteral("Can't get page albums"));
            return;
        }
        RetrieveAlbums(reply->property("facebookPage").toString(), body, false, after);
        // Ready only when both are done: the count can reach 0 while a further part of the pages'
        // list is still to come.
        if (pendingAlbumReplies <= 0 && !pagesPending) SetState(ReadyToPost);
        return;
    }
    JsonItem root;
    switch (state) {
    case CheckingLogin:
        if (status == 200 && RetrieveUsername(body))
            GetPermissions();
        else
            AskLogin();
        break;
    case CheckingPermissions:
        if (status != 200) {
            Fail(QStringLiteral("Can't check permissions"));
            break;
        }
        RetrievePermissions(body);
        // The three user permissions are required and the page ones optional: 7 and 31 pass, 5
        // lacks publish_actions and doesn't.
        if ((permissions & 7) == 7) {
            rerequestPermissions = false;
            GetPageAlbumsList(pages[0].id, accessToken, false);
            SetState(ReadingAlbums);
        } else {
            rerequestPermissions = true;
            SetState(PermissionsNeeded);
        }
        break;
    case ReadingAlbums:
        if (status != 200 || !root.Parse(facebookText(body))) {
            Fail(QStringLiteral("Can't get albums"));
            break;
        }
        RetrieveAlbums(pages[0].id, body, true, after);
        // The next page of the user's albums is awaited.
        if (pendingAlbumReplies > 0) break;
        // Done only after the last part of the list, when the first row still bears the user's
        // name.
        if (!pages[0].albums.isEmpty()) pages[0].albums[0].name = OwnPhotos;
        if ((permissions & 24) == 24)
            GetPagesList();
        else
            SetState(ReadyToPost);
        break;
    case ReadingPageAlbums:
        // Only album replies are awaited here (above).
        break;
    case ReadingPages:
        if (status != 200 || !root.Parse(facebookText(body))) {
            Fail(QStringLiteral("Can't get pages"));
            break;
        }
        RetrievePages(body, after);
        // The next page of the list is awaited.
        if (pagesPending) break;
        SetState(pendingAlbumReplies > 0 ? ReadingPageAlbums : ReadyToPost);
        break;
    case CreatingAlbum: {
        // A bad status, an unreadable body and a missing id all end as an empty id, which plainId
        // refuses.
        const QString id = status == 200 && root.Parse(facebookText(body)) ? root.getMemberValue(QStringLiteral("id")) : QString();
        if (!plainId(id)) {
            Fail(QStringLiteral("Can't create custom album"));
            break;
        }
        // The new album becomes the remembered choice only now that the service has created it;
        // CreateAlbum set both names.
        PutSettingValue(serviceName, QStringLiteral("last_album"), lastAlbum);
        PutSettingValue(serviceName, QStringLiteral("last_page"), lastPage);
        UploadImage(id);
        break;
    }
    case Uploading:
        if (status != 200) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        // Status 200 alone makes the image published. Without a usable id photoLink stays empty,
        // and SetState then hides the button that opens the photo.
        if (root.Parse(facebookText(body))) {
            const QString id = root.getMemberValue(QStringLiteral("id"));
            // Offered only as a secure link to a photo the reply named plainly.
            if (plainId(id) && QUrl(endpoints.authUrl).scheme() == QLatin1String("https"))
                photoLink = endpoints.authUrl + QStringLiteral("/photo.php?fbid=") + id;
        }
        SetState(Published);
        break;
    default: break;
    }
}

void FacebookPublisher::OnUploadPressed()
{
    const int page = CurrentPage();
    if (page >= pages.size()) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    // With the box checked, the combo box's text names a new album, and the upload follows from
    // the reply to its creation.
    if (ui->albumCheckBox->isChecked()) {
        const QString text = ui->comboBox->currentText();
        CreateAlbum(text.isEmpty() ? tr("New Album") : text);
        return;
    }
    // Used when no album row can be chosen. The service resolves "me" by the token sent, which
    // UploadImage takes from the current page.
    QString target = QStringLiteral("me");
    const PageItem& entry = pages[page];
    const int row = ui->comboBox->currentIndex();
    if (!entry.albums.isEmpty() && row >= 0 && row < entry.albums.size() && !entry.albums[row].id.isEmpty()) {
        target = entry.albums[row].id;
        PutSettingValue(serviceName, QStringLiteral("last_album"), entry.albums[row].name);
    }
    PutSettingValue(serviceName, QStringLiteral("last_page"), entry.name);
    UploadImage(target);
}

// Needs a non-empty pages list, which OnUploadPressed has checked. The upload itself starts in
// OnReplyFinished, with the new album's id as its target.
void FacebookPublisher::CreateAlbum(const QString& name)
{
    const PageItem& entry = pages[CurrentPage()];
    lastAlbum = name;
    lastPage = entry.name;
    // No audience is sent: the album gets the one the user allowed this application at the
    // service, never a public one chosen here.
    QNetworkRequest r = GraphRequest(QLatin1Char('/') + QString::fromLatin1(PercentEncode(entry.id)) +
                                         QStringLiteral("/albums"),
                                     entry.accessToken);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    SendRequest("POST", r, "name=" + PercentEncode(name) + "&message=");
    SetState(CreatingAlbum);
}

void FacebookPublisher::UploadImage(const QString& target)
{
    const int page = CurrentPage();
    SetState(PreparingImage);
    // Waits for the saving begun in OnShowBegins. The dialog may be cancelled meanwhile, so that
    // is tested before a failure is reported or anything is sent.
    const bool ready = WaitSaving();
    if (Cancelled()) return;
    if (!ready) {
        Fail(QStringLiteral("Can't prepare image"));
        return;
    }
    const QString name = imageName.isEmpty() ? QStringLiteral("Image") : imageName;
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart message;
    message.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"message\""));
    message.setBody(ui->textEdit->toPlainText().toUtf8());
    multi->append(message);
    QHttpPart submit;
    submit.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"submit\""));
    submit.setBody("Upload");
    multi->append(submit);
    QByteArray fileName = (name + QLatin1Char('.') + imageFormat).toLatin1();
    // The name stands inside a quoted header value, where a quote or a line break would end it
    // early: a"b becomes a_b.
    fileName.replace('"', '_').replace('\r', '_').replace('\n', '_');
    QHttpPart source;
    source.setHeader(QNetworkRequest::ContentDispositionHeader,
                     QByteArray("form-data; name=\"source\"; filename=\"") + fileName + '"');
    source.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/") + imageFormat.toLatin1());
    source.setBody(imageBytes);
    multi->append(source);
    const QNetworkRequest r = GraphRequest(QLatin1Char('/') + QString::fromLatin1(PercentEncode(target)) +
                                               QStringLiteral("/photos"),
                                           pages[page].accessToken);
    QNetworkReply* reply = SendMultipart(r, multi);
    connect(reply, &QNetworkReply::uploadProgress, this, &FacebookPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void FacebookPublisher::OnEditPressed() { OpenLink(photoLink); }

void FacebookPublisher::OnSignOut()
{
    accessToken.clear();
    RemoveSettingValue(serviceName, QString());
    // The log-in view's cookies must go along with the token, or the service could sign the same
    // user in again without asking.
    PurgeCookiesForDomain(endpoints.cookieDomain);
    SetState(LoginNeeded);
}

}  // namespace Nemro::Publish
