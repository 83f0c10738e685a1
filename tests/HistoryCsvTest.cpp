/*
 * Checks the CSV text of metric histories and of the process list, character by character. Series
 * of points go through historyCsvRows, which merges them into rows by time, and historyCsv writes
 * the table that holds those rows. Other tests fill the rows by hand to reach the writer alone.
 * The last test sends processes through processListCsv, which quotes names and leaves unmeasured
 * cells empty in the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/HistoryCsv.h"
#include "analysis/ProcessListCsv.h"

#include "support/LocalZone.h"

namespace vtl {
namespace {

// 2026-03-29T00:59:30Z: half a minute before Central Europe moves its clocks
// from 02:00 to 03:00.
constexpr std::int64_t kBeforeDstChangeMs = 1'774'745'970'000;

// Cuts at CR LF only and knows nothing of quotes, so a bare line feed would stay inside its line.
// After the loop start lies just past the last CR LF: for "a\r\nb\r\n" it goes 0, 3, 6, the size
// of the text. Text without a final CR LF fails the check and is not returned.
std::vector<std::string> lines(const std::string& csv) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        out.push_back(csv.substr(start, end - start));
    }
    EXPECT_EQ(start, csv.size()) << "every line ends in CR LF";
    return out;
}


TEST(HistoryCsvTest, RowsJoinTheSeriesOnTheirTimesAndLeaveUnmeasuredCellsEmpty) {
    // Both series have a point at 2000, which must give one row and not two. The 0 measured there
    // is written as 0, so it stays distinct from an empty cell.
    const std::vector<std::vector<HistoryPoint>> series = {
        {{1000, 10}, {2000, 0}, {3000, 30}},
        {{2000, 5}, {4000, 7.25}},
    };
    const HistoryCsvTable table{{"disk.read", "disk.write"}, "", historyCsvRows(series)};
    EXPECT_EQ(lines(historyCsv(table)), (std::vector<std::string>{
                                            "time_utc,disk.read,disk.write",
                                            "1970-01-01T00:00:01.000Z,10,",
                                            "1970-01-01T00:00:02.000Z,0,5",
                                            "1970-01-01T00:00:03.000Z,30,",
                                            "1970-01-01T00:00:04.000Z,,7.25",
                                        }));
}

TEST(HistoryCsvTest, ValuesAreWrittenAsPlainDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // At most three decimals, without trailing zeros or an exponent: 100.0 / 3 becomes 33.333 and
    // 0.0005 rounds up to 0.001. A value that rounds to zero loses its minus sign too.
    const Case cases[] = {
        {12.5, "12.5"}, {100.0 / 3, "33.333"}, {1'073'741'824, "1073741824"}, {-0.0001, "0"}, {-4.5, "-4.5"},
        {0.0005, "0.001"},
    };
    for (const Case& c : cases) {
        // One row at time 0 with no processes; at(1) below skips the header.
        HistoryCsvTable table{{"cpu.total"}, "", {{0, {c.value}, {}}}};
        EXPECT_EQ(lines(historyCsv(table)).at(1), std::string("1970-01-01T00:00:00.000Z,") + c.text) << c.value;
    }
}

TEST(HistoryCsvTest, TimesStayUtcAcrossADaylightSavingChangeOfTheLocalZone) {
    // Has to precede the writing: in a zone without a clock change the test would prove nothing.
    const test::LocalZone berlin(test::kCentralEurope);
    std::vector<HistoryPoint> points;
    // Steps of 30 seconds put the second point at 01:00:00Z, the very moment of the change.
    for (int minute = 0; minute < 3; ++minute) points.push_back({kBeforeDstChangeMs + minute * 30'000, 1.0 * minute});
    // 90,250 ms after the start is 01:01:00.250Z, which shows that milliseconds survive.
    points.push_back({kBeforeDstChangeMs + 90'250, 3});
    const std::vector<std::vector<HistoryPoint>> series = {points};
    const std::vector<std::string> written =
        lines(historyCsv(HistoryCsvTable{{"cpu.total"}, "", historyCsvRows(series)}));
    EXPECT_EQ(written, (std::vector<std::string>{
                           "time_utc,cpu.total",
                           "2026-03-29T00:59:30.000Z,0",
                           "2026-03-29T01:00:00.000Z,1",
                           "2026-03-29T01:00:30.000Z,2",
                           "2026-03-29T01:01:00.250Z,3",
                       }));
}

// Names are anybody's bytes: they are written as the reports show them, so
// the file stays UTF-8 and one line per row, and quoted where a comma or a
// quote would split them.
TEST(HistoryCsvTest, NamesWithCommasQuotesAndLineBreaksAreQuoted) {
    struct Case {
        std::string name;
        std::string field;
    };
    // A line break turns into a backslash and an n, so it needs no quotes. A byte that is not
    // UTF-8 becomes U+FFFD, and the right-to-left override is spelled out as an escape. Its
    // literal is split in two because the hex escape would otherwise swallow the e of "exe".
    const Case cases[] = {
        {"plain.exe", "plain.exe"},
        {"a,b.exe", "\"a,b.exe\""},
        {"say \"hi\".exe", "\"say \"\"hi\"\".exe\""},
        {"two\nlines", "two\\nlines"},
        {"bad\xff.exe", "bad\xef\xbf\xbd.exe"},
        {"\xe2\x80\xae" "exe.txt", "\\u202eexe.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // One process fills one of three places, hence the four empty cells at the end of the
        // expected row.
        const HistoryCsvTable table{{"cpu.total"}, "share", {{0, {50.0}, {{c.name, 7, 42.5}}}}};
        const std::string csv = historyCsv(table);
        EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
                  "1970-01-01T00:00:00.000Z,50," + c.field + ",42.5,,,,\r\n")
            << c.name;
    }
}

TEST(HistoryCsvTest, TopProcessColumnsFollowTheMetricsAndShortListsLeaveThemEmpty) {
    HistoryCsvTable table{{"cpu.total"}, "share", {}};
    // The middle number, 10 for busy.exe, reaches no column.
    table.rows.push_back({60'000, {80.0}, {{"busy.exe", 10, 61.25}, {"svc.exe", 11, 9.5}, {"idle.exe", 12, 0.125}}});
    table.rows.push_back({120'000, {40.0}, {{"busy.exe", 10, 30}}});
    // Neither a value nor a process: the time is followed by seven commas, one for each empty
    // cell, so the column count holds.
    table.rows.push_back({180'000, {std::nullopt}, {}});
    EXPECT_EQ(lines(historyCsv(table)), (std::vector<std::string>{
                                            "time_utc,cpu.total,top1,top1_share,top2,top2_share,top3,top3_share",
                                            "1970-01-01T00:01:00.000Z,80,busy.exe,61.25,svc.exe,9.5,idle.exe,0.125",
                                            "1970-01-01T00:02:00.000Z,40,busy.exe,30,,,,",
                                            "1970-01-01T00:03:00.000Z,,,,,,,",
                                        }));
}

TEST(HistoryCsvTest, NoPointsGiveTheHeaderAlone) {
    // Rows come from the times of points, so two empty series give none, while the header comes
    // from the names.
    const std::vector<std::vector<HistoryPoint>> none(2);
    EXPECT_EQ(historyCsv({{"net.rx", "net.tx"}, "", historyCsvRows(none)}), "time_utc,net.rx,net.tx\r\n");
}

TEST(ProcessListCsvTest, UnmeasuredValuesAreEmptyAndNamesAreQuoted) {
    ProcessInfo measured;
    measured.pid = 4242;
    measured.name = "say \"hi\", world.exe";
    measured.imagePath = "C:\\Apps\\hi.exe";
    measured.cpuPercent = MetricValue<double>::of(12.25);
    measured.workingSetBytes = MetricValue<std::uint64_t>::of(1'073'741'824);
    // The CPU value is missing for a stated reason, the working set and the path were never set;
    // all three end as empty cells and the reason is not written.
    ProcessInfo hidden;
    hidden.pid = 4;
    hidden.name = "System";
    hidden.cpuPercent = MetricValue<double>::missing(MetricStatus::PermissionDenied);
    EXPECT_EQ(lines(processListCsv({measured, hidden})),
              (std::vector<std::string>{
                  "pid,name,cpu_percent,working_set_bytes,image_path",
                  "4242,\"say \"\"hi\"\", world.exe\",12.25,1073741824,C:\\Apps\\hi.exe",
                  "4,System,,,",
              }));
}

}  // namespace
}  // namespace vtl
