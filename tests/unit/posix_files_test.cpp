// The POSIX File_System in a temporary directory: what it reads, how it replaces a file,
// and what it does when a step fails, when the process is killed between two steps, when
// the directory is not writable for the user, and when the disk is full or read-only.
// Faults go in through the table of system calls; the user and the disk are changed in a
// child process (another user id, a small tmpfs in a mount namespace of its own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fake_host.h"
#include "posix_files.h"
#include "setup/unit_setup.h"
#include "shell/files.h"
#include "shell/lifecycle.h"

namespace m47 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes b(n);
    for (std::uint8_t& x : b) x = static_cast<std::uint8_t>(random());
    return b;
}

void Write_File(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<Bytes> Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in the directory other than the given ones: temporary files left behind.
std::vector<std::string> Others(const std::string& dir, std::initializer_list<const char*> known) {
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return name == k; }) == known.end()) {
            others.push_back(name);
        }
    }
    return others;
}

class Temp_Dir {
public:
    Temp_Dir() {
        std::string pattern = (fs::temp_directory_path() / "m47-files-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    ~Temp_Dir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

// Runs fn in a child process; returns its exit status, or 128 + the signal that ended it.
int Run_In_Child(const std::function<int()>& fn) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 99;
        status = fn();
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// A failed expectation inside a child: printed, counted into the exit status.
int g_childFailures = 0;
void Child_Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "child check failed: %s\n", what.c_str());
        ++g_childFailures;
    }
}

// --- The fault plan the test table of system calls follows ------------------------------

enum class Fault { None, Fail, Short_Then_Fail, No_Progress, Interrupt_Once, Kill_Before, Kill_After, Kill_Mid_Write };

struct Fault_Plan {
    std::string step;  // mkstemp, write, fsync, close, rename, fsync-dir, fchmod
    Fault fault = Fault::None;
    int error = EIO;
    int writes = 0, fsyncs = 0, closes = 0;
};
Fault_Plan g_plan;

bool Is(const char* step) { return g_plan.step == step; }

// Before the real call: kills, or says that the call fails (errno set).
bool Fails_Before(const char* step) {
    if (!Is(step)) return false;
    if (g_plan.fault == Fault::Kill_Before) ::raise(SIGKILL);
    if (g_plan.fault == Fault::Fail) {
        errno = g_plan.error;
        return true;
    }
    return false;
}
void After(const char* step) {
    if (Is(step) && g_plan.fault == Fault::Kill_After) ::raise(SIGKILL);
}

int T_Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int T_Stat(const char* path, struct stat* s) { return ::stat(path, s); }
int T_Mkstemp(char* p) {
    if (Fails_Before("mkstemp")) return -1;
    const int fd = ::mkstemp(p);
    After("mkstemp");
    return fd;
}
int T_Fchmod(int fd, mode_t mode) {
    if (Fails_Before("fchmod")) return -1;
    return ::fchmod(fd, mode);
}
ssize_t T_Write(int fd, const void* b, size_t n) {
    const int call = g_plan.writes++;
    if (Is("write")) {
        switch (g_plan.fault) {
            case Fault::Short_Then_Fail:
                if (call == 0) return ::write(fd, b, n / 2);
                errno = ENOSPC;
                return -1;
            case Fault::No_Progress: return 0;
            case Fault::Interrupt_Once:
                if (call == 0) {
                    errno = EINTR;
                    return -1;
                }
                break;
            case Fault::Kill_Mid_Write:
                (void)!::write(fd, b, n / 2);
                ::raise(SIGKILL);
                break;
            default:
                if (Fails_Before("write")) return -1;
        }
    }
    const ssize_t done = ::write(fd, b, n);
    After("write");
    return done;
}
int T_Fsync(int fd) {
    const char* step = (g_plan.fsyncs++ == 0) ? "fsync" : "fsync-dir";
    if (Fails_Before(step)) return -1;
    const int r = ::fsync(fd);
    After(step);
    return r;
}
int T_Close(int fd) {
    const char* step = (g_plan.closes++ == 0) ? "close" : "close-dir";
    if (Fails_Before(step)) {
        ::close(fd);  // the descriptor is gone after a failing close, as on Linux
        return -1;
    }
    const int r = ::close(fd);
    After(step);
    return r;
}
int T_Rename(const char* a, const char* b) {
    if (Fails_Before("rename")) return -1;
    const int r = ::rename(a, b);
    After("rename");
    return r;
}

