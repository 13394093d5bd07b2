// Day counts since 30/12/1899 and their dd/mm/yyyy texts.
#include "Expect.h"
#include "vcl/kernel/DateUtils.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Checks the vcl date conversions by sending table rows through them in both directions and by
// asking for dates they must refuse. Qt Test runs a slot whose name ends in _data before its
// namesake, which then runs once per row and reads the columns back with QFETCH. Accepted values
// go from day count to text, date parts and Qt types and back again. Refused values must give an
// empty result, or an EConvertError where the function has to return a value. The slots share no
// state, so their order doesn't matter.
class TestDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayCounts_data();
    void dayCounts();
    void refused_data();
    void refused();
    void twoDigitYears_data();
    void twoDigitYears();
    void moments_data();
    void moments();
    void outsideTheCalendar_data();
    void outsideTheCalendar();
    void calendarValuesOutsideTheRange();
};

void TestDates::dayCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("days");
    QTest::newRow("day 0") << "30/12/1899" << 0.0;
    QTest::newRow("day before") << "29/12/1899" << -1.0;
    QTest::newRow("first of 1900") << "01/01/1900" << 2.0;
    // January and February add 31 + 28 days to the 2 of 01/01/1900, giving 61; counting a 29
    // February 1900 would give 62.
    QTest::newRow("1900 is no leap year") << "01/03/1900" << 61.0;
    QTest::newRow("2000 is a leap year") << "29/02/2000" << 36585.0;
    QTest::newRow("recent") << "18/12/2026" << 46374.0;
    QTest::newRow("far past") << "01/01/1800" << -36522.0;
}

// Each row makes a full round: text to count, count to text, then count to parts and back to a
// count. The counts are whole numbers, which a double holds exactly.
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
    // An input mask with nothing typed leaves its separators and spaces behind, and that must read
    // as no date.
    QTest::newRow("blank mask") << "  /  /    ";
    // Two-digit years are accepted, but a year of three digits is neither short nor full and is
    // refused, not completed.
    QTest::newRow("partly typed") << "12/05/202";
    QTest::newRow("one-digit year") << "12/05/2   ";
    QTest::newRow("letters") << "ab/cd/efgh";
    QTest::newRow("empty") << "";
}

void TestDates::refused()
{
    QFETCH(QString, text);
    QVERIFY(!vcl::StrToDate(text));
}

// The window runs from 50 years before the current year to 49 after it. For 2026 that is 1976 to
// 2075, so 75 gives 2075 and 76 gives 1976; for 2049 it is 1999 to 2098.
void TestDates::twoDigitYears_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<int>("year");
    QTest::newRow("this year") << 26 << 2026 << 2026;
    QTest::newRow("49 years on") << 75 << 2026 << 2075;
    QTest::newRow("50 years back") << 76 << 2026 << 1976;
    QTest::newRow("00") << 0 << 2026 << 2000;
    QTest::newRow("the window slides") << 76 << 2027 << 2076;
    QTest::newRow("across a century") << 99 << 2049 << 1999;
    QTest::newRow("across a century, the other side") << 98 << 2049 << 2098;
}

void TestDates::twoDigitYears()
{
    QFETCH(int, digits);
    QFETCH(int, currentYear);
    QFETCH(int, year);
    QCOMPARE(vcl::ExpandTwoDigitYear(digits, currentYear), year);
    // The text reads in the window around today's year.
    const QString typed = QStringLiteral("15/03/%1").arg(digits, 2, 10, QLatin1Char('0'));
    // StrToDate takes no current year, so the expected date comes from today's year and not from
    // the row's fixed one.
    const int expanded = vcl::ExpandTwoDigitYear(digits, QDate::currentDate().year());
    QCOMPARE(vcl::StrToDate(typed), vcl::EncodeDate(expanded, 3, 15));
}

static constexpr double msPerDay = 86400000.0;

