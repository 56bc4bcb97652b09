/*
 * Tests the report date and formatting helpers: zero-filling daily revenue over a range, the
 * preset, default, query and export ranges with their file date stamps, compact amounts, tolerant
 * revenue reading, chart axis positions and labels, and relative times. The zone-dependent cases
 * run once per entry of kReportZones. SetUp first confirms the zone is applied by measuring
 * Berlin's 25-hour autumn day, so a case cannot pass while running in the wrong zone.
 */
#include <gtest/gtest.h>

#include "features/dashboard/domain/dashboardstats.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/domain/reportdates.h"
#include "localat.h"
#include "reportstestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Renders each day as ISO date=revenue so a whole list compares in one assertion.
QStringList entries(const QList<DailyRevenue> &days)
{
    QStringList out;
    for (const auto &d : days)
        out << d.date.toString(Qt::ISODate) + u'=' + QString::number(d.totalRevenue);
    return out;
}

class InEachZone : public ::testing::TestWithParam<const char *>
{
protected:
    ScopedTimeZone zone{GetParam()};
    void SetUp() override
    {
        // The zone really is in force: Berlin's 27 October 2024 lasts 25 hours.
        const bool dst = QByteArray(GetParam()) == "Europe/Berlin";
        ASSERT_EQ(QDate(2024, 10, 27).startOfDay().secsTo(QDate(2024, 10, 28).startOfDay()), dst ? 90000 : 86400);
    }
};

INSTANTIATE_TEST_SUITE_P(Zones, InEachZone, ::testing::ValuesIn(kReportZones));

// Both daylight-saving changes of 2024 in Berlin (31 March, 27 October) lie inside these cases;
// the answers are calendar days in every zone.
TEST_P(InEachZone, ZeroFillGivesOneEntryPerCalendarDay)
{
    // The two rows on 27 October sum to 17.5, the row with a null date never appears and the row
    // on the 30th lies outside every case.
    const QList<DailyRevenue> rows{{QDate(2024, 10, 27), 5},
                                   {QDate(2024, 10, 27), 12.5},
                                   {QDate(2024, 10, 28), 0},
                                   {QDate(2024, 10, 30), 99},
                                   {QDate(), 1}};
    struct Case
    {
        QDateTime start, end;
        QStringList expected;
    } cases[] = {
        {localAt(2024, 10, 26, 15),
         localAt(2024, 10, 29, 1),
         {u"2024-10-26=0"_s, u"2024-10-27=17.5"_s, u"2024-10-28=0"_s, u"2024-10-29=0"_s}},
        {localAt(2024, 3, 30), localAt(2024, 4, 1), {u"2024-03-30=0"_s, u"2024-03-31=0"_s, u"2024-04-01=0"_s}},
        {localAt(2024, 10, 27), localAt(2024, 10, 27), {u"2024-10-27=17.5"_s}},
        {localAt(2024, 10, 28), localAt(2024, 10, 27), {}},
    };
    // A range covers each calendar day from the start's date to the end's date, whatever the
    // times, so 26 October 15:00 to 29 October 01:00 gives four days. Equal ends give one day, and
    // an end before the start gives none.
    for (const Case &c : cases)
        EXPECT_EQ(entries(fillDailySalesForRange(rows, c.start, c.end)), c.expected)
            << c.start.toString().toStdString();
    // With no rows, the seven days of 1 to 7 March still appear, each at zero.
    EXPECT_EQ(fillDailySalesForRange({}, localAt(2025, 3, 1), localAt(2025, 3, 7)).size(), 7);
}

TEST_P(InEachZone, RangesStartAndEndAtLocalMidnights)
{
    const QDateTime now = localAt(2024, 10, 29, 12, 30);
    using RD = ReportDateRange;
    // Presets run from a midnight to the midnight of now's date. n days reach back n - 1 days, so
    // 30 days from 29 October start on 30 September, and the month flag starts on the 1st.
    EXPECT_EQ(ReportDates::presetRange(now, 1), (RD{localAt(2024, 10, 29), localAt(2024, 10, 29)}));
    EXPECT_EQ(ReportDates::presetRange(now, 7), (RD{localAt(2024, 10, 23), localAt(2024, 10, 29)}));
    EXPECT_EQ(ReportDates::presetRange(now, 30), (RD{localAt(2024, 9, 30), localAt(2024, 10, 29)}));
    EXPECT_EQ(ReportDates::presetRange(now, 1, true), (RD{localAt(2024, 10, 1), localAt(2024, 10, 29)}));
    EXPECT_EQ(ReportDates::presetRange(localAt(2024, 4, 1, 8), 1, true),
              (RD{localAt(2024, 4, 1), localAt(2024, 4, 1)}));
    EXPECT_EQ(ReportDates::presetRange(localAt(2024, 4, 2, 8), 7), (RD{localAt(2024, 3, 27), localAt(2024, 4, 2)}));

    // The opening range keeps the time of day and covers 31 calendar days through the queries.
    const RD opening = ReportDates::defaultRange(now);
    // The start is 30 days before now. queryRange widens the range to the midnight before the
    // start and the one after the end, 29 September to 30 October.
    EXPECT_EQ(opening.start, localAt(2024, 9, 29, 12, 30));
    const auto [from, to] = ReportDates::queryRange(opening);
    EXPECT_EQ(from, localAt(2024, 9, 29));
    EXPECT_EQ(to, localAt(2024, 10, 30));
    EXPECT_EQ(fillDailySalesForRange({}, opening.start, opening.end).size(), 31);

    // Across the spring change the end is the next midnight, not 24 hours later.
    EXPECT_EQ(ReportDates::queryRange(RD{localAt(2024, 3, 31), localAt(2024, 3, 31)}),
              std::make_pair(localAt(2024, 3, 31), localAt(2024, 4, 1)));
    // exportRange gives the same half-open pair. dateStamp steps the end back one day, so 28
    // October becomes the last shown day, 20241027.
    EXPECT_EQ(ReportDates::exportRange(RD{localAt(2024, 10, 21), localAt(2024, 10, 27)}),
              std::make_pair(localAt(2024, 10, 21), localAt(2024, 10, 28)));
    EXPECT_EQ(ReportDates::dateStamp(localAt(2024, 10, 21), localAt(2024, 10, 28)), u"20241021_20241027"_s);
    EXPECT_EQ(ReportDates::dateStamp(localAt(2025, 3, 1), localAt(2025, 3, 8)), u"20250301_20250307"_s);
}

