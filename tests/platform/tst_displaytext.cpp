/*
 * Checks that DisplayText::cut() leaves text of up to 500 UTF-16 units alone and shortens longer
 * text to at most 500 units plus an ellipsis.
 */
#include "DisplayText.h"

#include <QtTest>

class TestDisplayText : public QObject {
    Q_OBJECT
private slots:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << QStringLiteral("PE A") << QStringLiteral("PE A");
        QTest::newRow("exactly the longest") << QString(500, QLatin1Char('a')) << QString(500, QLatin1Char('a'));
        QTest::newRow("one more") << QString(501, QLatin1Char('a')) << QString(500, QLatin1Char('a')) + ellipsis;
        // An emoji across the cut goes whole rather than leaving half a character.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\x83");
        // The emoji takes two units, at indexes 499 and 500, so a plain cut at 500 would keep only
        // its first half. The text must end at 499 instead.
        QTest::newRow("pair across the cut") << QString(499, QLatin1Char('a')) + emoji + QStringLiteral("b")
                                            << QString(499, QLatin1Char('a')) + ellipsis;
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText::cut(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
