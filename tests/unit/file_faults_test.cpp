// What the core does with every file it may find and every fault the disk may give: the
// configuration of any length, a read that stops part-way, a record with every coded field
// out of range or random bytes, and the exit sequence when a file cannot be written. The
// record cases run the engine over every screen that exists and the cycle; under the ASan
// preset a read outside a table fails them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fake_host.h"
#include "memory_files.h"
#include "menus/engine.h"
#include "panel/keys.h"
#include "panel/display.h"
#include "setup/unit_setup.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/cycle.h"

namespace m47 {
namespace {

using test::Fake_Host;
using test::Memory_File_System;

std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> Default_Record_Bytes(Fake_Host& host) {
    host.in = Instrument{};
    Set_Unit_Defaults(host.in);
    const auto bytes = Record_Bytes(host.in.setup.UnitSetup);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Live_Record_Bytes(Fake_Host& host) {
    const auto bytes = Record_Bytes(host.in.setup.UnitSetup);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

class FileFaultsTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void Start() {
        test::Start_Fresh_Instrument(host);
        Show_Display_Text(host, host.in, START_LINE_2, 0, 0, true);  // as the first paint leaves it
        Set_Module_Directory(host.in.shell, host.Executable_Path());
        setupPath = Module_File_Path(host.in.shell, SETUP_FILE_NAME);
        systemPath = Module_File_Path(host.in.shell, SYSTEM_FILE_NAME);
        placementPath = Module_File_Path(host.in.shell, PLACEMENT_FILE_NAME);
        // The factory digits under a single iteration: every OK on the password screen
        // costs microseconds instead of a full hash.
        constexpr std::array<std::uint8_t, SERVICE_PASSWORD_SALT_SIZE> salt{};
        host.in.menus.ServicePassword = Hash_Service_Password("73906", salt, 1);
    }
    Fake_Host host;
    Memory_File_System files;
    std::string setupPath, systemPath, placementPath;
};

TEST_F(FileFaultsTest, LoadTakesTheBytesReadOverTheDefaults) {
    const std::vector<std::uint8_t> defaults = Default_Record_Bytes(host);
    struct Case {
        const char* what;
        long size;       // bytes in the file; -1 = no file
        bool unreadable;
        long readLimit;  // a read error after this many bytes; -1 = none
        long overReport; // a File_System that reports more than it read
        bool loaded;     // what Load_Unit_Setup returns
        std::size_t fromFile;  // leading bytes of the record that come from the file
    };
    const Case cases[] = {
        {"no file", -1, false, -1, 0, false, 0},
        {"a file that cannot be opened", 100, true, -1, 0, false, 0},
        {"0 bytes", 0, false, -1, 0, true, 0},
        {"100 bytes", 100, false, -1, 0, true, 100},
        {"567 bytes", 567, false, -1, 0, true, 567},
        {"568 bytes", 568, false, -1, 0, true, 568},
        {"1000 bytes", 1000, false, -1, 0, true, 568},
        {"a read that fails after 300 bytes", 568, false, 300, 0, true, 300},
        {"a count beyond the buffer", 568, false, -1, 4096, true, 568},
    };
    for (const Case& c : cases) {
        Start();
        files = Memory_File_System{};
        const std::vector<std::uint8_t> content = Pattern(c.size < 0 ? 0 : static_cast<std::size_t>(c.size), 7);
        if (c.size >= 0) files.files[setupPath] = content;
        if (c.unreadable) files.unreadable.insert(setupPath);
        files.readLimit = c.readLimit;
        files.overReport = c.overReport;
        EXPECT_EQ(Load_Unit_Setup(host.in, files), c.loaded) << c.what;
        std::vector<std::uint8_t> expected = defaults;
        std::copy_n(content.begin(), c.fromFile, expected.begin());
        EXPECT_EQ(Live_Record_Bytes(host), expected) << c.what;
    }
}

// The same for the exit sequence's saves without the close (Instrument_Save, a web page
// hidden): the same files, and the blink goes on reaching the window.
TEST_F(FileFaultsTest, TheExitGoesOnPastEveryFileThatCannotBeWritten) {
    struct Case {
        const char* what;
        bool setupFails, systemFails, probeFails, placementFails;
        bool setupWritten, systemWritten, placementWritten;
        int messageBoxes;
    };
    const Case cases[] = {
        {"all writable", false, false, false, false, true, true, true, 0},
        {"M47SETUP.SET cannot be written", true, false, false, false, false, true, true, 0},
        {"M47SYS.SET cannot be written", false, true, false, false, true, false, true, 1},
        {"the current directory is not writable", false, false, true, false, true, false, true, 0},
        {"M47FPOS.POS cannot be written", false, false, false, true, true, true, false, 0},
        {"the files' directory is not writable, the current one is", true, true, false, true, false, false, false, 1},
        {"nothing is writable", true, true, true, true, false, false, false, 0},
    };
    const std::vector<std::uint8_t> oldSetup = Pattern(568, 3);
    const std::vector<std::uint8_t> oldSystem = Pattern(64, 5);
    for (const bool close : {true, false}) for (const Case& c : cases) {
        Start();
        host.messageBoxes.clear();
        files = Memory_File_System{};
        files.files[setupPath] = oldSetup;
        files.files[systemPath] = oldSystem;
        if (c.setupFails) files.unwritable.insert(setupPath);
        if (c.systemFails) files.unwritable.insert(systemPath);
        if (c.placementFails) files.unwritable.insert(placementPath);
        files.probeFails = c.probeFails;
        host.in.setup.UnitSetup.displayPage = 2;
        host.in.display.BlinkTarget = true;
        if (close) {
            Instrument_Close(host, host.in, files, Window_Placement{}, true);
        } else {
            Instrument_Save(host, host.in, files, Window_Placement{});
        }
        EXPECT_EQ(host.in.display.BlinkTarget, !close) << c.what;

        EXPECT_EQ(files.files[setupPath] != oldSetup, c.setupWritten) << c.what;
        if (c.setupWritten) { EXPECT_EQ(files.files[setupPath], Live_Record_Bytes(host)) << c.what; }
        // Not written, M47SYS.SET is left as it was.
        EXPECT_EQ(files.files[systemPath], c.systemWritten ? Encode_System_File(host.in) : oldSystem) << c.what;
        EXPECT_EQ(files.files.count(placementPath) == 1, c.placementWritten) << c.what;
        if (c.placementWritten) { EXPECT_EQ(files.files[placementPath].size(), PLACEMENT_SIZE) << c.what; }
        ASSERT_EQ(static_cast<int>(host.messageBoxes.size()), c.messageBoxes) << c.what;
        if (c.messageBoxes > 0) { EXPECT_EQ(host.messageBoxes[0], "Unable To Save System Setup"); }
        // The probe is a relative name, the current directory's, not the files' directory.
        EXPECT_EQ(files.probed, std::vector<std::string>{WRITE_PROBE_NAME}) << c.what;
    }
}

// M47FPOS.POS is the placement record as the exit writes it: eleven little-endian 32-bit
// fields, the length first. Every field of the first case has its own value, so a field
// out of its place, a wrong byte order or a wrong length shows in the bytes.
TEST_F(FileFaultsTest, ThePlacementFileHoldsItsElevenFieldsInOrder) {
    Window_Placement moved;
    moved.flags = 2;
    moved.showCommand = 1;
    moved.minimisedPosition = Point{-32000, -31999};
    moved.maximisedPosition = Point{-8, -7};
    moved.normalPosition = Rect{100, 200, 1124, 900};
    struct Case { const char* what; Window_Placement placement; std::vector<std::uint8_t> bytes; };
    const Case cases[] = {
        {"moved", moved, {
             0x2C, 0x00, 0x00, 0x00,  // length 44
             0x02, 0x00, 0x00, 0x00,  // flags
             0x01, 0x00, 0x00, 0x00,  // show command
             0x00, 0x83, 0xFF, 0xFF,  // minimised x -32000
             0x01, 0x83, 0xFF, 0xFF,  // minimised y -31999
             0xF8, 0xFF, 0xFF, 0xFF,  // maximised x -8
             0xF9, 0xFF, 0xFF, 0xFF,  // maximised y -7
             0x64, 0x00, 0x00, 0x00,  // normal left 100
             0xC8, 0x00, 0x00, 0x00,  // normal top 200
             0x64, 0x04, 0x00, 0x00,  // normal right 1124
             0x84, 0x03, 0x00, 0x00,  // normal bottom 900
         }},
        {"the defaults", Window_Placement{}, {
             0x2C, 0x00, 0x00, 0x00,  // length 44
             0x00, 0x00, 0x00, 0x00,  // no flags
             0x03, 0x00, 0x00, 0x00,  // maximised
             0xFF, 0xFF, 0xFF, 0xFF,  // no minimised position
             0xFF, 0xFF, 0xFF, 0xFF,
             0xFF, 0xFF, 0xFF, 0xFF,  // no maximised position
             0xFF, 0xFF, 0xFF, 0xFF,
             0x00, 0x00, 0x00, 0x00,  // an empty normal rectangle
             0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00,
         }},
    };
    for (const Case& c : cases) {
        files = Memory_File_System{};
        Instrument_Close(host, host.in, files, c.placement, true);
        EXPECT_EQ(files.files[placementPath], c.bytes) << c.what;
    }
}

// --- Records that no screen would write ------------------------------------------------

void Set_I32(UnitSetupRecord& u, std::size_t offset, std::int32_t v) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&u) + offset, &v, sizeof v);
}
void Set_F64(UnitSetupRecord& u, std::size_t offset, double v) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&u) + offset, &v, sizeof v);
}

