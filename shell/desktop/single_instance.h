// One copy per desktop and per directory of files. A copy holds two local socket names of
// its user: one for the display it shows its window on, one for the directory its
// instrument's files are in. A second start on the same display asks the first to come to
// the front and exits; a start on another display whose files are those of a running copy
// is refused, so two copies never write the same files.
//
// The names are abstract sockets (Linux): nothing is left behind after a crash. Any local
// user can bind an abstract name, so a name is taken as held by a copy only when the peer
// listening on it runs as this user (SO_PEERCRED); a name held by another user is passed
// over for the next of a few numbered names, and requests from another user are ignored.
#pragma once

#include <string>
#include <string_view>

namespace m47 {

class Single_Instance {
public:
    enum class Claim_Result {
        Claimed,       // this copy holds the names and runs
        Raised,        // a copy runs on this display: it was asked to come to the front
        Files_In_Use,  // a copy on another display writes the same files
    };

    // Claims the names for the display key (empty when the window is shown on no desktop
    // that another copy could share, as with SDL's dummy driver) and the directory of the
    // instrument's files.
    Claim_Result Claim(const std::string& displayKey, const std::string& filesDirectory);
    // True once for every request from a later start of this user since the last call.
    bool Raise_Requested();
    ~Single_Instance();

private:
    int displayListener_ = -1;
    int filesListener_ = -1;
};

// The display the window goes to, under a name that does not depend on its spelling, for
// the video driver SDL runs: "x11:" and the X display without its screen, the local host
// written as nothing (":2", ":2.0", "unix:2" and "localhost:2" are one display), or
// "wayland:" and the compositor's socket path. Empty for any other driver.
std::string Display_Key(std::string_view videoDriver);

// An X display name (DISPLAY) as that key: "x11:" + the host (empty when local) + ":" +
// the display number. A name that does not parse is kept as it is.
std::string Normalised_X_Display(std::string_view display);

}  // namespace m47
