#include "single_instance.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace m47 {

namespace {

// An abstract socket address (Linux): no file to clean up after a crash.
socklen_t Address(const std::string& name, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    const std::size_t n = std::min(name.size(), sizeof a.sun_path - 2);
    std::memcpy(a.sun_path + 1, name.data(), n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

}  // namespace

std::string Instance_Name() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string name = "velmoran-m47qv-" + std::to_string(::getuid()) + "-";
    name += display ? display : (wayland ? wayland : "none");
    return name;
}

bool Single_Instance::Claim(const std::string& name) {
    sockaddr_un a;
    const socklen_t len = Address(name, a);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return true;  // no sockets: run without the single-instance check
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(listener_, 4) == 0) return true;
    ::close(listener_);
    listener_ = -1;
    if (errno != EADDRINUSE) return true;

    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0) {
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), len) == 0) {
            const char raise = 'R';
            [[maybe_unused]] const ssize_t n = ::write(s, &raise, 1);
        }
        ::close(s);
    }
    return false;
}

bool Single_Instance::Raise_Requested() {
    if (listener_ < 0) return false;
    bool requested = false;
    for (;;) {
        const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;
        requested = true;
        ::close(c);
    }
    return requested;
}

Single_Instance::~Single_Instance() {
    if (listener_ >= 0) ::close(listener_);
}

}  // namespace m47
