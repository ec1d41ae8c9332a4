// Opens a document in the user's viewer with xdg-open: fork and exec with an argument
// vector (no shell reads the path), in a process of its own that the app never waits for.
#pragma once

#include <string>

namespace m47 {

enum class Open_Result {
    Opened,       // xdg-open runs with the path
    No_Opener,    // no xdg-open in PATH
    Failed,       // it could not be started
};

// The full path of an executable file named name in a directory of path (a PATH-like list
// of directories; an empty entry, the current directory, is skipped), or empty.
std::string Find_Program(const std::string& name, const std::string& path);

// Starts `xdg-open PATH` (xdg-open found in $PATH) without waiting for it to end: the
// process is a grandchild that init reaps, its standard input /dev/null. Returns once it
// has been started (its exec succeeded) or has failed to.
Open_Result Open_Document(const std::string& document);

}  // namespace m47
