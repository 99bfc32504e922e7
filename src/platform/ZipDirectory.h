#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// The table of contents at the end of a zip file (an .xlsx is one, and so is the hub's firmware
// archive): each entry's name, its sizes and where its bytes lie. Reading it tells whether a
// file was written to its end, and how much it would unpack to, without unpacking anything.
class ZipDirectory {
public:
    struct Entry {
        QString name;
        qint64 uncompressedSize = 0;
        qint64 compressedSize = 0;
        quint16 method = 0;   // 0 stored, 8 deflated
        quint16 flags = 0;
        quint32 crc = 0;
        qint64 localHeaderOffset = 0;
    };

    // False, with the reason kept, when the file has no complete table of contents. With
    // maxEntries not negative, a table of more entries is refused before it is read.
    bool read(const QString& path, qint64 maxEntries = -1);
    bool read(QIODevice& file, qint64 maxEntries = -1);

    // Unpacks every entry of the table just read, in memory and a piece at a time, and compares
    // what comes out with the sizes and checksums the table lists. No entry is unpacked past its
    // listed size and nothing is written anywhere. False, with the reason kept, at the first
    // entry that differs or cannot be unpacked.
    bool verifyContents(QIODevice& file);

    // What unpacking one entry gave: the fault that stopped it, worded to follow the entry's name
    // ("is cut short"; empty when none), and how many bytes came out with their checksum.
    struct Unpacked {
        QString fault;
        qint64 size = 0;
        quint32 crc = 0;
    };
    // Unpacks one entry a piece at a time, in memory, handing each piece to `take` (when given);
    // nothing past the entry's listed size is unpacked.
    static Unpacked unpack(QIODevice& file, const Entry& entry, const std::function<void(QByteArrayView)>& take = {});

    QString error() const { return m_error; }
    bool contains(const QString& name) const { return m_sizes.contains(name); }
    // -1 for a part the file does not hold.
    qint64 uncompressedSize(const QString& name) const { return m_sizes.value(name, -1); }
    // Every entry the table lists, in its order; a name listed twice counts twice.
    const QList<Entry>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    // The sum of the listed unpacked sizes.
    qint64 totalUncompressedSize() const { return m_totalUncompressed; }
    // Whether the table needed the large-file (zip64) records: its end, or an entry's sizes or
    // offset, stood in them.
    bool usesLargeFileRecords() const { return m_largeFile; }

private:
    bool fail(const QString& why);
    bool verifyEntry(QIODevice& file, const Entry& entry);

    QList<Entry> m_entries;
    QHash<QString, qint64> m_sizes;
    qint64 m_totalUncompressed = 0;
    bool m_largeFile = false;
    QString m_error;
};
