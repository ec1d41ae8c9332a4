// The desktop app's Host: the window is a framebuffer with a one-line menu bar on top and
// the client area below it; the key windows are rectangles of the client area drawn by
// the core's key drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boundary/host.h"
#include "panel/pictures.h"
#include "raster/software_canvas.h"
#include "shell/instrument.h"

namespace m47 {

inline constexpr int MENU_BAR_HEIGHT = 19;

class Desktop_Host final : public Host {
public:
    Desktop_Host(Instrument& instrument, std::string executablePath, int clientWidth, int clientHeight);

    Framebuffer& Frame() { return frame_; }
    const Framebuffer& Frame() const { return frame_; }
    int Client_Width() const { return frame_.width; }
    int Client_Height() const { return frame_.height - MENU_BAR_HEIGHT; }

    // The framebuffer rectangle holding everything drawn since the last call (empty when
    // nothing was), so that only that part is shown again.
    Rect Take_Dirty();
    // The whole window is to be shown again.
    void Mark_Dirty() { dirty_ = Rect{0, 0, frame_.width, frame_.height}; }

    // The key window under a point of the client area, or 0.
    int Key_At(Point client) const;
    // Draws a key window held down or at rest, the pointer at `windowPoint` (window
    // coordinates, for the arrow cluster's hit test).
    void Draw_Key(int controlId, bool selected, Point windowPoint);
    Rect Key_Rect(int controlId) const;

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
    void Create_Key_Window(const Key_Window_Spec& spec) override { keys_.push_back(spec); }
    void Update_Key_Window(int controlId) override;
    Canvas* Acquire_Canvas() override;
    void Release_Canvas(Canvas* canvas) override;
    Point Pointer_Screen_Position() override { return pointer_; }
    int Caption_Height() override { return 0; }
    int Menu_Bar_Height() override { return MENU_BAR_HEIGHT; }
    int Border_Height() override { return 1; }

private:
    const Key_Window_Spec* Find(int controlId) const;
    void Paint_Key(const Key_Window_Spec& key, const Draw_Item& item);

    Instrument& in_;
    std::string executablePath_;
    Framebuffer frame_;
    Rect dirty_{0, 0, frame_.width, frame_.height};
    std::vector<Key_Window_Spec> keys_;
    Software_Canvas_Pool canvases_;
    Point pointer_;
};

}  // namespace m47