// Day counts with a time: the day is the value rounded down and the fraction the time since its
// midnight, before day 0 as after it, to the millisecond.
void TestDates::moments_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("moment");
    // The ISO text leaves out the time at midnight and leaves out the milliseconds when they are
    // zero.
    QTest::addColumn<QString>("iso");
    auto row = [](const char *name, double days, QDate date, QTime time, const char *iso) {
        QTest::newRow(name) << days << QDateTime(date, time, Qt::UTC) << QString::fromLatin1(iso);
    };
    const QDate d0(1899, 12, 30), dm1(1899, 12, 29), dm2(1899, 12, 28);
    row("day 0", 0.0, d0, QTime(0, 0), "1899-12-30");
    row("day 0 morning", 0.25, d0, QTime(6, 0), "1899-12-30 06:00:00");
    row("day 1 evening", 1.75, QDate(1899, 12, 31), QTime(18, 0), "1899-12-31 18:00:00");
    // Rounding down takes -0.75 to day -1 with 0.25 left over, which is 06:00 on 29/12/1899.
    // Cutting off the fraction towards zero would land on day 0 instead.
    row("three quarters before day 0", -0.75, dm1, QTime(6, 0), "1899-12-29 06:00:00");
    row("a quarter before day 0", -0.25, dm1, QTime(18, 0), "1899-12-29 18:00:00");
    row("day -1", -1.0, dm1, QTime(0, 0), "1899-12-29");
    row("day -1 and a quarter", -1.25, dm2, QTime(18, 0), "1899-12-28 18:00:00");
    row("day -1 and a half", -1.5, dm2, QTime(12, 0), "1899-12-28 12:00:00");
    // -1e-10 days is about -0.009 ms, which rounds to 0 ms, so rounding to the millisecond has to
    // come before the split into day and time.
    row("a hair before day 0 is day 0", -1e-10, d0, QTime(0, 0), "1899-12-30");
    row("a tenth of a millisecond before day 1 is day 1", 1.0 - 0.1 / msPerDay, QDate(1899, 12, 31), QTime(0, 0),
        "1899-12-31");
    row("a millisecond before day 0", -1.0 / msPerDay, dm1, QTime(23, 59, 59, 999), "1899-12-29 23:59:59.999");
    row("milliseconds", 45000.0 + 1234.0 / msPerDay, QDate(2023, 3, 15), QTime(0, 0, 1, 234),
        "2023-03-15 00:00:01.234");
    row("far past afternoon", -36522.0 + 0.625, QDate(1800, 1, 1), QTime(15, 0), "1800-01-01 15:00:00");
    row("first moment", vcl::MinDateTime, QDate(1, 1, 1), QTime(0, 0), "0001-01-01");
    // EndDateTime is itself outside the range, so the last accepted moment lies one millisecond
    // before it.
    row("last moment", vcl::EndDateTime - 1.0 / msPerDay, QDate(9999, 12, 31), QTime(23, 59, 59, 999),
        "9999-12-31 23:59:59.999");
}

void TestDates::moments()
{
    QFETCH(double, days);
    QFETCH(QDateTime, moment);
    QFETCH(QString, iso);

    QVERIFY(vcl::IsValidDateTime(days));
    const std::optional<QDateTime> converted = vcl::DateTimeToQDateTime(days);
    QVERIFY(converted);
    // Date and time are compared separately, so the zone of the converted QDateTime doesn't enter
    // into the result.
    QCOMPARE(converted->date(), moment.date());
    QCOMPARE(converted->time(), moment.time());
    QCOMPARE(vcl::DateTimeToQDate(days), moment.date());
    QCOMPARE(vcl::DateTimeToIsoText(days), iso);
    QCOMPARE(vcl::DateToStr(days), moment.date().toString(QStringLiteral("dd/MM/yyyy")));
    const vcl::DateParts parts = vcl::DecodeDate(days);
    QCOMPARE(QDate(parts.year, parts.month, parts.day), moment.date());

    // Back from the calendar: the same moment, to the millisecond, whatever the QDateTime's zone.
    for (const QDateTime &from : { moment, QDateTime(moment.date(), moment.time()) }) {
        const std::optional<vcl::TDateTime> back = vcl::QDateTimeToDateTime(from);
        QVERIFY(back);
        // Half a millisecond is the most that rounding can move a count: the row at -1e-10 comes
        // back as day 0. The 17 digits in the message tell any two doubles apart.
        QVERIFY2(std::fabs(*back - days) <= 0.5 / msPerDay, qPrintable(QString::number(*back, 'g', 17)));
    }
    // Only midnight rows have a moment that a bare date can express. Rounding days removes the
    // sub-millisecond offsets, such as 1 - 0.1 ms, which becomes 1.
    if (moment.time() == QTime(0, 0))
        QCOMPARE(vcl::QDateToDateTime(moment.date()), std::round(days));
}

