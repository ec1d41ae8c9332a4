// The runner's window draws only when its picture is looked at (Framebuffer_Host's
// Defer_Drawing): over hours of the panel, with keys, pages, menus, blinking fields, lamps
// that change and the terminal's lines, the picture looked at is the one the window drawn
// at every call shows, and every pixel that changed lies in the rectangles it reports.
#include <gtest/gtest.h>

#if defined(M47_HAVE_SCRIPT)

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "memory_files.h"
#include "panel/keys.h"
#include "lesson/script_host.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"
#include "shell/training.h"

namespace m47 {
namespace {

struct Window {
    Window(bool deferred, Client_Size size) : host(in, "/nonexistent", size.width, size.height, 1'700'000'000) {
        host.Defer_Drawing(deferred);
        Instrument_Create(host, in, files);
        Instrument_Paint(host, in, size.width, size.height);
    }
    Instrument in;
    test::Memory_File_System files;
    Script_Host host;
};

bool Inside(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

// The runner's default client area, and one too small for the panel, where the lamps, the
// boxes and the terminal are drawn over the panel and its keys.
class DeferredDrawing : public testing::TestWithParam<Client_Size> {};

TEST_P(DeferredDrawing, ThePictureLookedAtIsTheOneDrawnAtEveryCall) {
    const Client_Size size = GetParam();
    using Step = std::function<void(Window&)>;
    const auto keys = [](std::vector<int> k) -> Step {
        return [k](Window& w) {
            for (int key : k) w.host.Click_Key(key);
        };
    };
    const auto seconds = [](long n) -> Step {
        return [n](Window& w) { Instrument_Advance(w.host, w.in, n * TIMER_SECOND_MS); };
    };
    const auto record = [](std::function<void(UnitSetupRecord&)> change) -> Step {
        return [change](Window& w) { change(w.in.setup.UnitSetup); };
    };
    const std::vector<Step> steps = {
        seconds(7),
        keys({KEY_UP}),  // the next page, drawn over the arrow cluster's pressed picture
        seconds(2),
        [](Window& w) {  // nothing on the page: the cluster is drawn over the display's edge last
            Instrument_Advance(w.host, w.in, 2 * TIMER_SECOND_MS);
            w.host.Click_Key(KEY_RIGHT);
        },
        keys({KEY_MENUS, KEY_UP, KEY_OK}),  // a blinking edit field
        [](Window& w) { Instrument_Advance(w.host, w.in, 3 * TIMER_BLINK_MS); },
        seconds(40),  // the menus time out
        keys({KEY_OUTPUTS, KEY_DOWN, KEY_OK, KEY_UP, KEY_OK, KEY_OK}),  // serial output on
        seconds(9),
        record([](UnitSetupRecord& u) {  // setpoint 1 High on A at 0 lights relay 1
            u.spSignal[1] = 1;
            u.spType[1] = 1;
            u.spRelay[1] = 1;
        }),
        seconds(4),
        record([](UnitSetupRecord& u) { u.spType[1] = 0; }),
        seconds(3),
        [](Window& w) { (void)Instrument_Process_Preset(w.in, 0, "salt-spike"); },
        record([](UnitSetupRecord& u) { u.autoScroll = 1; }),
        seconds(2 * 3600),  // hours of cycles without a look, lamps and all
        keys({KEY_CALIBRATE, KEY_UP, KEY_UP, KEY_UP, KEY_OK, KEY_OK}),  // the live verify line
        seconds(8),
        keys({KEY_MEASURE}),
        [](Window& w) { Instrument_Moved_Or_Sized(w.host, w.in); },
        seconds(1),
        [size](Window& w) { Instrument_Paint(w.host, w.in, size.width, size.height); },
        seconds(5),
    };

    // The steps in order, looking at the deferred window's picture after each of them, then
    // only after some.
    for (std::uint32_t seed = 0; seed <= 4; ++seed) {
        Window drawn(false, size), deferred(true, size);
        std::mt19937 look(seed);
        Framebuffer shown = deferred.host.Frame();
        (void)deferred.host.Take_Dirty_Rects();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i](drawn);
            steps[i](deferred);
            ASSERT_EQ(Instrument_Show_Line(drawn.in), Instrument_Show_Line(deferred.in));
            ASSERT_EQ(Instrument_State_Line(drawn.in), Instrument_State_Line(deferred.in));
            if (seed != 0 && look() % 3 != 0 && i + 1 != steps.size()) continue;
            const std::vector<Rect> reported = deferred.host.Take_Dirty_Rects();
            const Framebuffer& now = deferred.host.Frame();
            ASSERT_TRUE(now.pixels == drawn.host.Frame().pixels) << "after step " << i + 1 << ", seed " << seed;
            for (int y = 0; y < now.height; ++y) {
                for (int x = 0; x < now.width; ++x) {
                    if (now.At(x, y) != shown.At(x, y)) {
                        ASSERT_TRUE(Inside(reported, x, y)) << x << "," << y << " after step " << i + 1;
                    }
                }
            }
            shown = now;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeferredDrawing, testing::Values(Client_Size{1024, 700}, Client_Size{300, 220}),
                         [](const testing::TestParamInfo<Client_Size>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
}  // namespace m47

#endif