constexpr Posix_File_Operations FAULTY = {T_Open, ::read, T_Write, ::fstat, T_Stat, T_Mkstemp,
                                          T_Fchmod, T_Fsync, T_Close, T_Rename, ::unlink};

void Plan(const char* step, Fault fault, int error = EIO) {
    g_plan = Fault_Plan{};
    g_plan.step = step;
    g_plan.fault = fault;
    g_plan.error = error;
}

// --- Reading ---------------------------------------------------------------------------

TEST(PosixFiles, ReadGivesTheBytesOfARegularFileOnly) {
    Temp_Dir dir;
    Posix_File_System files;
    Bytes out(568);
    EXPECT_EQ(files.Read(dir.File("none"), out), -1);
    for (std::size_t size : {0u, 100u, 568u, 1000u}) {
        const Bytes content = Pattern(size, 5);
        Write_File(dir.File("f"), content);
        std::fill(out.begin(), out.end(), 0xCC);
        const long n = files.Read(dir.File("f"), out);
        ASSERT_EQ(n, static_cast<long>(std::min<std::size_t>(size, 568))) << size;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + n, content.begin())) << size;
    }
    fs::create_symlink(dir.File("f"), dir.File("link"));
    EXPECT_EQ(files.Read(dir.File("link"), out), 568);
    fs::create_directory(dir.File("a directory"));
    EXPECT_EQ(files.Read(dir.File("a directory"), out), -1);
}

TEST(PosixFiles, AFifoInPlaceOfTheFileDoesNotHoldTheStart) {
    Temp_Dir dir;
    ASSERT_EQ(::mkfifo(dir.File(SETUP_FILE_NAME).c_str(), 0644), 0);
    // Without a writer, opening a FIFO for reading waits for ever; the child has 5 s.
    const int status = Run_In_Child([&] {
        ::alarm(5);
        Posix_File_System files;
        Bytes out(568);
        return files.Read(dir.File(SETUP_FILE_NAME), out) == -1 ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "status " << status << (status == 128 + SIGALRM ? " (the read blocked)" : "");
}

// --- Replacing -------------------------------------------------------------------------

TEST(PosixFiles, ReplacePutsTheWholeContentInPlaceAndKeepsThePermissions) {
    Temp_Dir dir;
    Posix_File_System files;
    const std::string path = dir.File(SETUP_FILE_NAME);
    const Bytes first = Pattern(568, 1), second = Pattern(568, 2);
    ASSERT_TRUE(files.Replace(path, first));
    EXPECT_EQ(Read_File(path), first);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0644));
    fs::permissions(path, fs::perms(0600));
    ASSERT_TRUE(files.Replace(path, second));
    EXPECT_EQ(Read_File(path), second);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
    ASSERT_TRUE(files.Replace(path, {}));
    EXPECT_EQ(Read_File(path), Bytes{});
    EXPECT_TRUE(Others(dir.path, {SETUP_FILE_NAME}).empty());
}