void TestDates::outsideTheCalendar_data()
{
    QTest::addColumn<double>("days");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("-1e300") << -1e300;
    // Both ends of the 64-bit range are powers of two and so exact as doubles. 2^63 is one more
    // than qint64 can hold, and it is negated as a double because negating the integer would
    // overflow.
    QTest::newRow("-2^63") << double(std::numeric_limits<qint64>::min());
    QTest::newRow("2^63") << -double(std::numeric_limits<qint64>::min());
    QTest::newRow("01/01/10000") << vcl::EndDateTime;
    // The value is below EndDateTime, yet rounds up to it, so a plain comparison before rounding
    // would let it through. Doubles of this size are about 0.04 ms apart, fine enough to hold the
    // 0.1 ms.
    QTest::newRow("rounds into 01/01/10000") << vcl::EndDateTime - 0.1 / msPerDay;
    QTest::newRow("a millisecond before 01/01/0001") << vcl::MinDateTime - 1.0 / msPerDay;
    QTest::newRow("31/12/0000") << vcl::MinDateTime - 1.0;
}

// A day count no calendar date has converts to nothing, and the conversions that must give a
// value say which dates exist.
void TestDates::outsideTheCalendar()
{
    QFETCH(double, days);
    QVERIFY(!vcl::IsValidDateTime(days));
    QVERIFY(!vcl::DateTimeToQDateTime(days));
    QVERIFY(!vcl::DateTimeToQDate(days));
    // These return a plain value with no empty state, so an exception is their only way to refuse.
    // The lambdas capture days by reference and run within this call.
    const std::function<void()> raising[] = {
        [&] { vcl::CheckDateTime(days); },
        [&] { vcl::DateToStr(days); },
        [&] { vcl::DateTimeToIsoText(days); },
        [&] { vcl::DecodeDate(days); },
    };
    for (const auto &call : raising) {
        const auto error = expectThrow<vcl::EConvertError>(call);
        // QVERIFY2 leaves the method on failure, so the next check dereferences error only when it
        // holds a message.
        QVERIFY2(error, "no error raised");
        QVERIFY2(error->contains(QStringLiteral("01/01/0001")) && error->contains(QStringLiteral("31/12/9999")),
            qPrintable(*error));
    }
}

void TestDates::calendarValuesOutsideTheRange()
{
    QVERIFY(!vcl::QDateToDateTime(QDate()));
    QVERIFY(!vcl::QDateToDateTime(QDate(10000, 1, 1)));
    // Qt's calendar has no year 0, so this QDate is invalid, like the default one. Year 10000 and
    // year -5 are valid QDates and must be refused by the range itself.
    QVERIFY(!vcl::QDateToDateTime(QDate(0, 12, 31)));
    QVERIFY(!vcl::QDateToDateTime(QDate(-5, 1, 1)));
    QVERIFY(!vcl::QDateTimeToDateTime(QDateTime()));
    QVERIFY(!vcl::QDateTimeToDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))));
    QVERIFY(!vcl::EncodeDate(10000, 1, 1));
    QVERIFY(!vcl::EncodeDate(0, 12, 31));
    // The text is well formed with a four-digit year, so it is refused for year 0 and not read as
    // a two-digit 00.
    QVERIFY(!vcl::StrToDate(QStringLiteral("01/01/0000")));
}

// Supplies a main that creates no application object, so the tests run without an event loop.
QTEST_APPLESS_MAIN(TestDates)
#include "tst_dates.moc"
