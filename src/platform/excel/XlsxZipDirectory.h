#pragma once

#include <QHash>
#include <QString>

// The table of contents at the end of a zip file (an .xlsx is one): each part's name and its
// size before compression. Reading it tells whether a file was written to its end, without
// unpacking anything.
class XlsxZipDirectory {
public:
    // False, with the reason kept, when the file has no complete table of contents.
    bool read(const QString& path);

    QString error() const { return m_error; }
    bool contains(const QString& name) const { return m_sizes.contains(name); }
    // -1 for a part the file does not hold.
    qint64 uncompressedSize(const QString& name) const { return m_sizes.value(name, -1); }
    int count() const { return int(m_sizes.size()); }

private:
    bool fail(const QString& why);

    QHash<QString, qint64> m_sizes;
    QString m_error;
};