struct Coded_Field {
    const char* name;
    std::size_t offset;  // of element 0
    int elements;
    std::vector<std::int32_t> values;  // outside the field's range
};

const std::vector<Coded_Field>& Coded_Fields() {
    constexpr std::int32_t MIN = INT_MIN, MAX = INT_MAX;
    static const std::vector<Coded_Field> fields = {
        {"measUnit", offsetof(UnitSetupRecord, measUnit), 5, {-1, 14, MIN, MAX}},
        {"measPrefix", offsetof(UnitSetupRecord, measPrefix), 5, {-1, 10, MIN, MAX}},
        {"spSignal", offsetof(UnitSetupRecord, spSignal), 5, {-1, 5, MIN, MAX}},
        {"spType", offsetof(UnitSetupRecord, spType), 5, {-1, 4, MIN, MAX}},
        {"spRelay", offsetof(UnitSetupRecord, spRelay), 5, {-1, 5, MIN, MAX}},
        {"relayDelay", offsetof(UnitSetupRecord, relayDelay), 5, {-1, 1000, MIN, MAX}},
        {"relayHysteresis", offsetof(UnitSetupRecord, relayHysteresis), 5, {-1, 100, MIN, MAX}},
        {"relayNormal", offsetof(UnitSetupRecord, relayNormal), 5, {-1, 2, MIN, MAX}},
        {"spOverRange", offsetof(UnitSetupRecord, spOverRange), 5, {-1, 2, MIN, MAX}},
        {"averaging", offsetof(UnitSetupRecord, averaging), 3, {-1, 4, MIN, MAX}},
        {"compensation", offsetof(UnitSetupRecord, compensation), 3, {-1, 6, MIN, MAX}},
        {"setTempOn", offsetof(UnitSetupRecord, setTempOn), 3, {-1, 2, MIN, MAX}},
        {"baudIndex", offsetof(UnitSetupRecord, baudIndex), 1, {-1, 5, MIN, MAX}},
        {"parityIndex", offsetof(UnitSetupRecord, parityIndex), 1, {-1, 2, MIN, MAX}},
        {"lineFrequency", offsetof(UnitSetupRecord, lineFrequency), 1, {-1, 2, MIN, MAX}},
        {"displayPage", offsetof(UnitSetupRecord, displayPage), 1, {-1, 4, MIN, MAX}},
        {"lockout", offsetof(UnitSetupRecord, lockout), 8, {-1, 2, MIN}},
        {"aoutSignal", offsetof(UnitSetupRecord, aoutSignal), 3, {-1, 5, MIN, MAX}},
        {"aoutErrorMax", offsetof(UnitSetupRecord, aoutErrorMax), 3, {-1, 2, MIN}},
        {"serialInterval", offsetof(UnitSetupRecord, serialInterval), 1, {-1, 0, 1000, MIN, MAX}},
        {"serialOutput", offsetof(UnitSetupRecord, serialOutput), 1, {-1, 2, MIN, MAX}},
        {"autoScroll", offsetof(UnitSetupRecord, autoScroll), 1, {-1, 2, MIN, MAX}},
        {"twoPerLine", offsetof(UnitSetupRecord, twoPerLine), 1, {-1, 2, MIN, MAX}},
    };
    return fields;
}

