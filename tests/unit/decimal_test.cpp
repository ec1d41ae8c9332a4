// Doubles to and from text (boundary/decimal.h): the strtod and snprintf forms, which the
// web build uses for want of from_chars and to_chars for double, give what those give, on
// a table of the texts the programs read (settings, the Process panel's fields, scripts)
// and of the values they write (the CSV log, m47qv-setup, recorded lessons).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "boundary/decimal.h"

namespace m47 {
namespace {

#if defined(__cpp_lib_to_chars)

TEST(Decimal, ThePortableReadTakesWhatFromCharsTakes) {
    const char* const texts[] = {
        "0", "1", "-1", "2e-6", "1.818e+07", "18.18", ".5", "5.", "-.5", "1e400", "1e-400", "4.9e-324", "2.2e-308",
        "1e-320", "inf", "-inf", "INF", "nan", "NaN", "infinity", "0x1A", "-0x1A", "+5", " 5", "", "-", ".", "e5",
        "1e", "1e+", "5 mA", "12abc", "0.000001", "123456789012345678901234567890", "3.14159265358979323846",
        "1,5", "--1", "1.2.3",
    };
    for (const bool fixed : {false, true}) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + (fixed ? " (fixed)" : ""));
            const std::string_view t(text);
            double want = -7.0;
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), want,
                                                   fixed ? std::chars_format::fixed : std::chars_format::general);
            double got = -7.0;
            const Decimal_Read read = portable::Read_Decimal(t, got, fixed);
            EXPECT_EQ(read.ok, ec == std::errc{});
            if (!read.ok || ec != std::errc{}) continue;
            EXPECT_EQ(read.length, static_cast<std::size_t>(end - t.data()));
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(got, want);
            }
        }
    }
}

TEST(Decimal, ThePortableShortestIsWhatToCharsWrites) {
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 2e-6, 5e5, 1.818e7, 18.18, 25.0, 4.000, 20.0, 1e-6, 1e12, 123456789.0, 1e16, 1e17,
        1.5e17, 1e21, 1e22, 1e-5, 1e-7, 0.3, 2.0 / 3.0, 100.0, 1234.5678, 5e-324, 2.2250738585072014e-308,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
    };
    for (const double v : values) {
        char text[64];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
        ASSERT_EQ(ec, std::errc{});
        EXPECT_EQ(portable::Shortest_Decimal(v), std::string(text, end)) << v;
    }
}

#endif

TEST(Decimal, ReadAndShortestGoRoundTheValue) {
    for (const double v : {0.1, 2e-6, 1.818e7, 0.05501, 4.0, 1e-320}) {
        double back = 0.0;
        const std::string text = Shortest_Decimal(v);
        const Decimal_Read read = Read_Decimal(text, back);
        EXPECT_TRUE(read.ok) << text;
        EXPECT_EQ(read.length, text.size()) << text;
        EXPECT_EQ(back, v) << text;
    }
}

}  // namespace
}  // namespace m47
