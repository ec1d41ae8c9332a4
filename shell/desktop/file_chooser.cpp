/*
 * Runs zenity as a child process and reads the chosen path from its standard output through a
 * pipe. The output is read to its end before the child is waited for, and chosen is written only
 * when the result is Chosen.
 */
#include "file_chooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace m47 {

Chooser_Result Choose_M47_File(Chooser_Kind kind, const std::string& directory, std::string& chosen) {
    const bool lesson = kind == Chooser_Kind::Lesson;
    int out[2];
    // Close-on-exec keeps both pipe ends out of zenity; the duplicate made as its standard output
    // does not inherit that flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) return Chooser_Result::Unavailable;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string start = "--filename=" + directory + "/";
    std::vector<std::string> args = {"zenity", "--file-selection",
                                     lesson ? "--title=Play lesson" : "--title=Start exercise", start,
                                     lesson ? "--file-filter=Lessons (*.m47) | *.m47"
                                            : "--file-filter=Exercises (*.m47) | *.m47",
                                     "--file-filter=All files | *"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and outlive
    // the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next; while it stayed open, the read loop would not see the
    // end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return Chooser_Result::Unavailable;
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // Beyond the limit the output is still read but dropped, so that zenity does not block on
        // a full pipe.
        if (n > 0 && answer.size() < 65536) answer.append(buffer, static_cast<std::size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(out[0]);
    int status = 0;
    // Waits again after a signal, so that the child is reaped and status is its own.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // zenity exits 0 with the path, 1 when cancelled; a shell's 127 when it could not run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return Chooser_Result::Unavailable;
    if (WEXITSTATUS(status) != 0) return Chooser_Result::Cancelled;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (answer.empty()) return Chooser_Result::Cancelled;
    chosen = answer;
    return Chooser_Result::Chosen;
}

}  // namespace m47
