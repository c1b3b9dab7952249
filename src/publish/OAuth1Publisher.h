// The three-legged OAuth 1.0a sign-in of the services that use it: a request token, the
// service's authorisation page in the log-in view, the callback (which must answer this dialog's
// request token), the access token kept in the settings' secret store, and sign-out. The
// publishers derived from it say where each leg goes and map the steps onto their own states.
#pragma once

#include "publish/OAuth1.h"
#include "publish/PublishDialog.h"

namespace Nemro::Publish {

class OAuth1Publisher : public PublishDialog {
    Q_OBJECT
public:
    const QString& ErrorText() const { return errorText; }

protected:
    enum class eSignInStep { LoginNeeded, RequestingToken, Authorizing, RequestingAccessToken };

    // The three addresses, and how the service wants the access-token request signed: with the
    // verifier among the signed parameters, or (without it) with the callback.
    struct OAuth1Legs {
        QString requestTokenUrl;
        QString authorizeUrl;  // opened with "?oauth_token=<request token>"
        QString accessTokenUrl;
        bool verifierSigned = false;
        const char* accessTokenError = "Can't get access token";
    };

    explicit OAuth1Publisher(QWidget* parent) : PublishDialog(parent) {}

    virtual OAuth1Legs Legs() const = 0;
    // Shows the step in the derived publisher's own state.
    virtual void EnterSignInStep(eSignInStep step) = 0;
    // Whether the authorisation page is open and waits for its callback.
    virtual bool AwaitingCallback() const = 0;

    // The token and its secret kept from an earlier sign-in (serviceName must be set).
    void ReadStoredToken();
    QByteArray GetOAuthHeader(OAuthParams& params, const QString& url, const QString& method, bool withCallback,
                              bool withToken);
    QByteArray GetOAuthHeader(const QString& url, const QString& method, bool withCallback, bool withToken);
    // Records the error and goes back to the log-in step.
    void Fail(const char* text);
    // Forgets the token and asks the service for a request token.
    void RequestToken();
    // The request token's reply: the authorisation page opens in the log-in view.
    void RequestTokenReply(int status, const QByteArray& body);
    // The access token's reply: true once the token and its secret are kept; false after Fail.
    bool AccessTokenReply(int status, const QByteArray& body);

    ServiceEndpoints endpoints;
    QString errorText;
    QString token;
    QString tokenSecret;
    QString requestToken;
    QString verifier;

protected slots:
    void OnCallbackCaught(const QUrl& url) override;
    void OnSignOut() override;

private:
    bool ParseTokenReply(const QByteArray& body);
    void GetAccessToken();
};

}  // namespace Nemro::Publish