struct Double_Field {
    const char* name;
    std::size_t offset;
    int elements;
};

constexpr Double_Field DOUBLE_FIELDS[] = {
    {"spValue", offsetof(UnitSetupRecord, spValue), 5},
    {"sensorCal", offsetof(UnitSetupRecord, sensorCal), 9},
    {"setTemp", offsetof(UnitSetupRecord, setTemp), 3},
    {"aoutMin", offsetof(UnitSetupRecord, aoutMin), 3},
    {"aoutMax", offsetof(UnitSetupRecord, aoutMax), 3},
};

const double ODD_DOUBLES[] = {
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), 1e308, -1e308, 5e-324, -0.0,
};

// The password bytes as a file may hold them: no digits, no terminator, a terminator early.
const std::array<std::array<std::uint8_t, 6>, 4> ODD_PASSWORDS = {{
    {0xFF, 0xFE, 0x80, 0x7F, 0x01, 0xAA},
    {'1', '2', 0, '4', '5', 0},
    {0, 0, 0, 0, 0, 0},
    {'a', 'b', 'c', 'd', 'e', 'f'},
}};

void Expect_Readable_Display(Fake_Host& host, const std::string& what) {
    const Display_State& d = host.in.display;
    ASSERT_EQ(d.DisplayLine[DISPLAY_COLUMNS], 0) << what;
    ASSERT_EQ(std::strlen(d.DisplayLine.data()), static_cast<std::size_t>(DISPLAY_COLUMNS)) << what;
    ASSERT_GE(d.CursorColumn, 0) << what;
    ASSERT_LE(d.CursorColumn, DISPLAY_COLUMNS) << what;
}

