#pragma once

#include <QString>

// The file operations a conversion performs, behind one seam so that tests can make any of
// them fail. Each failing operation describes the reason in `error` when one is given.
class ConversionFileOperations {
public:
    virtual ~ConversionFileOperations() = default;

    virtual bool exists(const QString& path) const;
    // Copies a closed file and flushes it to the disk; a partly written target is removed.
    virtual bool copy(const QString& from, const QString& to, QString* error);
    // Renames within one file system, so the target appears whole or not at all.
    virtual bool move(const QString& from, const QString& to, QString* error);
    virtual bool remove(const QString& path, QString* error);
    // A new folder that only the user can enter (mode 0700) in the temporary folder, or in the
    // system's own when that one cannot be used; empty (the folders tried named in `error`) when
    // none can be made.
    virtual QString makePrivateFolder(QString* error);
    // Removes the folder and everything in it.
    virtual bool removeFolder(const QString& path, QString* error);

    static ConversionFileOperations& shared();
    // Tests install their own operations; nullptr returns to the real ones.
    static void setShared(ConversionFileOperations* operations);
};