// From 1000 up, values take one decimal with K or M; 999999 gives 1000.0K because M starts at
// exactly a million. Below 1000 the value is rounded to a whole number, and -1500 is not
// abbreviated.
TEST(ReportHelpers, CompactAmounts)
{
    const std::pair<double, const char *> cases[] = {
        {2500000, "2.5M"}, {1000000, "1.0M"}, {999999, "1000.0K"}, {1500, "1.5K"}, {1000, "1.0K"}, {999, "999"},
        {750.4, "750"},    {0, "0"},          {-1500, "-1500"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(compactAmount(value), QString::fromLatin1(text)) << value;
}

TEST(ReportHelpers, RevenueIsReadTolerantly)
{
    // A null value or non-numeric text reads as 0, while ints, 64-bit ints and numeric strings
    // convert.
    EXPECT_EQ(salesRevenueAsDouble(QVariant()), 0.0);
    EXPECT_EQ(salesRevenueAsDouble(7), 7.0);
    EXPECT_EQ(salesRevenueAsDouble(qint64(8)), 8.0);
    EXPECT_EQ(salesRevenueAsDouble(u"12.5"_s), 12.5);
    EXPECT_EQ(salesRevenueAsDouble(u"abc"_s), 0.0);
}

TEST(ReportHelpers, ChartAxes)
{
    // Positions step by a stride and end on the last index: 30 days step by 5, 8 by 2, 7 label
    // every day and 366 step by 31.
    EXPECT_EQ(DailySalesAxes::dayLabelPositions(30), (QList<int>{0, 5, 10, 15, 20, 25, 29}));
    EXPECT_EQ(DailySalesAxes::dayLabelPositions(8), (QList<int>{0, 2, 4, 6, 7}));
    EXPECT_EQ(DailySalesAxes::dayLabelPositions(7), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(DailySalesAxes::dayLabelPositions(1), (QList<int>{0}));
    EXPECT_EQ(DailySalesAxes::dayLabelPositions(366).mid(0, 3), (QList<int>{0, 31, 62}));
    EXPECT_EQ(DailySalesAxes::dayLabelPositions(366).last(), 365);
    // The top is 200 × 1.15 = 230 for {100, 200}, and all-zero or empty values give 1. Value
    // labels split the top into quarters.
    EXPECT_DOUBLE_EQ(DailySalesAxes::valueTop({100, 200}), 230.0);
    EXPECT_DOUBLE_EQ(DailySalesAxes::valueTop({0, 0}), 1.0);
    EXPECT_DOUBLE_EQ(DailySalesAxes::valueTop({}), 1.0);
    EXPECT_EQ(DailySalesAxes::valueLabelPositions(400), (QList<double>{0, 100, 200, 300, 400}));
    // The day label is day/month without padding, and a default row gives an empty string.
    EXPECT_EQ(DailySalesAxes::dayLabel({QDate(2025, 3, 7), 0}), u"7/3"_s);
    EXPECT_EQ(DailySalesAxes::dayLabel({}), QString());
}

TEST_P(InEachZone, TimeAgoInWholeUnits)
{
    // Anything under a minute, future times included, reads Just now. Otherwise the count is whole
    // units rounded down, so 49 hours gives 2 days, and the plural stays even for 1.
    const QDateTime now = localAt(2024, 10, 27, 12);
    const std::pair<qint64, const char *> cases[] = {
        {-300, "Just now"},
        {0, "Just now"},
        {59, "Just now"},
        {60, "1 mins ago"},
        {59 * 60, "59 mins ago"},
        {60 * 60, "1 hours ago"},
        {(23 * 60 + 59) * 60, "23 hours ago"},
        {24 * 3600, "1 days ago"},
        {49 * 3600, "2 days ago"},
    };
    for (const auto &[secondsAgo, text] : cases)
        EXPECT_EQ(timeAgo(now.addSecs(-secondsAgo), now), QString::fromLatin1(text)) << secondsAgo;
}

} // namespace
