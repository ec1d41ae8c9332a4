// The desktop app's Host: the framebuffer host with the one-line menu bar on top and the
// client area below it, on the real clock; the shell's own calls go to the app.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framebuffer/framebuffer_host.h"
#include "workbench/menu_bar.h"

namespace m47 {

// The workbench's menu bar over the client area.
using workbench::MENU_BAR_COLOR;
using workbench::MENU_BAR_HEIGHT;

class Desktop_Host final : public Framebuffer_Host {
public:
    Desktop_Host(Instrument& instrument, std::string executablePath, int clientWidth, int clientHeight);

    // What the shell does for the instrument's own calls.
    std::function<void()> onPanelTick;
    // Called before the instrument pauses, so that what it drew is on the screen meanwhile.
    std::function<void()> onPause;
    std::function<void(std::string_view, std::string_view)> onMessageBox;

    void Sleep_Ms(int milliseconds) override;
    std::int64_t Calendar_Seconds() override;
    void Send_Panel_Tick() override { onPanelTick(); }
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind) override {
        onMessageBox(text, caption);
    }
    std::string Executable_Path() override { return executablePath_; }

private:
    std::string executablePath_;
};

}  // namespace m47
