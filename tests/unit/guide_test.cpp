// The user guide's menu map has a row for every screen the screen table holds, so a screen
// added without its entry in the guide fails here. (That the rows are what the screens
// show is checked by the test guide.menu_map, which runs docs/menu_map.py again.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "menus/engine.h"

#ifndef M47_SOURCE_DIR
#error "the tests need M47_SOURCE_DIR"
#endif

namespace m47 {
namespace {

TEST(Guide, TheMenuMapHasARowForEveryScreen) {
    std::ifstream file(std::string(M47_SOURCE_DIR) + "/docs/guide.md");
    ASSERT_TRUE(file) << "docs/guide.md";
    std::stringstream text;
    text << file.rdbuf();
    const std::string guide = text.str();
    const std::size_t map = guide.find("| screen | the line it shows");
    ASSERT_NE(map, std::string::npos) << "the guide has no table of screens";
    for (const int screen : Screen_Numbers()) {
        EXPECT_NE(guide.find("\n| " + std::to_string(screen) + " |", map), std::string::npos)
            << "screen " << screen << " has no row in the guide's menu map";
    }
}

}  // namespace
}  // namespace m47
