#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

class DatabaseConnection;

// The bound every statement of a conversion runs under. A file whose schema feeds a statement
// without end (a trigger that never stops inserting, a query that never returns) would keep the
// program busy for good and fill the disk with the private copies; past the bound the statement
// is interrupted, its step fails and the source stays as it was. The bound is far above what a
// district's file needs: time, and bytes in the conversion's private folder, both growing with
// the source's size.
class ConversionLimit {
public:
    // The bound of the conversion that starts now, of a source of `sourceBytes` whose work
    // happens in `folder`; in force until the object goes.
    ConversionLimit(const QString& folder, qint64 sourceBytes);
    ~ConversionLimit();
    ConversionLimit(const ConversionLimit&) = delete;
    ConversionLimit& operator=(const ConversionLimit&) = delete;

    // Puts a connection of the running conversion under the bound; nothing while none runs.
    static void apply(DatabaseConnection& db);
    // Why the running conversion was stopped by its bound; empty while it was not.
    static QString reason();

    // Tests set bounds small enough to reach; zero returns to the usual ones.
    static void setBoundsForTesting(std::chrono::milliseconds time, qint64 bytes);
};
