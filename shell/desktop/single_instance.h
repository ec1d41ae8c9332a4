// One copy per desktop: the first copy listens on a local socket named after the user and
// the display; a second start asks it to come to the front and exits.
#pragma once

#include <string>

namespace m47 {

class Single_Instance {
public:
    // Claims the name; false when another copy holds it (that copy has then been asked to
    // come to the front).
    bool Claim(const std::string& name);
    // True once for every request from a later start that arrived since the last call.
    bool Raise_Requested();
    ~Single_Instance();

private:
    int listener_ = -1;
};

// The name for this user on this display.
std::string Instance_Name();

}  // namespace m47
