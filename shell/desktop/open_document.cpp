#include "open_document.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace m47 {

std::string Find_Program(const std::string& name, const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string directory = path.substr(start, end - start);
        start = end + 1;
        if (directory.empty() || directory[0] != '/') continue;
        const std::string candidate = directory + "/" + name;
        struct stat status;
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::string();
}

Open_Result Open_Document(const std::string& document) {
    const char* pathVariable = std::getenv("PATH");
    const std::string opener = Find_Program("xdg-open", pathVariable != nullptr ? pathVariable : "/usr/bin:/bin");
    if (opener.empty()) return Open_Result::No_Opener;

    // Everything the children use is made before the fork: between fork and exec only
    // async-signal-safe calls (the app has threads of SDL's).
    std::string openerArg = opener;
    std::string documentArg = document;
    char* const argv[] = {openerArg.data(), documentArg.data(), nullptr};
    // The exec's failure comes back through a pipe that a successful exec closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return Open_Result::Failed;

    const pid_t child = ::fork();
    if (child == 0) {
        // The child forks the opener and ends at once, so that the opener belongs to init.
        const pid_t opener_pid = ::fork();
        if (opener_pid != 0) ::_exit(opener_pid < 0 ? 1 : 0);
        ::setsid();
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            if (null != STDIN_FILENO) ::close(null);
        }
        ::execv(argv[0], argv);
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return Open_Result::Failed;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Nothing to read: the exec closed the pipe. A failed fork of the opener ends the
    // child with 1, and nobody writes either.
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    const bool childOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return childOk && n == 0 ? Open_Result::Opened : Open_Result::Failed;
}

}  // namespace m47