constexpr int ALL_KEYS[] = {KEY_MEASURE, KEY_SETPOINT, KEY_RELAYS, KEY_OUTPUTS, KEY_CALIBRATE, KEY_MENUS,
                            KEY_ARROWS,  KEY_UP,       KEY_RIGHT,  KEY_DOWN,    KEY_LEFT,      KEY_OK,
                            KEY_ENTER,   0,            1,          65535};

// Runs the cycle outside the menus (every page), then enters every screen that exists and
// gives it every key with ticks in between, with the record as it is.
void Exercise_Every_Screen(Fake_Host& host, const std::string& what) {
    Instrument& in = host.in;
    const UnitSetupRecord start = in.setup.UnitSetup;
    for (int t = 0; t < 4; ++t) {
        Run_Measurement_Cycle(host, host.in);
        ASSERT_NO_FATAL_FAILURE(Expect_Readable_Display(host, what + ", outside the menus"));
    }
    for (int screen = 0; screen <= 300; ++screen) {
        if (Find_Screen_Handler(screen) == nullptr) continue;
        for (int repeat = 0; repeat < 2; ++repeat) {
            in.setup.UnitSetup = start;
            Dispatch_Screen(host, host.in, screen, KEY_ENTER);
            const std::string at = what + ", screen " + std::to_string(screen);
            ASSERT_NO_FATAL_FAILURE(Expect_Readable_Display(host, at));
            for (int key : ALL_KEYS) {
                in.setup.UnitSetup = start;  // each key meets the odd record, not the edits
                in.menus.InMenus = 1;
                in.menus.CurrentScreen = screen;
                Handle_Panel_Key(host, host.in, key);
                ASSERT_NO_FATAL_FAILURE(Expect_Readable_Display(host, at + ", key " + std::to_string(key)));
                if (repeat == 1) Run_Measurement_Cycle(host, host.in);
                ASSERT_NO_FATAL_FAILURE(Expect_Readable_Display(host, at + ", tick after key " + std::to_string(key)));
            }
        }
    }
    in.menus.InMenus = 0;
}

