#include "single_instance.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace m47 {

namespace {

// How many numbered names a copy tries for one key, passing over those another user holds.
constexpr int NAME_SLOTS = 8;
constexpr int LISTEN_BACKLOG = 16;

// FNV-1a: keys of any length (a directory path) give names of one length.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// The name of one slot for a key of a kind ("display" or "files"), for this user.
std::string Name(const char* kind, const std::string& key, int slot) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(key)));
    return "velmoran-m47qv-" + std::to_string(::geteuid()) + "-" + kind + "-" + hash + "-" + std::to_string(slot);
}

// An abstract socket address (Linux): no file to clean up after a crash.
socklen_t Address(const std::string& name, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    const std::size_t n = std::min(name.size(), sizeof a.sun_path - 2);
    std::memcpy(a.sun_path + 1, name.data(), n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool Peer_Is_This_User(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// A socket connected to the listener on the address when that listener runs as this user;
// -1 otherwise. It never waits on the listener: a full backlog counts as no copy of ours.
int Connect_To_Own_Copy(const sockaddr_un& a, socklen_t length) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::connect(s, reinterpret_cast<const sockaddr*>(&a), length) == 0) {
            if (Peer_Is_This_User(s)) return s;
            break;
        }
        // Refused: a copy starting at this moment has bound the name but not yet listens.
        if (errno != ECONNREFUSED) break;
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    ::close(s);
    return -1;
}

struct Name_Claim {
    int listener = -1;  // the name is ours
    int copy = -1;      // connected to a copy of this user that holds it
};

// Listens on the first free slot of the key, unless a copy of this user holds a slot before
// it. Both -1 when neither (no sockets, or another user holds every slot): the program
// then runs without the check.
Name_Claim Claim_Name(const char* kind, const std::string& key) {
    for (int slot = 0; slot < NAME_SLOTS; ++slot) {
        sockaddr_un a;
        const socklen_t length = Address(Name(kind, key, slot), a);
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) return {};
        if (::bind(s, reinterpret_cast<const sockaddr*>(&a), length) == 0) {
            if (::listen(s, LISTEN_BACKLOG) == 0) return {s, -1};
            ::close(s);
            return {};
        }
        const int error = errno;
        ::close(s);
        if (error != EADDRINUSE) return {};
        if (const int copy = Connect_To_Own_Copy(a, length); copy >= 0) return {-1, copy};
    }
    std::fprintf(stderr, "m47qv: other users hold the names of this user's copies (%s); starting without the check\n",
                 kind);
    return {};
}

// Takes every waiting connection; returns whether one of them came from this user.
bool Accept_All(int listener) {
    bool fromThisUser = false;
    for (;;) {
        const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;
        fromThisUser = Peer_Is_This_User(c) || fromThisUser;
        ::close(c);
    }
    return fromThisUser;
}

bool Is_Local_Host(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host.empty() || host == "unix" || host == "localhost" || host == "127.0.0.1" || host == "::1") return true;
    char own[256] = {};
    if (::gethostname(own, sizeof own - 1) != 0) return false;
    std::string name(own);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return host == name;
}

}  // namespace

std::string Normalised_X_Display(std::string_view display) {
    const std::string raw = "x11:" + std::string(display);
    // [protocol/][host]:number[.screen]; a DECnet name (host::number) is kept as it is.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos || (colon > 0 && display[colon - 1] == ':')) return raw;
    std::string_view host = display.substr(0, colon);
    if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) host = host.substr(slash + 1);
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));  // every screen of a server is one desktop
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || ec != std::errc{} || end != number.data() + number.size()) return raw;
    // A TCP name of this machine reaches the server that owns that display number, as the
    // local socket does.
    const std::string shownHost = Is_Local_Host(std::string(host)) ? std::string() : std::string(host);
    return "x11:" + shownHost + ":" + std::to_string(value);
}

std::string Display_Key(std::string_view videoDriver) {
    if (videoDriver == "x11") {
        const char* display = std::getenv("DISPLAY");
        return Normalised_X_Display(display ? display : "");
    }
    if (videoDriver == "wayland") {
        // The compositor's socket: WAYLAND_DISPLAY (wayland-0 when unset), relative to
        // XDG_RUNTIME_DIR unless it is a path.
        const char* name = std::getenv("WAYLAND_DISPLAY");
        std::string path = name && *name ? name : "wayland-0";
        if (path[0] != '/') {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            path = std::string(runtime ? runtime : "") + "/" + path;
        }
        return "wayland:" + path;
    }
    return std::string();
}

Single_Instance::Claim_Result Single_Instance::Claim(const std::string& displayKey, const std::string& filesDirectory) {
    if (!displayKey.empty()) {
        const Name_Claim display = Claim_Name("display", displayKey);
        if (display.copy >= 0) {
            const char raise = 'R';
            [[maybe_unused]] const ssize_t n = ::write(display.copy, &raise, 1);
            ::close(display.copy);
            return Claim_Result::Raised;
        }
        displayListener_ = display.listener;
    }
    const Name_Claim files = Claim_Name("files", filesDirectory);
    if (files.copy >= 0) {
        ::close(files.copy);
        return Claim_Result::Files_In_Use;
    }
    filesListener_ = files.listener;
    return Claim_Result::Claimed;
}

bool Single_Instance::Raise_Requested() {
    // A start on another display only looks at the files' name; its connection is taken
    // too, so the backlog never fills.
    if (filesListener_ >= 0) Accept_All(filesListener_);
    return displayListener_ >= 0 && Accept_All(displayListener_);
}

Single_Instance::~Single_Instance() {
    if (displayListener_ >= 0) ::close(displayListener_);
    if (filesListener_ >= 0) ::close(filesListener_);
}

}  // namespace m47
