/*
 * Checks the small helpers beneath the Windows samplers: conversion between UTF-16 and UTF-8, the
 * lookup of NtQuerySystemInformation, and the PDH wrapper. The PDH filters run on hand-built item
 * arrays, so their results don't depend on the counters of the machine. Only the last test opens a
 * query, on an object that doesn't exist, to follow the failure path.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/LogCapture.h"
#include "win/NtQuery.h"
#include "win/PdhQuery.h"

#include <pdhmsg.h>
#include "win/TextConversion.h"

namespace vtl::win {
namespace {

TEST(TextConversionTest, WideToUtf8) {
    EXPECT_EQ(toUtf8(L""), "");
    // A length of -1 means the text runs up to its terminator.
    EXPECT_EQ(toUtf8(L"", -1), "");
    EXPECT_EQ(toUtf8(L"explorer.exe", -1), "explorer.exe");
    EXPECT_EQ(toUtf8(L"Caf\u00e9 \u65e5\u672c", -1), "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
    // A counted string: only the given characters, no terminator needed.
    EXPECT_EQ(toUtf8(L"svchost.exeXYZ", 11), "svchost.exe");
    EXPECT_EQ(toUtf8(nullptr, 4), "");
    // This character lies outside the 16-bit range, so Windows stores it as a surrogate pair; the
    // two units must become one four-byte sequence.
    EXPECT_EQ(toUtf8(std::wstring(L"\U0001F600")), "\xf0\x9f\x98\x80");
}

TEST(TextConversionTest, FixedFieldStopsAtItsEnd) {
    // A record whose text field is full, followed by more of the record.
    struct Record {
        wchar_t name[4];
        wchar_t next[3];
    };
    // All four characters are used and no terminator follows, so a conversion that looked for one
    // would run on into XY.
    const Record full{{L'G', L'P', L'U', L'\u00e9'}, {L'X', L'Y', L'\0'}};
    EXPECT_EQ(fieldToUtf8(full.name, 4), "GPU\xc3\xa9");
    // The Z behind the terminator is leftover content and must not appear in the result.
    const Record shorter{{L'G', L'P', L'\0', L'Z'}, {L'X', L'Y', L'\0'}};
    EXPECT_EQ(fieldToUtf8(shorter.name, 4), "GP");
    EXPECT_EQ(fieldToUtf8(nullptr, 4), "");
}

TEST(TextConversionTest, Utf8RoundTrip) {
    const std::string name = "M\xc3\xbcller \xe6\x97\xa5";
    EXPECT_EQ(toUtf8(toUtf16(name)), name);
    EXPECT_TRUE(toUtf16("").empty());
}

TEST(NtQueryTest, ResolverFindsTheRoutineOnce) {
    const NtQuerySystemInformationFn first = ntQuerySystemInformation();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ntQuerySystemInformation(), first);
}

TEST(PdhQueryTest, ReadArraySkipsItemsWithABadStatus) {
    char disk0[] = "0 C:";
    char total[] = "_Total";
    char disk1[] = "1 D:";
    // Zeroing the array sets every CStatus to 0, which PDH defines as valid data, so only the item
    // given another status below is bad.
    PDH_FMT_COUNTERVALUE_ITEM_A items[3]{};
    items[0].szName = disk0;
    items[0].FmtValue.doubleValue = 1024.0;
    items[1].szName = total;
    items[1].FmtValue.CStatus = PDH_CSTATUS_INVALID_DATA;
    items[1].FmtValue.doubleValue = 99.0;
    items[2].szName = disk1;
    items[2].FmtValue.doubleValue = 12.5;

    // The _Total item is dropped for its status, not its name, and the samples after it move up:
    // items 0 and 2 become samples 0 and 1.
    const auto samples = validCounterSamples(items, 3);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].instance, "0 C:");
    EXPECT_EQ(samples[0].value, 1024.0);
    EXPECT_EQ(samples[1].instance, "1 D:");
    EXPECT_EQ(samples[1].value, 12.5);
}

TEST(PdhQueryTest, RawArrayKeepsCountsWithAGoodStatus) {
    char disk0[] = "0 C:";
    char disk1[] = "1 D:";
    char disk2[] = "2";
    PDH_RAW_COUNTER_ITEM_A items[3]{};
    items[0].szName = disk0;
    items[0].RawValue.FirstValue = 123456789012LL;
    items[1].szName = disk1;
    items[1].RawValue.CStatus = PDH_CSTATUS_NO_INSTANCE;
    // A plausible count, so nothing but the status can be the reason for leaving this item out.
    items[1].RawValue.FirstValue = 5;
    items[2].szName = disk2;
    items[2].RawValue.FirstValue = -1;  // not a count

    const auto samples = validRawCounterSamples(items, 3);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].instance, "0 C:");
    // Counts are returned as double; this one is far below 2^53 and therefore converts exactly.
    EXPECT_EQ(samples[0].value, 123456789012.0);
}

TEST(PdhQueryTest, MissingObjectFailsOnceAndNeverCollects) {
    test::LogCapture capture(LogLevel::DEBUG);
    PdhQuery query;
    EXPECT_FALSE(query.open("NoSuchVantrelObject", {"First Counter", "Second Counter"}));
    EXPECT_FALSE(query.isOpen);
    EXPECT_TRUE(query.counters.empty());
    EXPECT_EQ(capture.count("DEBUG pdh: failed to add counter \\NoSuchVantrelObject(*)\\First Counter"), 1u);
    EXPECT_EQ(capture.entries().size(), 1u) << "no attempt after the first failure";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(query.collect());
    EXPECT_EQ(query.collections, 0);
    // No counter was added, so even index 0 is out of range and must give an empty result.
    EXPECT_TRUE(query.readArray(0).empty());
}

}  // namespace
}  // namespace vtl::win
