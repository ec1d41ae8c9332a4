// The headless shell's Host: the framebuffer host with no menu bar (the framebuffer is the
// client area), on a virtual clock that only the script advances.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framebuffer_host.h"

namespace m47 {

class Script_Host final : public Framebuffer_Host {
public:
    Script_Host(std::string directory, int clientWidth, int clientHeight, std::int64_t epochSeconds);

    // The virtual clock, in milliseconds since the epoch given at start.
    void Advance_Ms(std::int64_t ms) { clockMs_ += ms; }

    // A click on a key window: held down, released over it, then the key's command.
    void Click_Key(int controlId);

    void Sleep_Ms(int milliseconds) override { clockMs_ += milliseconds; }
    std::int64_t Calendar_Seconds() override;
    void Send_Panel_Tick() override;
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind kind) override;
    std::string Executable_Path() override { return directory_ + "/m47qv-script"; }

private:
    std::string directory_;
    std::int64_t epochSeconds_;
    std::int64_t clockMs_ = 0;
};

}  // namespace m47
