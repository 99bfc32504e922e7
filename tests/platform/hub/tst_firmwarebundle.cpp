/*
 * Writes archives, sound and broken, to a file and passes its path to
 * KYTFirmwareBundle::initWithZipFile, which gives a bundle or null. For a refusal the reason is
 * read from the log lines that TestEnvironment collects, since the caller gets nothing but the
 * null. ZipFixture builds the entries, and its declared size and checksum can be altered to
 * contradict the data. The folder is listed before and after, so that unpacked files would be
 * noticed.
 */
#include "FirmwareFixture.h"
#include "KYTFirmwareBundle.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The fixed seed gives the same bytes on each run. The buffer may start uninitialized because the
// loop fills it completely.
QByteArray randomBytes(int size)
{
    QRandomGenerator generator(27);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray archiveOf(const QList<ZipFixture::Entry>& entries)
{
    return ZipFixture::zip(entries);
}

} // namespace

// Only a hub firmware archive that can be read whole, unpacks to a bounded size and keeps its
// entries inside its own folder is taken; anything else is treated as no archive at all.
class TestFirmwareBundle : public QObject {
    Q_OBJECT

private slots:
    void archiveIsLookedInto_data();
    void archiveIsLookedInto();
    void aPipeInItsPlaceIsNoArchive();
};

// Refusals are matched as parts of the log line, so some rows give just the end of the reason.
void TestFirmwareBundle::archiveIsLookedInto_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // what the log says; empty: the archive is taken

    // A sound entry to go with the bad ones: it comes first in some rows and last in another, and
    // one bad entry refuses the whole archive.
    const ZipFixture::Entry image = ZipFixture::deflatedZeros("firmware/image.bin", 4096);
    QTest::newRow("empty") << QByteArray() << "it is not a zip archive that can be read";
    QTest::newRow("random bytes") << randomBytes(4096) << "it is not a zip archive that can be read";
    QTest::newRow("traversal entry")
        << archiveOf({image, ZipFixture::stored("firmware/../../.bashrc", "evil")})
        << "its entry \"firmware/../../.bashrc\" lies outside the archive's folder";
    QTest::newRow("traversal entry with DOS separators")
        << archiveOf({ZipFixture::stored("..\\evil.bin", "evil"), image}) << "lies outside the archive's folder";
    QTest::newRow("absolute entry") << archiveOf({image, ZipFixture::stored("/tmp/evil.bin", "evil")})
                                    << "its entry \"/tmp/evil.bin\" lies outside the archive's folder";
    QTest::newRow("absolute DOS entry") << archiveOf({image, ZipFixture::stored("C:/evil.bin", "evil")})
                                        << "lies outside the archive's folder";

    QList<ZipFixture::Entry> many;
    // The loop includes its upper limit and so makes maxEntries + 1 entries, 1001 in all.
    for (int i = 0; i <= KYTFirmwareBundle::maxEntries; ++i)
        many << ZipFixture::stored(QByteArray("f") + QByteArray::number(i), "x");
    QTest::newRow("bomb: more than 1,000 entries") << archiveOf(many) << "it lists 1001 entries, more than 1000";
    // One byte over the limit. Zeros deflate to very little, so the archive file stays small.
    QTest::newRow("bomb: more than 64 MB unpacked")
        << archiveOf({ZipFixture::deflatedZeros("firmware/image.bin", KYTFirmwareBundle::maxUnpackedBytes + 1)})
        << "it would unpack to more than 64 MB";
    // The entry really unpacks to 1,048,576 bytes while the table lists 1000, so trusting the
    // listed size would let it through.
    ZipFixture::Entry understated = ZipFixture::deflatedZeros("firmware/image.bin", 1024 * 1024);
    understated.declaredSize = 1000;
    QTest::newRow("bomb: an entry unpacks to more than its table lists")
        << archiveOf({understated}) << "unpacks to more than the 1000 bytes listed";

    ZipFixture::Entry damaged = ZipFixture::stored("firmware/image.bin", "0123456789");
    // Flipping the lowest bit of the checksum is enough to make it differ, with the data itself
    // unchanged.
    damaged.crc ^= 1;
    QTest::newRow("damaged entry") << archiveOf({damaged}) << "its checksum differs";
    QByteArray cut = FirmwareFixture::hubArchive();
    // Ten bytes fewer damage the closing zip record, which takes at least 22.
    cut.chop(10);
    QTest::newRow("cut short") << cut << "it is not a zip archive that can be read";
    QTest::newRow("only a folder and an empty file")
        << archiveOf({ZipFixture::stored("firmware/", {}), ZipFixture::stored("firmware/empty.bin", {})})
        << "it holds no file that is not empty";
    QTest::newRow("sound archive") << FirmwareFixture::hubArchive() << QString();
    // The closing record is still found when 100 zero bytes follow it.
    QTest::newRow("sound archive followed by more bytes") << FirmwareFixture::hubArchive() + QByteArray(100, '\0') << QString();
}

void TestFirmwareBundle::archiveIsLookedInto()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    TestEnvironment env;
    // The version expected below, 5.4.34, is taken from this file name.
    const QString path = QDir(env.root()).filePath(QStringLiteral("Zopp-N 5.4.34-Firmware-R1.zip"));
    QVERIFY(ZipFixture::writeFile(path, content));
    // However large the archive says it unpacks, the file itself stays small.
    QVERIFY(QFileInfo(path).size() < 1024 * 1024);
    // Hidden entries are listed too, or a written .bashrc would go unseen. Sorting makes the two
    // lists comparable, as the iterator promises no order.
    const auto everything = [&env] {
        QStringList found;
        QDirIterator it(env.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    };
    const QStringList before = everything();

    const auto bundle = KYTFirmwareBundle::initWithZipFile(path);
    const QStringList logged = env.systemLogLines.filter(QStringLiteral("Hub firmware archive"));
    if (refusal.isEmpty()) {
        QVERIFY(bundle);
        QCOMPARE(bundle->version(), QStringLiteral("5.4.34"));
        QCOMPARE(bundle->path(), path);
        QVERIFY(logged.isEmpty());
    } else {
        QVERIFY(!bundle);
        // One refusal makes exactly one log line, which names the path before the reason.
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().startsWith(QStringLiteral("Hub firmware archive %1 refused: ").arg(path)),
                 qPrintable(logged.first()));
        QVERIFY2(logged.first().contains(refusal), qPrintable(logged.first()));
    }
    // Nothing was unpacked anywhere near it.
    QCOMPARE(everything(), before);
}

// Opening a named pipe for reading normally blocks until a writer appears, and none does here. The
// kind of file therefore has to be checked before an ordinary open, or this test would hang.
void TestFirmwareBundle::aPipeInItsPlaceIsNoArchive()
{
    TestEnvironment env;
    const QString path = QDir(env.root()).filePath(QStringLiteral("Zopp-N 5.4.34-Firmware-R1.zip"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(!KYTFirmwareBundle::initWithZipFile(path));
    QVERIFY(!env.systemLogLines.filter(QStringLiteral("refused: it is not a regular file")).isEmpty());
}

QTEST_GUILESS_MAIN(TestFirmwareBundle)
#include "tst_firmwarebundle.moc"
