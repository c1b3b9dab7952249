#pragma once

// The application's identity values and its per-user folders. They name the settings store,
// the data folder, the log header, menus and the window title.

#include <QString>

namespace Nemro {

class AppVars {
public:
    AppVars() = delete;

    // The application's number (3).
    static int applicationId();
    // "Quorvane".
    static QString applicationName();
    // Two numbers joined by a dot (a build setting).
    static QString applicationVersion();
    // Four numbers joined by dots (a build setting) followed by " (64bit)".
    static QString applicationBuildRev();
    // "NEMRO".
    static QString companyName();
    // The maker's web domain (a build setting), given to the toolkit as organisation domain.
    static QString companyDomain();
    // The maker's support e-mail address (a build setting), named where the program asks the
    // user to send a log file.
    static QString supportAddress();
    // The product page address in the interface language: the running application object's
    // current language when it has one (its "currentLanguage" property), else "en".
    static QString productUrl();
    // The same for a given language code (what productUrl uses).
    static QString productUrl(const QString& language);
    // The same for a given address ("%1" the page name, "/en/" the language's place).
    static QString productUrl(const QString& language, const QString& address);
};

class Locations {
public:
    Locations() = delete;

    // The user's application-data folder: $XDG_DATA_HOME, or "~/.local/share".
    static QString currentUserAppDataFolder();
    // currentUserAppDataFolder() + "/NEMRO/Quorvane", created with its missing parents when
    // absent; the path is returned whether or not that succeeded.
    static QString userAppDataFolder();
    // The full-name field of the password-database entry of the real user id, up to the first
    // comma, decoded as UTF-8; empty when there is no entry.
    static QString getRealUserName();
};

} // namespace Nemro
