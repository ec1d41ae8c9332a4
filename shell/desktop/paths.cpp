#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace m47 {

namespace {

std::string Executable_Path() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.empty() ? std::string("./m47qv") : path;
}

void Make_Directories(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// The window size is the desktop app's own setting, kept in the user's configuration.
std::string Settings_Path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = xdg && *xdg ? xdg : (home ? std::string(home) + "/.config" : std::string());
    return dir.empty() ? std::string() : dir + "/m47qv/desktop.cfg";
}

}  // namespace

// The instrument keeps its files beside the executable. Installed where the user cannot
// write (a package puts it in /usr/bin), it keeps them in the user's data directory instead,
// so that the configuration is still saved.
std::string Instrument_Executable_Path() {
    const std::string exe = Executable_Path();
    const std::string dir = exe.substr(0, exe.rfind('/'));
    if (::access(dir.c_str(), W_OK) == 0) return exe;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string data = xdg && *xdg ? std::string(xdg) : (home ? std::string(home) + "/.local/share" : std::string());
    if (data.empty()) return exe;
    Make_Directories(data + "/m47qv");
    return data + "/m47qv/m47qv";
}

std::optional<std::string> Read_Settings_File(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO would wait for a writer. Links are followed (a settings
    // file kept elsewhere and linked in is common); what they lead to is checked below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat status;
    std::optional<std::string> text;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) <= limit) {
        // Reads one byte past the limit, should the file have grown since.
        std::string bytes(limit + 1, '\0');
        std::size_t done = 0;
        bool failed = false;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (!failed && done <= limit) text = bytes.substr(0, done);
    }
    ::close(fd);
    return text;
}

// One line "size=WxH". A zoom factor that earlier versions kept here ("zoom=N") is not
// read: it scaled a maximised window beyond the screen.
std::optional<Client_Size> Load_Window_Size() {
    std::istringstream f(Read_Settings_File(Settings_Path()).value_or(std::string()));
    std::string line;
    while (std::getline(f, line)) {
        int w = 0, h = 0;
        char end = 0;
        if (std::sscanf(line.c_str(), "size=%dx%d%c", &w, &h, &end) == 2 && w > 0 && h > 0 && w <= 16384 &&
            h <= 16384) {
            return Client_Size{w, h};
        }
    }
    return std::nullopt;
}

void Save_Window_Size(std::optional<Client_Size> size) {
    const std::string path = Settings_Path();
    if (path.empty()) return;
    if (!size) {
        std::remove(path.c_str());
        return;
    }
    Make_Directories(path.substr(0, path.rfind('/')));
    std::ofstream(path) << "size=" << size->width << "x" << size->height << "\n";
}

}  // namespace m47