class OddRecordTest : public FileFaultsTest {
protected:
    // Loads the record as a file of 568 bytes over the defaults and runs everything on it.
    void Run_With(const UnitSetupRecord& odd, const std::string& what) {
        Start();
        files = Memory_File_System{};
        const auto bytes = Record_Bytes(odd);
        files.files[setupPath] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        ASSERT_TRUE(Load_Unit_Setup(host.in, files));
        Show_Display_Text(host, host.in, START_LINE_2, 0, 0, true);
        // Nothing is corrected on loading: the record is the file, byte for byte.
        ASSERT_EQ(Live_Record_Bytes(host), files.files[setupPath]) << what;
        ASSERT_NO_FATAL_FAILURE(Exercise_Every_Screen(host, what));
    }
    UnitSetupRecord Defaults() {
        host.in = Instrument{};
        Set_Unit_Defaults(host.in);
        return host.in.setup.UnitSetup;
    }
};

TEST_F(OddRecordTest, EachCodedFieldOutOfRange) {
    for (const Coded_Field& f : Coded_Fields()) {
        for (std::int32_t v : f.values) {
            UnitSetupRecord u = Defaults();
            for (int e = 0; e < f.elements; ++e) Set_I32(u, f.offset + 4 * static_cast<std::size_t>(e), v);
            ASSERT_NO_FATAL_FAILURE(Run_With(u, std::string(f.name) + " = " + std::to_string(v)));
        }
    }
}

TEST_F(OddRecordTest, EveryCodedFieldOutOfRangeAtOnce) {
    for (std::size_t which = 0; which < 4; ++which) {
        UnitSetupRecord u = Defaults();
        for (const Coded_Field& f : Coded_Fields()) {
            const std::int32_t v = f.values[std::min(which, f.values.size() - 1)];
            for (int e = 0; e < f.elements; ++e) Set_I32(u, f.offset + 4 * static_cast<std::size_t>(e), v);
        }
        for (const Double_Field& f : DOUBLE_FIELDS) {
            for (int e = 0; e < f.elements; ++e) Set_F64(u, f.offset + 8 * static_cast<std::size_t>(e), ODD_DOUBLES[which]);
        }
        std::memcpy(u.password, ODD_PASSWORDS[which].data(), 6);
        u.aoutCount4mA[0] = u.aoutCount4mA[1] = 65535;
        u.aoutCount20mA[0] = u.aoutCount20mA[1] = 0;
        ASSERT_NO_FATAL_FAILURE(Run_With(u, "every field odd, set " + std::to_string(which)));
    }
}

TEST_F(OddRecordTest, DoublesThatNoScreenWouldStore) {
    for (const Double_Field& f : DOUBLE_FIELDS) {
        for (double v : ODD_DOUBLES) {
            UnitSetupRecord u = Defaults();
            for (int e = 0; e < f.elements; ++e) Set_F64(u, f.offset + 8 * static_cast<std::size_t>(e), v);
            ASSERT_NO_FATAL_FAILURE(Run_With(u, std::string(f.name) + " = " + std::to_string(v)));
        }
    }
}

