#include "trainer_exercise.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "lesson/lesson_replay.h"
#include "panel/keys.h"
#include "resource.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/text.h"
#include "trace.h"
#include "win32_host.h"

namespace m47::win32 {

namespace {

// The exercise's instrument's directory: a name in its in-memory files only, never made on
// the disk. Its backslash makes the instrument join its files' paths as the program's are.
constexpr char EXERCISE_DIRECTORY[] = "C:\\m47qv-exercise";

// The commands of the main window's key map (the MAIN_KEYS accelerators) and the computer
// keys they stand for, so that a key presses the same panel key in either window.
struct Key_Command {
    WORD command;
    Computer_Key key;
};
constexpr Key_Command KEY_COMMANDS[] = {
    {IDK_MEASURE, Computer_Key::F1}, {IDK_SETPOINT, Computer_Key::F2},  {IDK_RELAYS, Computer_Key::F3},
    {IDK_OUTPUTS, Computer_Key::F4}, {IDK_CALIBRATE, Computer_Key::F5}, {IDK_MENUS, Computer_Key::F6},
    {IDK_UP, Computer_Key::Up},      {IDK_RIGHT, Computer_Key::Right},  {IDK_DOWN, Computer_Key::Down},
    {IDK_LEFT, Computer_Key::Left},  {IDK_OK, Computer_Key::Enter},
};

BYTE Modifiers_Held() {
    BYTE held = 0;
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) held |= FSHIFT;
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) held |= FCONTROL;
    if ((GetKeyState(VK_MENU) & 0x8000) != 0) held |= FALT;
    return held;
}

// The computer key the main window's key map gives a virtual key with these modifiers.
std::optional<Computer_Key> Mapped_Key(WPARAM vk, BYTE modifiers) {
    static const HACCEL keys = LoadAcceleratorsA(Handles().instance, "MAIN_KEYS");
    if (keys == nullptr) return std::nullopt;
    ACCEL table[64];
    const int n = CopyAcceleratorTableA(keys, table, static_cast<int>(std::size(table)));
    for (int i = 0; i < n; ++i) {
        const ACCEL& a = table[i];
        if ((a.fVirt & FVIRTKEY) == 0 || a.key != vk || (a.fVirt & (FSHIFT | FCONTROL | FALT)) != modifiers) continue;
        for (const Key_Command& k : KEY_COMMANDS) {
            if (k.command == a.cmd) return k.key;
        }
    }
    return std::nullopt;
}

// Why the results' file may not be replaced, empty when it may: an existing file that is
// not a regular one (a folder, a device, a link) is never replaced, nor one whose
// attributes cannot be read; `exists` says whether there is one to read first.
std::string Refusal(const std::string& path, bool& exists) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? "" : ": it cannot be looked at (error " + std::to_string(error) + ")";
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return ": it is not a regular file";
    }
    return "";
}

}  // namespace

