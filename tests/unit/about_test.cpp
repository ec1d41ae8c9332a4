// The About text every shell shows carries the version written once, in project() of the
// top CMakeLists.txt, through the generated header.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "m47/version.h"
#include "shell/about.h"

namespace m47 {
namespace {

std::string Project_Version() {
    const std::filesystem::path top =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "CMakeLists.txt";
    std::ifstream in(top);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string s = text.str();
    return std::regex_search(s, m, std::regex(R"(project\(m47qv\s+VERSION\s+([0-9.]+))")) ? m[1].str() : "";
}

TEST(AboutText, HoldsTheProjectVersion) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%d.%d.%d", M47_VERSION_MAJOR, M47_VERSION_MINOR, M47_VERSION_PATCH);
    EXPECT_EQ(Project_Version(), numbers);
    EXPECT_STREQ(M47_VERSION_STRING, numbers);
    // Shown as major.minor with two digits of minor.
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d.%02d", M47_VERSION_MAJOR, M47_VERSION_MINOR);
    EXPECT_STREQ(M47_VERSION_SHOWN, shown);
    EXPECT_EQ(About_Box_Text().version, shown);
}

}  // namespace
}  // namespace m47
