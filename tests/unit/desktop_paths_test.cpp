// Where the desktop app keeps the instrument's files and finds the user guide: beside the
// executable only in a build tree (the marker CMake writes there), in the user's data
// directory when installed and never under /usr, in --dir's directory when given; and the
// guide's opening through xdg-open, found in PATH and started with an argument vector.
#include <gtest/gtest.h>

#ifdef M47_HAVE_DESKTOP_VIEW

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "open_document.h"
#include "paths.h"

namespace m47 {
namespace {

namespace fs = std::filesystem;

// A directory of its own for each test, removed with all its contents when the test ends, also
// after a failed assertion.
class Temp_Dir {
public:
    Temp_Dir() {
        std::string pattern = (fs::temp_directory_path() / "m47-paths-XXXXXX").string();
        // mkdtemp writes the chosen name into the pattern, which is why it gets a writable string.
        // The path is made canonical so that it equals the resolved paths the tests compare it
        // with, even where the temporary directory is reached through a link.
        path = fs::canonical(::mkdtemp(pattern.data())).string();
    }
    ~Temp_Dir() {
        std::error_code ignored;
        // The overload with an error code does not throw for a file system error, which would end
        // the program if it left a destructor.
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// Makes the parent directories as needed. Without a third argument the file is not executable,
// which the search for programs relies on.
void Write(const std::string& path, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement. A script still open for writing
    // could not be started on Linux.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

// A file that cannot be opened reads as an empty string, so a comparison fails and no exception is
// thrown.
std::string Read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Sets an environment variable for the test's length, and puts the old value back.
class Scoped_Env {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // gave. A null value removes the variable, while an empty string sets it to empty.
    Scoped_Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~Scoped_Env() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set, which the destructor must tell apart from one set to an
    // empty string.
    std::optional<std::string> old_;
};

TEST(DesktopPaths, UsrAndBelowIsTheSystemPrefix) {
    for (const char* d : {"/usr", "/usr/bin", "/usr/local/bin", "/usr/games"}) EXPECT_TRUE(Under_System_Prefix(d)) << d;
    // The prefix counts in whole path components from the root: /usrx merely begins with the same
    // letters, and usr/bin is relative.
    for (const char* d : {"/usrx", "/home/u/usr/bin", "/opt/m47qv/bin", "/", "usr/bin"}) {
        EXPECT_FALSE(Under_System_Prefix(d)) << d;
    }
    // Under /usr a marker never counts: not even one that lies there.
    EXPECT_FALSE(Build_Tree_Source("/usr/bin").has_value());
}

TEST(DesktopPaths, ABuildTreeRunKeepsTheFilesBesideTheExecutable) {
    Temp_Dir t;
    Write(t.path + "/build/shell/desktop/" + BUILD_TREE_MARKER, "source=/src/m47qv\n");
    const Scoped_Env data("XDG_DATA_HOME", (t.path + "/data").c_str());
    const std::string exe = t.path + "/build/shell/desktop/m47qv";
    const Files_Place place = Instrument_Files_Place(exe, std::nullopt);
    EXPECT_EQ(place.directory, t.path + "/build/shell/desktop");
    EXPECT_EQ(place.problem, "");
    EXPECT_FALSE(fs::exists(t.path + "/data")) << "nothing is made in the data directory";
    EXPECT_EQ(User_Guide_Path(exe), "/src/m47qv/docs/guide.html");
}

TEST(DesktopPaths, AnInstalledExecutableKeepsTheFilesInTheDataDirectory) {
    Temp_Dir t;
    const Scoped_Env data("XDG_DATA_HOME", (t.path + "/data").c_str());
    const std::string exe = t.path + "/prefix/bin/m47qv";
    fs::create_directories(t.path + "/prefix/bin");
    const Files_Place place = Instrument_Files_Place(exe, std::nullopt);
    EXPECT_EQ(place.directory, t.path + "/data/m47qv");
    EXPECT_EQ(place.problem, "");
    ASSERT_TRUE(fs::is_directory(t.path + "/data/m47qv"));
    // Made for the user alone (mode 0700), as XDG's base directory rules ask.
    struct stat status;
    ASSERT_EQ(::stat((t.path + "/data/m47qv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(User_Guide_Path(exe), t.path + "/prefix/share/doc/m47qv/guide.html");
}

TEST(DesktopPaths, AnExecutableInUsrNeverKeepsItsFilesBesideItself) {
    Temp_Dir t;
    const Scoped_Env data("XDG_DATA_HOME", (t.path + "/data").c_str());
    const Files_Place place = Instrument_Files_Place("/usr/bin/m47qv", std::nullopt);
    EXPECT_EQ(place.directory, t.path + "/data/m47qv");
    EXPECT_EQ(User_Guide_Path("/usr/bin/m47qv"), "/usr/share/doc/m47qv/guide.html");
}

TEST(DesktopPaths, ARelativeDataHomeIsIgnoredForHome) {
    Temp_Dir t;
    // The XDG rules ask for absolute paths, so a relative one counts as not set and the default
    // under HOME is used.
    const Scoped_Env data("XDG_DATA_HOME", "relative/data");
    const Scoped_Env home("HOME", t.path.c_str());
    EXPECT_EQ(User_Data_Home(), t.path + "/.local/share");
    const Files_Place place = Instrument_Files_Place(t.path + "/bin/m47qv", std::nullopt);
    EXPECT_EQ(place.directory, t.path + "/.local/share/m47qv");
    // A second guard on the same variable. Guards are destroyed in reverse order, so this one puts
    // the relative value back before the first restores what stood there at the start.
    const Scoped_Env empty("XDG_DATA_HOME", "");
    EXPECT_EQ(User_Data_Home(), t.path + "/.local/share");
}

TEST(DesktopPaths, TheDirOptionChoosesTheDirectory) {
    Temp_Dir t;
    Write(t.path + "/build/" + BUILD_TREE_MARKER, "source=/src\n");
    fs::create_directories(t.path + "/chosen");
    const Scoped_Env data("XDG_DATA_HOME", (t.path + "/data").c_str());
    // Over a build tree, and written with a link and dots, it is the directory itself.
    fs::create_symlink(t.path + "/chosen", t.path + "/link");
    Files_Place place = Instrument_Files_Place(t.path + "/build/m47qv", t.path + "/link/../chosen");
    EXPECT_EQ(place.directory, t.path + "/chosen");
    place = Instrument_Files_Place("/usr/bin/m47qv", t.path + "/link");
    EXPECT_EQ(place.directory, t.path + "/chosen");
    EXPECT_FALSE(fs::exists(t.path + "/data"));
    // One that is no directory is refused, with the reason.
    Write(t.path + "/file", "x");
    for (const std::string& bad : {t.path + "/missing", t.path + "/file"}) {
        place = Instrument_Files_Place(t.path + "/build/m47qv", bad);
        EXPECT_EQ(place.directory, "") << bad;
        EXPECT_NE(place.problem.find("is not a directory"), std::string::npos) << place.problem;
        EXPECT_TRUE(place.usageError) << bad;
    }
}

// A path of exactly `length` bytes below base, made of names of at most 200 bytes.
std::string Deep_Path(const std::string& base, std::size_t length) {
    std::string path = base;
    while (path.size() < length) path += "/" + std::string(std::min<std::size_t>(length - path.size() - 1, 200), 'd');
    return path;
}

// The instrument's module path holds DIR/m47qv in 256 bytes: a place whose path does not
// fit is refused (no directory, not the command line's mistake), before anything is made,
// and never exchanged for one of its ancestors. What counts is the directory the files
// would go to, its links resolved.
TEST(DesktopPaths, APlaceWhosePathDoesNotFitTheModulePathIsRefused) {
    Temp_Dir t;
    constexpr std::size_t LONGEST = 250;  // 256 less "/m47qv"
    const std::string fits = Deep_Path(t.path + "/a", LONGEST);
    const std::string tooLong = Deep_Path(t.path + "/b", LONGEST + 1);
    fs::create_directories(fits);
    fs::create_directories(tooLong);
    const auto Refused = [](const Files_Place& place, const std::string& what) {
        EXPECT_EQ(place.directory, "") << what;
        EXPECT_FALSE(place.usageError) << what;
        EXPECT_NE(place.problem.find("is too long"), std::string::npos) << what << ": " << place.problem;
    };

    // --dir: as written, through a short link, and a long spelling of a short directory.
    EXPECT_EQ(Instrument_Files_Place("/usr/bin/m47qv", fits).directory, fits);
    Refused(Instrument_Files_Place("/usr/bin/m47qv", tooLong), "--dir one byte too long");
    fs::create_symlink(tooLong, t.path + "/link");
    Refused(Instrument_Files_Place("/usr/bin/m47qv", t.path + "/link"), "--dir through a link");
    std::string roundabout = t.path;
    while (roundabout.size() <= 300) roundabout += "/a/..";
    EXPECT_EQ(Instrument_Files_Place("/usr/bin/m47qv", roundabout).directory, t.path);

    // The data directory's m47qv: 244 bytes of XDG_DATA_HOME fit. One byte more, nothing is
    // made; through a link to a long directory, it is refused once made.
    {
        const std::string data = Deep_Path(t.path + "/c", LONGEST - 6);
        const Scoped_Env env("XDG_DATA_HOME", data.c_str());
        EXPECT_EQ(Instrument_Files_Place("/usr/bin/m47qv", std::nullopt).directory, data + "/m47qv");
    }
    {
        const std::string data = Deep_Path(t.path + "/e", LONGEST - 5);
        const Scoped_Env env("XDG_DATA_HOME", data.c_str());
        Refused(Instrument_Files_Place("/usr/bin/m47qv", std::nullopt), "XDG_DATA_HOME one byte too long");
        EXPECT_FALSE(fs::exists(t.path + "/e")) << "the refused data directory was made";
    }
    {
        const std::string target = Deep_Path(t.path + "/f", LONGEST - 5);
        fs::create_directories(target);
        fs::create_symlink(target, t.path + "/data-link");
        const Scoped_Env env("XDG_DATA_HOME", (t.path + "/data-link").c_str());
        Refused(Instrument_Files_Place("/usr/bin/m47qv", std::nullopt), "XDG_DATA_HOME through a link");
    }

    // Beside the executable in a build tree.
    for (const std::string& dir : {fits, tooLong}) Write(dir + "/" + BUILD_TREE_MARKER, "source=/src\n");
    EXPECT_EQ(Instrument_Files_Place(fits + "/m47qv", std::nullopt).directory, fits);
    Refused(Instrument_Files_Place(tooLong + "/m47qv", std::nullopt), "a build tree one byte too long");
}

TEST(DesktopPaths, ADataDirectoryThatCannotBeMadeIsSaid) {
    Temp_Dir t;
    // A regular file in the way makes the creation fail for every user, whereas missing
    // permissions would not stop root.
    Write(t.path + "/data", "a file where the directory would go");
    const Scoped_Env data("XDG_DATA_HOME", (t.path + "/data").c_str());
    const Files_Place place = Instrument_Files_Place(t.path + "/bin/m47qv", std::nullopt);
    // The directory is still named here along with the problem, unlike a refused --dir, which
    // leaves it empty.
    EXPECT_EQ(place.directory, t.path + "/data/m47qv");
    EXPECT_NE(place.problem.find("cannot make"), std::string::npos) << place.problem;
}

TEST(DesktopPaths, FindProgramTakesTheFirstExecutableFileOfPath) {
    Temp_Dir t;
    const auto exec = fs::perms::owner_all;
    Write(t.path + "/a/xdg-open", "not executable");
    // Directories usually carry execute permission too, so a check of that bit alone would take
    // this for a program.
    fs::create_directories(t.path + "/b/xdg-open");  // a directory of that name
    Write(t.path + "/c/xdg-open", "#!/bin/sh\n", exec);
    Write(t.path + "/d/xdg-open", "#!/bin/sh\n", exec);
    // In order: a relative entry, a file that is not executable, an empty entry, a directory, then
    // two good candidates. The answer must be c, the first that qualifies, and not d.
    const std::string path = "relative:" + t.path + "/a::" + t.path + "/b:" + t.path + "/c:" + t.path + "/d";
    EXPECT_EQ(Find_Program("xdg-open", path), t.path + "/c/xdg-open");
    EXPECT_EQ(Find_Program("xdg-open", t.path + "/b:" + t.path + "/d"), t.path + "/d/xdg-open");
    EXPECT_EQ(Find_Program("xdg-open", t.path + "/b"), "");
    EXPECT_EQ(Find_Program("xdg-open", ""), "");
}

TEST(DesktopPaths, TheGuideOpensWithXdgOpenAndItsPathAsOneArgument) {
    Temp_Dir t;
    // A stand-in for xdg-open that writes down its arguments, one a line.
    Write(t.path + "/bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n",
          fs::perms::owner_all);
    // The system directories stay in PATH because the script needs mv.
    const Scoped_Env path("PATH", (t.path + "/bin:/usr/bin:/bin").c_str());
    // A shell would split this name at the space and the semicolon and run the touch, leaving a
    // file that the last check looks for.
    const std::string guide = t.path + "/a guide; $(touch " + t.path + "/injected).md";
    EXPECT_EQ(Open_Document(guide), Open_Result::Opened);
    const std::string args = t.path + "/bin/xdg-open.args";
    // The opener runs as a process of its own, so its output may come later than the return: wait
    // up to 200 * 25 ms = 5 s.
    for (int i = 0; i < 200 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // One line means one argument; a path split at its spaces would give several.
    EXPECT_EQ(Read(args), guide + "\n");
    EXPECT_FALSE(fs::exists(t.path + "/injected")) << "a shell read the path";
}

TEST(DesktopPaths, WithoutXdgOpenOrWithOneThatCannotRunTheGuideIsNotOpened) {
    Temp_Dir t;
    {
        // The directory does not exist, so the search finds no program. The inner block restores
        // PATH before the second case sets its own.
        const Scoped_Env path("PATH", (t.path + "/nothing").c_str());
        EXPECT_EQ(Open_Document("/usr/share/doc/m47qv/guide.md"), Open_Result::No_Opener);
    }
    // The file is executable, so the search accepts it, but its interpreter does not exist and
    // starting it fails. This is why the result is Failed and not No_Opener.
    Write(t.path + "/bin/xdg-open", "#!/nonexistent/interpreter\n", fs::perms::owner_all);
    const Scoped_Env path("PATH", (t.path + "/bin").c_str());
    EXPECT_EQ(Open_Document("/usr/share/doc/m47qv/guide.md"), Open_Result::Failed);
}

}  // namespace
}  // namespace m47

#endif
