#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QString>

class QFile;

// Files the program reads because a user picked them, or from its own folders, are read only
// when they are regular files: a pipe without a writer would hold the program for good, and a
// device has no size to check beforehand. The file is opened without waiting and looked at on
// the opened descriptor, so what is read is what was checked.
namespace RegularFile {

enum class Fault {
    None,
    CannotOpen,   // open() failed: missing, no permission, ...
    NotRegular,   // a folder, pipe, socket or device
    TooLarge,     // more than the caller's limit
    ReadFailed,   // read() failed part-way
};

struct Opened {
    FileDescriptor fd{-1};
    Fault fault = Fault::None;
    QString reason;   // "it is not a regular file", "it cannot be read (No such file or directory)"
    qint64 size = 0;
    bool ok() const { return fault == Fault::None; }
};

struct Read {
    QByteArray content;
    Fault fault = Fault::None;
    QString reason;   // as Opened, or "it is larger than N MB" for TooLarge
    bool ok() const { return fault == Fault::None; }
};

// Opens the file for reading when it is a regular file; the descriptor is left blocking again,
// so it can be handed to QFile::open(int, ...).
Opened open(const QString& path);

// Opens the regular file into `file` for reading, on the descriptor `opened` keeps: `opened`
// closes it, so it is declared before `file` and outlives it. Empty once open, otherwise why not.
QString openFile(const QString& path, Opened& opened, QFile& file);

// The whole content of a regular file of at most maxBytes bytes. The size is checked by reading
// one byte past the limit, whatever the file's size said when it was opened.
Read read(const QString& path, qint64 maxBytes);

// "it is larger than 4 MB" for 4 * 1024 * 1024, "it is larger than 1,500 bytes" below a megabyte.
QString tooLargeReason(qint64 maxBytes);

} // namespace RegularFile
