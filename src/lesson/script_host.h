// The Host of an instrument run by script commands (the runner's, and the desktop app's
// replay of a lesson, through Script_Session): the framebuffer host with no menu bar (the
// framebuffer is the client area), on a virtual clock: the instrument's timers (advanced as
// the script says) plus the program's own pauses, which pass without firing the timers. Its
// drawing waits until the picture is looked at (Framebuffer_Host::Defer_Drawing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framebuffer/framebuffer_host.h"
#include "framebuffer/shell_clocks.h"
#include "shell/files.h"

namespace m47 {

class Script_Host final : public Framebuffer_Host {
public:
    // epochSeconds: 0..MAX_EPOCH_SECONDS.
    Script_Host(Instrument& instrument, std::string directory, int clientWidth, int clientHeight,
                std::int64_t epochSeconds);

    // A click on a panel key: held down, released over it, then the key's command. A code
    // that is no key of the panel goes to the instrument's key handling as it is.
    void Click_Key(int key) {
        Press_Down(key);
        Press_Up(key);
    }
    // The click's two halves, for a replay that shows the key held down for a while.
    void Press_Down(int key);
    void Press_Up(int key);

    void Sleep_Ms(int milliseconds) override;
    std::int64_t Calendar_Seconds() override;
    void Send_Panel_Tick() override;
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind kind) override;
    std::string Executable_Path() override { return Program_Path(directory_); }
    // The program path the runner gives the instrument for a directory of its files, joined
    // with the directory's own separator (Directory_Separator): a Windows directory
    // ("C:\\Temp\\m47-1") gets a backslash, so that the instrument's files are named with
    // one kind of slash.
    static std::string Program_Path(const std::string& directory) {
        return directory + Directory_Separator(directory) + "m47qv-script";
    }

private:
    std::string directory_;
    Virtual_Calendar calendar_;
};

}  // namespace m47
