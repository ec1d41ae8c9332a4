// Nothing in the core keeps an instrument of its own: two instruments in one process, each
// with its own window and files, run side by side without touching each other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_host.h"
#include "memory_files.h"
#include "panel/keys.h"
#include "shell/files.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"

namespace m47 {
namespace {

using test::Fake_Host;
using test::Memory_File_System;

// Starts an instrument as the program does, from a configuration file that shows the
// given page, one measurement a line or two.
void Start_From_File(Fake_Host& host, Memory_File_System& files, int page, int twoPerLine) {
    Instrument defaults;
    Set_Unit_Defaults(defaults);
    defaults.setup.UnitSetup.displayPage = page;
    defaults.setup.UnitSetup.twoPerLine = twoPerLine;
    const auto bytes = Record_Bytes(defaults.setup.UnitSetup);
    Set_Module_Directory(defaults.shell, host.Executable_Path());
    files.files[Module_File_Path(defaults.shell, SETUP_FILE_NAME)].assign(bytes.begin(), bytes.end());
    Instrument_Create(host, host.in, files);
    Instrument_Paint(host, host.in, 1024, 700);
}

TEST(TwoInstruments, DifferentRecordsGiveIndependentDisplaysMenusAndFiles) {
    Fake_Host first, second;
    Memory_File_System firstFiles, secondFiles;
    Start_From_File(first, firstFiles, 0, 1);
    Start_From_File(second, secondFiles, 1, 0);
    Instrument_Advance(first, first.in, TIMER_SECOND_MS);
    Instrument_Advance(second, second.in, TIMER_SECOND_MS);
    const std::string firstPage(Instrument_Display_Text(first.in));
    const std::string secondPage(Instrument_Display_Text(second.in));
    EXPECT_EQ(firstPage.substr(0, 1), "A") << firstPage;      // A and B, two a line
    EXPECT_EQ(secondPage.substr(0, 4), "  B ") << secondPage;  // B alone, one a line

    // Keys on one reach only its own menus; the other's page goes on with its readings.
    Instrument_Panel_Key(first, first.in, KEY_MENUS);
    EXPECT_EQ(first.in.menus.InMenus, 1);
    EXPECT_EQ(std::string(Instrument_Display_Text(first.in)), "Menus use arrows");
    EXPECT_EQ(second.in.menus.InMenus, 0);
    EXPECT_EQ(std::string(Instrument_Display_Text(second.in)), secondPage);
    Instrument_Advance(second, second.in, 3 * TIMER_SECOND_MS);
    EXPECT_EQ(std::string(Instrument_Display_Text(first.in)), "Menus use arrows");
    EXPECT_EQ(std::string(Instrument_Display_Text(second.in)).substr(0, 4), "  B ");

    // Each saves its own record into its own files.
    Instrument_Panel_Key(second, second.in, KEY_UP);  // the next page, on the second only
    Instrument_Close(first, first.in, firstFiles, Window_Placement{}, true);
    Instrument_Close(second, second.in, secondFiles, Window_Placement{}, true);
    const std::string path = Module_File_Path(first.in.shell, SETUP_FILE_NAME);
    UnitSetupRecord saved{};
    ASSERT_EQ(firstFiles.files[path].size(), sizeof saved);
    std::memcpy(&saved, firstFiles.files[path].data(), sizeof saved);
    EXPECT_EQ(saved.displayPage, 0);
    EXPECT_EQ(saved.twoPerLine, 1);
    ASSERT_EQ(secondFiles.files[path].size(), sizeof saved);
    std::memcpy(&saved, secondFiles.files[path].data(), sizeof saved);
    EXPECT_EQ(saved.displayPage, 2);
    EXPECT_EQ(saved.twoPerLine, 0);
}

}  // namespace
}  // namespace m47
