// Drawing kept until it is looked at: canvases that note what they are asked to draw on a
// framebuffer instead of drawing it, and a replay that draws it, in the order it was asked
// for, when the picture is wanted (a shell presents it, a script writes a PNG).
//
// A drawing that a later one covers whole, setting every pixel of it whatever was under it
// (a fill, a box, a picture copied), is dropped as soon as the later one is noted: the
// display drawn four times a second costs one drawing when it is shown, and a day of the
// panel on a virtual clock that nobody looks at costs no pixels at all. Every drawing
// changes each pixel from that pixel alone, so what is dropped could not have shown; the
// framebuffer after a replay holds the pixels the drawing would have given done at once.
//
// The log holds at most MAX_KEPT drawings; past that it replays at once, so that drawing
// that is never covered (the first paint's pictures, a lamp drawn through its mask at every
// change of its relay) keeps the log, and the search for what a new drawing covers, small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "raster/software_canvas.h"

namespace m47 {

class Drawing_Log {
public:
    static constexpr std::size_t MAX_KEPT = 32;

    // Drawing into `target` with `pictures`; `drawn` is told the framebuffer rectangle each
    // replayed drawing touched.
    Drawing_Log(Framebuffer& target, const Picture_Store& pictures, std::function<void(const Rect&)> drawn);
    ~Drawing_Log();
    Drawing_Log(const Drawing_Log&) = delete;
    Drawing_Log& operator=(const Drawing_Log&) = delete;

    // A canvas whose drawing goes into the log, with its origin at `origin` in the framebuffer
    // and clipped to the framebuffer, in a device context's default state, as a
    // Software_Canvas there would be. It answers the metrics and picture sizes at once. A
    // picture named by text is kept by its name's pointer until the replay.
    Canvas* Acquire(Point origin);
    // Takes back a canvas Acquire gave; false (doing nothing) for any other, or one given back.
    bool Release(const Canvas* canvas);

    // Draws every drawing the log holds, in order, and empties it.
    void Replay();
    // The drawings the log holds.
    std::size_t Size() const { return live_; }

private:
    // One drawing call, with the canvas's state at the call.
    struct Drawing {
        enum class Kind : std::uint8_t { Fill, Line, Box, Text_Out, Draw_Text, Blit };
        Kind kind = Kind::Fill;
        Font font = Font::Default;
        Bk_Mode bkMode = Bk_Mode::Opaque;
        Rop rop = Rop::SrcCopy;
        Color textColor = COLOR_BLACK;
        Color bkColor = COLOR_WHITE;
        Point origin;
        Rect rect;         // Fill, Box, Draw_Text: the rectangle; Line: x0, y0, x1, y1; Text_Out:
                           // x, y; Blit: x, y, width, height
        Color color = 0;   // Fill, Line: the colour; Box: the fill
        Color penColor = 0;
        int penWidth = 0;
        Picture picture;
        std::string text;
        Rect footprint;    // framebuffer pixels it may change
        Rect covers;       // framebuffer pixels it sets whatever was under them; often empty
    };
    class Recording_Canvas;
    friend class Recording_Canvas;

    // The slot the next drawing is noted in (reusing a dropped one's storage); Keep() counts it.
    Drawing& Next_Slot();
    void Keep();
    void Compact();
    void Draw(const Drawing& d);

    Framebuffer& target_;
    const Picture_Store& pictures_;
    std::function<void(const Rect&)> drawn_;
    // The first count_ slots are the log, in order; a dropped one's footprint is DROPPED until
    // the slots are compacted. Past count_ the slots are storage. The footprints are kept
    // apart too, so that looking for what a drawing covers reads only them.
    std::vector<Drawing> kept_;
    std::vector<Rect> footprints_;
    std::size_t count_ = 0;
    std::size_t live_ = 0;
    std::vector<std::unique_ptr<Recording_Canvas>> canvases_;  // reused once released
};

}  // namespace m47
