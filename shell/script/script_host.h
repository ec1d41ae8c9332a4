// The headless shell's Host: a framebuffer drawn by the software canvas, key windows that
// are rectangles of it, and a virtual clock: the instrument's timers (advanced as the
// script says) plus the program's own pauses, which pass without firing the timers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boundary/host.h"
#include "raster/software_canvas.h"
#include "shell/instrument.h"

namespace m47 {

class Script_Host final : public Host {
public:
    Script_Host(Instrument& instrument, std::string directory, int clientWidth, int clientHeight,
                std::int64_t epochSeconds);

    // A click on a key window: held down, released over it, then the key's command.
    void Click_Key(int controlId);

    const Framebuffer& Frame() const { return frame_; }
    int Client_Width() const { return frame_.width; }
    int Client_Height() const { return frame_.height; }

    void Sleep_Ms(int milliseconds) override { pausedMs_ += milliseconds; }
    std::int64_t Calendar_Seconds() override;
    void Send_Panel_Tick() override;
    void Message_Box(std::string_view text, std::string_view caption, Message_Box_Kind kind) override;
    std::string Executable_Path() override { return directory_ + "/m47qv-script"; }
    void Create_Key_Window(const Key_Window_Spec& spec) override;
    void Update_Key_Window(int controlId) override;
    Canvas* Acquire_Canvas() override;
    void Release_Canvas(Canvas* canvas) override;
    Point Pointer_Screen_Position() override { return pointer_; }
    // The framebuffer is the client area: no caption and no menu bar above it.
    int Caption_Height() override { return 0; }
    int Menu_Bar_Height() override { return 0; }
    int Border_Height() override { return 1; }

private:
    const Key_Window_Spec* Find_Key(int controlId) const;
    void Draw_Key(const Key_Window_Spec& key, bool selected);

    Instrument& in_;
    std::string directory_;
    Framebuffer frame_;
    std::int64_t epochSeconds_;
    std::int64_t pausedMs_ = 0;  // the pauses' time, on top of the timers'

    std::vector<Key_Window_Spec> keys_;
    Software_Canvas_Pool canvases_;
    Point pointer_;
};

}  // namespace m47
