#pragma once

#include <QString>

#include <optional>

// The person logged in to the computer, as the system's user database knows them. A converted
// version-10 file gets its instructor from here.
class SystemUserInfo {
public:
    struct User {
        QString fullName;  // empty when the system holds none
        QString loginName;
    };

    static User current();
    // Tests set the user; nullopt returns to the system's.
    static void setOverride(std::optional<User> user);

    // The full-name field of a user record is several comma-separated fields; the first is the name.
    static QString fullNameFromGecos(const QString& gecos, const QString& loginName);
};