// Save_Unit_Setup through a table of system calls with one fault: the result and what the
// directory holds after it.
TEST(PosixFiles, EachFailingStepOfASaveLeavesTheOldFileWhole) {
    struct Case {
        const char* step;
        Fault fault;
        int error;
        bool saved;     // what Save_Unit_Setup returns
        bool newFile;   // M47SETUP.SET holds the new record (else the old one)
    };
    const Case cases[] = {
        {"mkstemp", Fault::Fail, ENOSPC, false, false},
        {"fchmod", Fault::Fail, EPERM, true, true},
        {"write", Fault::Fail, ENOSPC, false, false},
        {"write", Fault::Short_Then_Fail, ENOSPC, false, false},
        {"write", Fault::No_Progress, 0, false, false},
        {"write", Fault::Interrupt_Once, EINTR, true, true},
        {"fsync", Fault::Fail, EIO, false, false},
        {"close", Fault::Fail, EIO, false, false},
        {"rename", Fault::Fail, EXDEV, false, false},
        {"fsync-dir", Fault::Fail, EIO, true, true},
    };
    test::Fake_Host host;
    for (const Case& c : cases) {
        const std::string what = std::string(c.step) + " fault " + std::to_string(static_cast<int>(c.fault));
        for (const bool oldExists : {true, false}) {
            Temp_Dir dir;
            const Bytes old = Pattern(568, 11);
            if (oldExists) Write_File(dir.File(SETUP_FILE_NAME), old);
            test::Start_Fresh_Instrument(host);
            Set_Module_Directory(host.in.shell, dir.File("m47qv"));
            const auto live = Record_Bytes(host.in.setup.UnitSetup);
            const Bytes fresh(live.begin(), live.end());
            // A write that never progresses must fail, not spin: bounded by the child's alarm.
            Plan(c.step, c.fault, c.error);
            const int status = Run_In_Child([&] {
                ::alarm(5);
                Posix_File_System files(FAULTY);
                return Save_Unit_Setup(host.in, files) == c.saved ? 0 : 1;
            });
            EXPECT_EQ(status, 0) << what << (status == 128 + SIGALRM ? ": the save did not return" : "");
            const std::optional<Bytes> now = Read_File(dir.File(SETUP_FILE_NAME));
            if (c.newFile) {
                EXPECT_EQ(now, fresh) << what;
            } else if (oldExists) {
                EXPECT_EQ(now, old) << what;
            } else {
                EXPECT_FALSE(now.has_value()) << what;
            }
            EXPECT_EQ(Others(dir.path, {SETUP_FILE_NAME}), std::vector<std::string>{}) << what << ": a temporary file stayed";
        }
    }
}

TEST(PosixFiles, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    struct Case {
        const char* step;
        Fault fault;
        bool newFile;
        bool temporaryLeft;  // the killed process could not remove its temporary file
    };
    const Case cases[] = {
        {"mkstemp", Fault::Kill_Before, false, false},   {"mkstemp", Fault::Kill_After, false, true},
        {"write", Fault::Kill_Mid_Write, false, true},   {"write", Fault::Kill_After, false, true},
        {"fsync", Fault::Kill_After, false, true},       {"close", Fault::Kill_After, false, true},
        {"rename", Fault::Kill_Before, false, true},     {"rename", Fault::Kill_After, true, false},
        {"fsync-dir", Fault::Kill_Before, true, false},  {"fsync-dir", Fault::Kill_After, true, false},
    };
    test::Fake_Host host;
    for (const Case& c : cases) {
        const std::string what = std::string("killed at ") + c.step + " " + std::to_string(static_cast<int>(c.fault));
        Temp_Dir dir;
        const Bytes old = Pattern(568, 21);
        Write_File(dir.File(SETUP_FILE_NAME), old);
        test::Start_Fresh_Instrument(host);
        Set_Module_Directory(host.in.shell, dir.File("m47qv"));
        const auto live = Record_Bytes(host.in.setup.UnitSetup);
        const Bytes fresh(live.begin(), live.end());
        Plan(c.step, c.fault);
        const int status = Run_In_Child([&] {
            Posix_File_System files(FAULTY);
            (void)Save_Unit_Setup(host.in, files);  // the child is killed inside the save: no result
            return 0;
        });
        ASSERT_EQ(status, 128 + SIGKILL) << what << ": the step was not reached";
        EXPECT_EQ(Read_File(dir.File(SETUP_FILE_NAME)), c.newFile ? fresh : old) << what;
        EXPECT_EQ(Others(dir.path, {SETUP_FILE_NAME}).size(), c.temporaryLeft ? 1u : 0u) << what;
    }
}

// --- The write probe -------------------------------------------------------------------

TEST(PosixFiles, TheProbeNeverOpensWhatAlreadyHasItsName) {
    Temp_Dir dir;
    Posix_File_System files;
    const std::string probe = dir.File(WRITE_PROBE_NAME);
    EXPECT_TRUE(files.Create_And_Delete(probe));
    EXPECT_FALSE(fs::exists(probe));

    // A link of that name to a file: the file keeps its content, the link goes.
    const Bytes precious = Pattern(100, 4);
    Write_File(dir.File("precious"), precious);
    fs::create_symlink(dir.File("precious"), probe);
    EXPECT_TRUE(files.Create_And_Delete(probe));
    EXPECT_EQ(Read_File(dir.File("precious")), precious);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(probe)));

    // A probe left by a crash, and a FIFO: neither holds the exit.
    Write_File(probe, Pattern(10, 1));
    EXPECT_TRUE(files.Create_And_Delete(probe));
    ASSERT_EQ(::mkfifo(probe.c_str(), 0644), 0);
    const int status = Run_In_Child([&] {
        ::alarm(5);
        return Posix_File_System().Create_And_Delete(probe) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(probe)));
}

