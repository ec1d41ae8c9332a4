// The Host of a shell whose main window is a framebuffer drawn by the software canvas (the
// desktop app, the script runner): the key windows are rectangles of its client area, drawn
// by the core's key drawing, and every device context is a software canvas on it.
//
// The client area starts `clientTop` rows below the framebuffer's top: the desktop app's
// menu bar lies above it, the script runner has none. Points and rectangles in this class's
// own calls are framebuffer coordinates; the key windows the core creates and the canvases
// it draws on use client coordinates. The pointer's "screen" position is a framebuffer
// point: the window has no caption and its frame lies at the origin.
//
// Plain C++ on the core and the software canvas, free of any window system and of POSIX
// calls, so that every shell drawing into a framebuffer can use it.
#pragma once

#include <vector>

#include "boundary/host.h"
#include "panel/pictures.h"
#include "raster/drawing_log.h"
#include "raster/software_canvas.h"
#include "shell/instrument.h"

namespace m47 {

// The key window a panel key is shown in: an arrow's is the arrow cluster.
int Key_Window_Of(int key);

class Framebuffer_Host : public Host {
public:
    // The window of the instrument: a framebuffer of the window's gray, clientWidth wide and
    // clientTop + clientHeight high.
    Framebuffer_Host(Instrument& instrument, int clientWidth, int clientHeight, int clientTop);
    // The canvases draw into this host's own framebuffer.
    Framebuffer_Host(const Framebuffer_Host&) = delete;
    Framebuffer_Host& operator=(const Framebuffer_Host&) = delete;

    // The picture, with every drawing asked for so far in it.
    Framebuffer& Frame();
    const Framebuffer& Frame() const;

    // Whether the drawing waits until the picture is looked at (Frame, Take_Dirty_Rects):
    // then only what can still be seen is drawn, once (raster/drawing_log.h), with the same
    // pixels. Off at first; turning it off draws what waits.
    void Defer_Drawing(bool on);
    int Client_Width() const { return frame_.width; }
    int Client_Height() const { return frame_.height - clientTop_; }
    int Client_Top() const { return clientTop_; }

    // The key window under a framebuffer point, or 0.
    int Key_At(Point point) const;
    // A key window's rectangle in the framebuffer; an empty one at the client area's origin
    // when there is no such window.
    Rect Key_Rect(int controlId) const;
    bool Has_Key(int controlId) const { return Find(controlId) != nullptr; }
    // Where a press of the key from the keyboard or a script puts the pointer: for the arrow
    // cluster, inside the key's triangle of it (so that the hit test chooses that arrow);
    // for the other keys, whose drawing ignores the pointer, the origin.
    Point Press_Point(int key) const;
    // Draws a key window held down or at rest, the pointer at `pointer` for the arrow
    // cluster's hit test.
    void Draw_Key(int controlId, bool selected, Point pointer);

    // The framebuffer rectangle holding everything drawn since the last call (empty when
    // nothing was), so that only that part is shown again.
    Rect Take_Dirty();
    // The same as the rectangles drawn on: each key's and each canvas's drawing, those that
    // overlap or touch joined (and all of them joined beyond MAX_DIRTY_RECTS), so that a
    // shell looks at only what was drawn, not at everything between.
    std::vector<Rect> Take_Dirty_Rects();
    // The whole framebuffer is to be shown again.
    void Mark_Dirty() { dirty_.assign(1, Rect{0, 0, frame_.width, frame_.height}); }
    static constexpr std::size_t MAX_DIRTY_RECTS = 16;

    void Create_Key_Window(const Key_Window_Spec& key) override { keys_.push_back(key); }
    void Update_Key_Window(int controlId) override;
    Canvas* Acquire_Canvas() override;
    void Release_Canvas(Canvas* canvas) override;
    Point Pointer_Screen_Position() override { return pointer_; }
    int Caption_Height() override { return 0; }
    int Menu_Bar_Height() override { return clientTop_; }
    int Border_Height() override { return 1; }

protected:
    Instrument& in_;

private:
    const Key_Window_Spec* Find(int controlId) const;
    void Paint_Key(const Key_Window_Spec& key, const Draw_Item& item);
    void Add_Dirty(Rect r);

    int clientTop_;
    Framebuffer frame_;
    std::vector<Rect> dirty_{Rect{0, 0, frame_.width, frame_.height}};
    std::vector<Key_Window_Spec> keys_;
    Software_Canvas_Pool canvases_;
    mutable Drawing_Log log_;  // drawing it waits does not change the picture asked for
    bool deferred_ = false;
    Point pointer_;
};

}  // namespace m47
