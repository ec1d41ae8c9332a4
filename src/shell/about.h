// The About box's text: what every shell's About box shows, the Win32 dialog and the box
// the desktop app draws alike, so that they cannot tell different stories.
#pragma once

#include <array>
#include <string_view>

namespace m47 {

struct About_Text {
    std::string_view caption;       // the box's title bar
    std::string_view title;         // the program's name, the first line in the box
    std::string_view versionLabel;  // the label before the version...
    std::string_view version;       // ...and the version, as the programs show it (M47_VERSION_SHOWN)
    std::array<std::string_view, 2> notices;  // two lines below the version
};

const About_Text& About_Box_Text();

}  // namespace m47