std::string Exercises_Folder(const std::string& files, const std::string& shipped) {
    const DWORD attributes = GetFileAttributesA(shipped.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return folder ? shipped : files;
}

Trainer_Exercise::Trainer_Exercise(File_System& files, const std::string& path, std::string resultsPath,
                                   Client_Size natural, std::int64_t epochSeconds)
    : files_(files),
      resultsPath_(std::move(resultsPath)),
      desk_(memory_, EXERCISE_DIRECTORY, Read_Lesson_File(files, path), natural, 0, epochSeconds),
      picture_(natural.width, natural.height, 0),
      clock_(GetTickCount64()) {
    desk_.Play().Session().Keep_Cycles();
    (void)desk_.Draw_Into(picture_);
}

void Trainer_Exercise::Trace_Start([[maybe_unused]] const std::string& path) const {
    [[maybe_unused]] const Rect hint = desk_.Bar().Button(workbench::Exercise_Command::Hint);
    [[maybe_unused]] const Rect stop = desk_.Bar().Button(workbench::Exercise_Command::Stop);
    M47_TRACE_LINE("trainer exercise %s hint %d %d stop %d %d", path.c_str(), (hint.left + hint.right) / 2,
                   (hint.top + hint.bottom) / 2, (stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2);
}

Exercise_Outcome Trainer_Exercise::Pointer(workbench::Pointer_Kind kind, Point p, bool doubleClick) {
    return Carry(desk_.Pointer({kind, p}, doubleClick));
}

std::optional<Exercise_Outcome> Trainer_Exercise::Key(UINT message, WPARAM vk, LPARAM lParam) {
    const BYTE modifiers = Modifiers_Held();
    if (message == WM_KEYDOWN) {
        if ((modifiers & (FCONTROL | FALT)) != 0) return std::nullopt;
        if ((lParam & (1 << 30)) != 0) return Exercise_Outcome{};  // a repeat presses nothing more
        if (vk == VK_ESCAPE) return Carry(desk_.Run(workbench::Exercise_Command::Stop));
        if (const auto key = Mapped_Key(vk, modifiers)) return Carry(desk_.Keyboard_Down(*key));
        return Exercise_Outcome{};
    }
    if (message == WM_KEYUP) {
        // Released whatever is held meanwhile: the key map's own entry, without modifiers.
        if (const auto key = Mapped_Key(vk, 0)) return Carry(desk_.Keyboard_Up(*key));
        return Exercise_Outcome{};
    }
    return std::nullopt;
}

Exercise_Outcome Trainer_Exercise::Tick() {
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG elapsed = std::min<ULONGLONG>(now - clock_, SCHEDULER_HORIZON_MS);
    clock_ = now;
    return Carry(desk_.Advance(static_cast<std::int64_t>(elapsed)));
}

Exercise_Outcome Trainer_Exercise::Carry(const workbench::Exercise_Event& e) {
    Exercise_Outcome out;
    if (e.key != 0) {
        [[maybe_unused]] const int key = e.key == KEY_ARROWS ? Instrument_Pressed_Arrow(desk_.In()) : e.key;
        M47_TRACE_LINE("trainer exercise key %d", key);
    }
    [[maybe_unused]] const Exercise_Run& run = desk_.Play().Run();
    if (e.goalMet) M47_TRACE_LINE("trainer exercise goals met %u", static_cast<unsigned>(run.Goals_Met()));
    if (e.hint) M47_TRACE_LINE("trainer exercise hint %s", Printable(*e.hint).c_str());
    if (e.ended) {
        M47_TRACE_LINE("trainer exercise ended %u of %u", static_cast<unsigned>(run.Goals_Met()),
                       static_cast<unsigned>(run.Of().goals.size()));
        out = Save_Result();
    }
    out.end = e.stop;
    out.box = e.box;
    out.redraw = !desk_.Draw_Into(picture_).empty();
    return out;
}

Exercise_Outcome Trainer_Exercise::Save_Result() {
    Exercise_Outcome out;
    if (desk_.Result_Taken()) return out;
    bool exists = false;
    std::string why = Refusal(resultsPath_, exists);
    // The rows so far (a file that is there but cannot be read is not replaced: its rows
    // would be lost), and this one.
    const Exercise_Results before = why.empty() && exists ? Read_Exercise_Results(files_, resultsPath_)
                                                          : Exercise_Results{{}, 0};
    const std::string text = *desk_.Take_Result(before.text);
    if (why.empty() && before.count < 0) why = ": it cannot be read";
    if (why.empty() && before.Full()) why = ": it is 1 MiB or larger";
    if (why.empty() &&
        files_.Replace(resultsPath_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
        M47_TRACE_LINE("trainer exercise result %s", resultsPath_.c_str());
        out.notice = "Result saved: " + resultsPath_;
        return out;
    }
    M47_TRACE_LINE("trainer exercise result not saved%s", why.c_str());
    out.failure = "The exercise's result was not saved: cannot write " + resultsPath_ + why;
    return out;
}

}  // namespace m47::win32
