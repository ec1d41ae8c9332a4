// The headless shell's Host: the framebuffer host with no menu bar (the framebuffer is the
// client area), on a virtual clock: the instrument's timers (advanced as the script says)
// plus the program's own pauses, which pass without firing the timers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framebuffer_host.h"
#include "shell_clocks.h"

namespace m47 {

class Script_Host final : public Framebuffer_Host {
public:
    // epochSeconds: 0..MAX_EPOCH_SECONDS.
    Script_Host(Instrument& instrument, std::string directory, int clientWidth, int clientHeight,
                std::int64_t epochSeconds);

    // A click on a key window: held down, released over it, then the key's command.
    void Click_Key(int controlId);

    void Sleep_Ms(int milliseconds) override;
    std::int64_t Calendar_Seconds() override;
    void Send_Panel_Tick() override;
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind kind) override;
    std::string Executable_Path() override { return directory_ + "/m47qv-script"; }

private:
    std::string directory_;
    Virtual_Calendar calendar_;
};

}  // namespace m47
