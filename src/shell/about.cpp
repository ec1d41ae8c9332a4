#include "shell/about.h"

// Generated from the project's version (cmake/M47Version.cmake).
#include "m47/version.h"

namespace m47 {

const About_Text& About_Box_Text() {
    static constexpr About_Text TEXT{
        "About M47Demo",
        "   M47QV Demo",
        "Version",
        M47_VERSION_SHOWN,
        {"Simulator only", "No real I/O"},
    };
    return TEXT;
}

}  // namespace m47