TEST_F(OddRecordTest, PasswordBytesThatAreNotDigits) {
    for (const auto& password : ODD_PASSWORDS) {
        UnitSetupRecord u = Defaults();
        std::memcpy(u.password, password.data(), 6);
        u.lockout[0] = 1;
        u.lockout[6] = 1;
        ASSERT_NO_FATAL_FAILURE(Run_With(u, "odd password"));

        // The locked Menus key asks for the password; "00000" (what a record of zero bytes
        // would need) does not open it, the service password does.
        for (const bool service : {false, true}) {
            Run_With(u, "odd password");
            Instrument& in = host.in;
            in.menus.InMenus = 0;
            Handle_Panel_Key(host, host.in, KEY_MENUS);
            ASSERT_EQ(in.menus.CurrentScreen, SCREEN_PASSWORD);
            const char* digits = service ? "73906" : "00000";
            for (int i = 0; i < 5; ++i) {
                for (int n = 0; n < digits[i] - '0'; ++n) Handle_Panel_Key(host, host.in, KEY_UP);
                Handle_Panel_Key(host, host.in, KEY_RIGHT);
            }
            Handle_Panel_Key(host, host.in, KEY_OK);
            EXPECT_EQ(in.menus.CurrentScreen == SCREEN_MAIN_MENU && in.menus.InMenus == 1, service) << digits;
            EXPECT_EQ(in.setup.UnitSetup.password[5], 0);
        }
    }
}

TEST_F(OddRecordTest, RandomRecordsOfEveryLength) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        const std::vector<std::uint8_t> bytes = Pattern(568, seed);
        for (std::size_t length : {std::size_t{568}, std::size_t{seed * 23 % 568}}) {
            Start();
            files = Memory_File_System{};
            files.files[setupPath] = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length));
            ASSERT_TRUE(Load_Unit_Setup(host.in, files));
            ASSERT_NO_FATAL_FAILURE(
                Exercise_Every_Screen(host, "seed " + std::to_string(seed) + ", " + std::to_string(length) + " bytes"));
        }
    }
}

// A program path fits the module path up to MODULE_PATH_CAPACITY bytes, and every one that
// fits keeps its directory whole. Past that, Set_Module_Directory cuts it, and a directory
// itself longer than the capacity comes out as one of its ancestors, where the files would
// go: the programs refuse such a path with Module_Path_Refusal's line.
TEST(ModulePath, APathFitsUpToTheCapacityAndKeepsItsDirectoryWhole) {
    const auto Directory_Of_Length = [](std::size_t n) {
        std::string d;
        while (d.size() < n) d += "/" + std::string(std::min<std::size_t>(n - d.size() - 1, 200), 'd');
        return d;
    };
    for (const std::string name : {"/m47qv", "/m47qv-script"}) {
        const std::size_t longest = MODULE_PATH_CAPACITY - name.size();
        for (const std::size_t length : {std::size_t{1}, longest - 1, longest, longest + 1, std::size_t{256},
                                         std::size_t{257}, std::size_t{600}}) {
            const std::string directory = Directory_Of_Length(length);
            ASSERT_EQ(directory.size(), length);
            const std::string program = directory + name;
            EXPECT_EQ(Fits_Module_Path(program), length <= longest) << program.size();
            Shell_State shell;
            Set_Module_Directory(shell, program);
            if (Fits_Module_Path(program)) { EXPECT_EQ(shell.ModuleDirectory, directory) << program.size(); }
            if (length >= 256) {
                // Cut: an ancestor of the directory named, not the directory.
                EXPECT_LT(shell.ModuleDirectory.size(), length);
                EXPECT_EQ(directory.rfind(shell.ModuleDirectory + "/", 0), 0u);
            }
            if (Fits_Module_Path(program)) continue;
            // The refusal names the directory whole, its length and the longest that fits.
            const std::string line = Module_Path_Refusal(program);
            EXPECT_EQ(line.rfind("'" + directory + "' is too long: " + std::to_string(length) + " bytes", 0), 0u) << line;
            EXPECT_NE(line.find("at most " + std::to_string(longest) + " "), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
    // A name without a directory, the path as it is given.
    EXPECT_TRUE(Fits_Module_Path("m47qv"));
    EXPECT_FALSE(Fits_Module_Path(std::string(257, 'x')));
}

}  // namespace
}  // namespace m47
