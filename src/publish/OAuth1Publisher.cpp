#include "publish/OAuth1Publisher.h"

#include <QNetworkRequest>
#include <QUrlQuery>

#include "publish/LoginView.h"

namespace Nemro::Publish {

void OAuth1Publisher::ReadStoredToken()
{
    token = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    tokenSecret = GetSettingValue(serviceName, QStringLiteral("auth_secret"), QString());
}

QByteArray OAuth1Publisher::GetOAuthHeader(OAuthParams& params, const QString& url, const QString& method,
                                           bool withCallback, bool withToken)
{
    OAuth1Credentials c{endpoints.clientId, endpoints.clientSecret, endpoints.callbackUrl};
    return OAuth1Header(params, url, method, c, withCallback, withToken, token, tokenSecret);
}

QByteArray OAuth1Publisher::GetOAuthHeader(const QString& url, const QString& method, bool withCallback, bool withToken)
{
    OAuthParams none;
    return GetOAuthHeader(none, url, method, withCallback, withToken);
}

void OAuth1Publisher::Fail(const char* text)
{
    errorText = QString::fromLatin1(text);
    EnterSignInStep(eSignInStep::LoginNeeded);
}

void OAuth1Publisher::RequestToken()
{
    tokenSecret.clear();
    token.clear();
    const QString url = Legs().requestTokenUrl;
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    r.setRawHeader("Authorization", GetOAuthHeader(url, QStringLiteral("POST"), true, false));
    SendRequest("POST", r, QByteArray());
    EnterSignInStep(eSignInStep::RequestingToken);
}

bool OAuth1Publisher::ParseTokenReply(const QByteArray& body)
{
    token.clear();
    const int zero = body.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? body : body.left(zero));
    for (const QString& piece : text.split(QLatin1Char('&'))) {
        const QStringList kv = piece.split(QLatin1Char('='));
        if (kv.size() != 2) continue;
        if (kv[0] == QLatin1String("oauth_token")) token = kv[1];
        if (kv[0] == QLatin1String("oauth_token_secret")) tokenSecret = kv[1];
    }
    return !token.isEmpty();
}

void OAuth1Publisher::RequestTokenReply(int status, const QByteArray& body)
{
    if (status != 200 || !ParseTokenReply(body)) {
        Fail("Can't get token");
        return;
    }
    requestToken = token;
    webView->load(QUrl(Legs().authorizeUrl + QStringLiteral("?oauth_token=") + QString::fromLatin1(PercentEncode(token))));
    EnterSignInStep(eSignInStep::Authorizing);
}

void OAuth1Publisher::OnCallbackCaught(const QUrl& url)
{
    if (!AwaitingCallback() || !BeginsWithAny(url, {endpoints.callbackUrl})) return;
    webView->stop();
    verifier.clear();
    QString callbackToken;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("oauth_token")) callbackToken = item.second;
        if (item.first == QLatin1String("oauth_verifier")) verifier = item.second;
    }
    // The callback must answer the request this dialog made.
    if (verifier.isEmpty() || callbackToken.isEmpty() || callbackToken != requestToken) {
        Fail("Can't get token");
        return;
    }
    GetAccessToken();
}

void OAuth1Publisher::GetAccessToken()
{
    const OAuth1Legs legs = Legs();
    QNetworkRequest r(legs.accessTokenUrl);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    OAuthParams params;
    if (legs.verifierSigned) params.append({QStringLiteral("oauth_verifier"), QString::fromLatin1(PercentEncode(verifier))});
    r.setRawHeader("Authorization", GetOAuthHeader(params, legs.accessTokenUrl, QStringLiteral("POST"), !legs.verifierSigned, true));
    SendRequest("POST", r, "oauth_verifier=" + PercentEncode(verifier));
    EnterSignInStep(eSignInStep::RequestingAccessToken);
}

bool OAuth1Publisher::AccessTokenReply(int status, const QByteArray& body)
{
    if (status != 200 || !ParseTokenReply(body) || tokenSecret.isEmpty()) {
        Fail(Legs().accessTokenError);
        return false;
    }
    PutSettingValue(serviceName, QStringLiteral("auth_token"), token);
    PutSettingValue(serviceName, QStringLiteral("auth_secret"), tokenSecret);
    return true;
}

void OAuth1Publisher::OnSignOut()
{
    token.clear();
    tokenSecret.clear();
    verifier.clear();
    RemoveSettingValue(serviceName, QString());
    PurgeCookiesForDomain(endpoints.cookieDomain);
    EnterSignInStep(eSignInStep::LoginNeeded);
}

}  // namespace Nemro::Publish
