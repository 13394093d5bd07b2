// Day counts since 30/12/1899 and their dd/mm/yyyy texts.
#include "DateUtils.h"

#include <QtTest>

class TestDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayCounts_data();
    void dayCounts();
    void refused_data();
    void refused();
};

void TestDates::dayCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("days");
    QTest::newRow("day 0") << "30/12/1899" << 0.0;
    QTest::newRow("day before") << "29/12/1899" << -1.0;
    QTest::newRow("first of 1900") << "01/01/1900" << 2.0;
    QTest::newRow("1900 is no leap year") << "01/03/1900" << 61.0;
    QTest::newRow("2000 is a leap year") << "29/02/2000" << 36585.0;
    QTest::newRow("recent") << "18/12/2026" << 46374.0;
    QTest::newRow("far past") << "01/01/1800" << -36522.0;
}

void TestDates::dayCounts()
{
    QFETCH(QString, text);
    QFETCH(double, days);
    const auto parsed = vcl::StrToDate(text);
    QVERIFY(parsed);
    QCOMPARE(*parsed, days);
    QCOMPARE(vcl::DateToStr(days), text);
    const vcl::DateParts parts = vcl::DecodeDate(days);
    QCOMPARE(vcl::EncodeDate(parts.year, parts.month, parts.day).value(), days);
}

void TestDates::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no such day") << "31/02/2026";
    QTest::newRow("no such month") << "01/13/2026";
    QTest::newRow("day zero") << "00/01/2026";
    QTest::newRow("29 Feb of a common year") << "29/02/2025";
    QTest::newRow("blank mask") << "  /  /    ";
    QTest::newRow("partly typed") << "12/05/20";
    QTest::newRow("letters") << "ab/cd/efgh";
    QTest::newRow("empty") << "";
}

void TestDates::refused()
{
    QFETCH(QString, text);
    QVERIFY(!vcl::StrToDate(text));
}

QTEST_APPLESS_MAIN(TestDates)
#include "tst_dates.moc"
