#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/files.h"
#include "sim/recorder.h"

namespace m47 {

namespace {

void Make_Directories(const std::string& path, mode_t mode) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), mode);
    }
}

std::string Directory_Of(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

bool Is_Directory(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The place refused because its program path does not fit the module path; what says
// where the directory came from.
Files_Place Too_Long(const std::string& what, const std::string& directory, const char* advice = "") {
    return Files_Place{"", what + " " + Module_Path_Refusal(Instrument_Program_Path(directory)) + advice};
}

// The path with its links and dots resolved, or itself when it cannot be.
std::string Resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// An environment variable that holds an absolute path, or empty.
std::string Absolute_Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string Home_Directory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    const struct passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? std::string(entry->pw_dir)
                                                                                     : std::string();
}

// The window size is the desktop app's own setting, kept in the user's configuration.
std::string Settings_Path() {
    std::string dir = Absolute_Variable("XDG_CONFIG_HOME");
    if (dir.empty()) {
        const std::string home = Home_Directory();
        if (!home.empty()) dir = home + "/.config";
    }
    return dir.empty() ? std::string() : dir + "/m47qv/desktop.cfg";
}

}  // namespace

std::string Executable_Path() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.empty() ? std::string("./m47qv") : path;
}

bool Under_System_Prefix(const std::string& directory) {
    return directory == "/usr" || directory.rfind("/usr/", 0) == 0;
}

std::optional<std::string> Build_Tree_Source(const std::string& executableDirectory) {
    if (Under_System_Prefix(executableDirectory)) return std::nullopt;
    const auto marker = Read_Settings_File(executableDirectory + "/" + BUILD_TREE_MARKER);
    if (!marker) return std::nullopt;
    std::istringstream lines(*marker);
    std::string source;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("source=", 0) == 0) source = line.substr(7);
    }
    return source;
}

std::string User_Data_Home() {
    const std::string data = Absolute_Variable("XDG_DATA_HOME");
    if (!data.empty()) return data;
    const std::string home = Home_Directory();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string Instrument_Program_Path(const std::string& filesDirectory) { return filesDirectory + "/m47qv"; }

Files_Place Instrument_Files_Place(const std::string& executablePath, const std::optional<std::string>& dirOption) {
    constexpr const char* CHOOSE = "; choose another with --dir DIR";
    if (dirOption) {
        errno = 0;
        if (!Is_Directory(*dirOption)) {
            // Longer than the system takes: no directory of that name is looked at, and it
            // could not fit the module path either.
            if (errno == ENAMETOOLONG) return Too_Long("--dir", *dirOption);
            return Files_Place{"", "--dir '" + *dirOption + "' is not a directory", true};
        }
        const std::string directory = Resolved(*dirOption);
        if (!Fits_Module_Path(Instrument_Program_Path(directory))) return Too_Long("--dir", directory);
        return Files_Place{directory, ""};
    }
    const std::string exeDirectory = Resolved(Directory_Of(executablePath));
    if (Build_Tree_Source(exeDirectory)) {
        if (!Fits_Module_Path(Instrument_Program_Path(exeDirectory))) {
            return Too_Long("the build tree's directory", exeDirectory, CHOOSE);
        }
        return Files_Place{exeDirectory, ""};
    }
    const std::string data = User_Data_Home();
    if (data.empty()) {
        return Files_Place{"", "no directory for the instrument's files: HOME and XDG_DATA_HOME are unset; "
                               "choose one with --dir DIR"};
    }
    // Checked before the directory is made, as written, and once made, with its links
    // resolved: a place refused is never made.
    const std::string directory = data + "/m47qv";
    if (!Fits_Module_Path(Instrument_Program_Path(directory))) return Too_Long("the data directory", directory, CHOOSE);
    Make_Directories(directory, 0700);
    if (!Is_Directory(directory)) {
        return Files_Place{directory, "cannot make " + directory + ": the instrument's files will not be saved"};
    }
    const std::string resolved = Resolved(directory);
    if (!Fits_Module_Path(Instrument_Program_Path(resolved))) return Too_Long("the data directory", resolved, CHOOSE);
    return Files_Place{resolved, ""};
}

std::string User_Guide_Path(const std::string& executablePath) {
    const std::string exeDirectory = Resolved(Directory_Of(executablePath));
    if (const auto source = Build_Tree_Source(exeDirectory); source && !source->empty()) {
        return *source + "/docs/guide.html";
    }
    return Resolved(exeDirectory + "/..") + "/share/doc/m47qv/guide.html";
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
    Make_Directories(path.substr(0, path.rfind('/')), 0755);
    std::ofstream(path) << "size=" << size->width << "x" << size->height << "\n";
}

std::string Shown_Path(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') return path;
    std::string h(home);
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (h.size() > 1 && path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/') {
        return "~" + path.substr(h.size());
    }
    return path;
}

std::string Utc_Now() { return Iso8601_Utc(static_cast<std::int64_t>(std::time(nullptr))); }

std::string Utc_Now_For_File_Name() {
    std::string name;
    for (const char c : Utc_Now()) {
        if (c == 'T') {
            name += '-';
        } else if (c >= '0' && c <= '9') {
            name += c;
        }
    }
    return name;
}

}  // namespace m47