TEST(PosixFiles, ProgramsProbingOneDirectoryAtOnceAllSucceed) {
    // Scenario runs share their current directory; one probe must not fail another.
    Temp_Dir dir;
    const std::string probe = dir.File(WRITE_PROBE_NAME);
    std::vector<pid_t> children;
    for (int c = 0; c < 6; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Posix_File_System files;
            int failed = 0;
            for (int i = 0; i < 3000; ++i) failed += files.Create_And_Delete(probe) ? 0 : 1;
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a probe failed";
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(probe)));
}

// --- Another user, a full disk ---------------------------------------------------------

// In a child: drops to user and group 65534 when running as root (root ignores permissions);
// as any other user the directory's write permission is taken away instead.
bool Become_Unprivileged(const std::string& dir) {
    if (::geteuid() == 0) {
        return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
               ::setresuid(65534, 65534, 65534) == 0;
    }
    return ::chmod(dir.c_str(), 0555) == 0;
}

TEST(PosixFiles, ADirectoryTheUserCannotWriteKeepsItsFiles) {
    Temp_Dir dir;       // the executable's directory: readable, not writable for the user
    Temp_Dir current;   // the current directory for the probe: writable for everyone
    fs::permissions(current.path, fs::perms::all);
    const Bytes old = Pattern(568, 31);
    Write_File(dir.File(SETUP_FILE_NAME), old);
    const int status = Run_In_Child([&] {
        if (!Become_Unprivileged(dir.path)) return 77;
        test::Fake_Host host;
        test::Start_Fresh_Instrument(host);
        Set_Module_Directory(host.in.shell, dir.File("m47qv"));
        Posix_File_System files;
        Child_Check(Load_Unit_Setup(host.in, files), "the configuration is read");
        const auto live = Record_Bytes(host.in.setup.UnitSetup);
        Child_Check(std::equal(live.begin(), live.end(), old.begin()), "it is the file's");
        host.in.setup.UnitSetup.displayPage ^= 1;
        Child_Check(!Save_Unit_Setup(host.in, files), "the save fails");

        // The exit: the probe in a writable current directory succeeds, so the system file
        // is tried and its failure shown, once (M47SETUP.SET and M47FPOS.POS fail silently);
        // then with an unwritable current directory nothing is tried and nothing shown.
        Child_Check(::chdir(current.path.c_str()) == 0, "chdir");
        Instrument_Close(host, host.in, files, Window_Placement{}, true);
        Child_Check(host.messageBoxes == std::vector<std::string>{"Unable To Save System Setup"}, "one message box");
        Child_Check(::chdir(dir.path.c_str()) == 0, "chdir");
        host.messageBoxes.clear();
        Child_Check(!Write_System_File(host, host.in, files), "no system file");
        Child_Check(host.messageBoxes.empty(), "no message box without the probe");
        return g_childFailures == 0 ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "cannot change to another user";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read_File(dir.File(SETUP_FILE_NAME)), old);
    EXPECT_EQ(Others(dir.path, {SETUP_FILE_NAME}), std::vector<std::string>{});
    EXPECT_EQ(Others(current.path, {}), std::vector<std::string>{});
}

// The probe lies in the current directory: from one in which nothing can be made, the exit
// leaves M47SYS.SET as it was and says nothing, and writes M47SETUP.SET and M47FPOS.POS in
// the files' directory. Two such directories: one the user may not write in (as another
// user, the files' directory writable for everyone), and one removed after the chdir, in
// which no user, root included, can make a file.
TEST(PosixFiles, ACurrentDirectoryThatCannotBeWrittenKeepsTheSystemFile) {
    for (const bool removed : {true, false}) {
        const char* what = removed ? "removed" : "not writable for the user";
        Temp_Dir dir;
        fs::permissions(dir.path, fs::perms::all);
        Temp_Dir parent;
        const std::string current = removed ? parent.File("gone") : parent.path;
        if (removed) fs::create_directory(current);
        const Bytes oldSystem = Pattern(64, 17);
        Write_File(dir.File(SYSTEM_FILE_NAME), oldSystem);
        const int status = Run_In_Child([&] {
            if (!removed && !Become_Unprivileged(current)) return 77;
            test::Fake_Host host;
            test::Start_Fresh_Instrument(host);
            Set_Module_Directory(host.in.shell, dir.File("m47qv"));
            Child_Check(::chdir(current.c_str()) == 0, "chdir");
            if (removed) Child_Check(::rmdir(current.c_str()) == 0, "rmdir the current directory");
            Posix_File_System files;
            Instrument_Close(host, host.in, files, Window_Placement{}, true);
            Child_Check(host.messageBoxes.empty(), "no message box");
            return g_childFailures == 0 ? 0 : 1;
        });
        if (status == 77) GTEST_SKIP() << what << ": cannot change to another user";
        EXPECT_EQ(status, 0) << what;
        EXPECT_EQ(Read_File(dir.File(SYSTEM_FILE_NAME)), oldSystem) << what;
        EXPECT_EQ(Read_File(dir.File(SETUP_FILE_NAME)).value_or(Bytes{}).size(), 568u) << what;
        EXPECT_EQ(Read_File(dir.File(PLACEMENT_FILE_NAME)).value_or(Bytes{}).size(), PLACEMENT_SIZE) << what;
        EXPECT_EQ(Others(dir.path, {SETUP_FILE_NAME, SYSTEM_FILE_NAME, PLACEMENT_FILE_NAME}), std::vector<std::string>{})
            << what;
        if (!removed) { EXPECT_EQ(Others(current, {}), std::vector<std::string>{}) << what; }
    }
}

// In a child with a mount namespace of its own: a 64 KiB tmpfs over dir. Returns false
// when the namespace or the mount is not permitted here.
bool Mount_Small_Tmpfs(const std::string& dir) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

TEST(PosixFiles, AFullOrReadOnlyDiskKeepsTheOldFiles) {
    Temp_Dir dir;
    const int status = Run_In_Child([&] {
        if (!Mount_Small_Tmpfs(dir.path)) return 77;
        test::Fake_Host host;
        test::Start_Fresh_Instrument(host);
        Set_Module_Directory(host.in.shell, dir.File("m47qv"));
        Child_Check(::chdir(dir.path.c_str()) == 0, "chdir");
        Posix_File_System files;
        const Bytes old = Pattern(568, 41);
        Child_Check(files.Replace(dir.File(SETUP_FILE_NAME), old), "the old file is written");

        // Fill the disk.
        const int filler = ::open(dir.File("filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const Bytes block(4096, 0xAB);
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        Child_Check(errno == ENOSPC, "the disk is full");
        ::close(filler);

        Child_Check(!Save_Unit_Setup(host.in, files), "the save fails on a full disk");
        Child_Check(Read_File(dir.File(SETUP_FILE_NAME)) == old, "the old file is whole");
        Child_Check(!Write_System_File(host, host.in, files), "no system file on a full disk");
        Child_Check(host.messageBoxes.size() == 1, "its failure is shown");
        Child_Check(Others(dir.path, {SETUP_FILE_NAME, "filler"}).empty(), "no temporary file stays");

        // Read-only: the same, and the probe fails, so nothing is shown.
        ::unlink(dir.File("filler").c_str());
        Child_Check(::mount(nullptr, dir.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0, "remount");
        host.messageBoxes.clear();
        Child_Check(!Save_Unit_Setup(host.in, files), "the save fails on a read-only disk");
        Child_Check(Read_File(dir.File(SETUP_FILE_NAME)) == old, "the old file is whole");
        Child_Check(!Write_System_File(host, host.in, files) && host.messageBoxes.empty(), "the probe fails silently");
        Child_Check(Load_Unit_Setup(host.in, files), "the configuration is still read");
        return g_childFailures == 0 ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "no mount namespace or tmpfs here (unshare -m not permitted)";
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace m47
