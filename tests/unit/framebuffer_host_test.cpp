// The framebuffer host that the desktop app (a menu bar above the client area) and the
// script runner (none) share: its points and rectangles are framebuffer coordinates, the
// core's are client coordinates, and every drawing lands below the menu bar.
#include <gtest/gtest.h>

#ifdef M47_HAVE_FRAMEBUFFER_HOST

#include <algorithm>
#include <tuple>
#include <vector>

#include "framebuffer/framebuffer_host.h"
#include "shell/instrument.h"
#include "panel/keys.h"
#include "panel/layout.h"

namespace m47 {
namespace {

class Test_Host final : public Framebuffer_Host {
public:
    using Framebuffer_Host::Framebuffer_Host;
    void Sleep_Ms(int) override {}
    std::int64_t Calendar_Seconds() override { return 0; }
    void Send_Panel_Tick() override {}
    void Message_Box(std::string_view, std::string_view, Message_Box_Kind) override {}
    std::string Executable_Path() override { return "/nowhere/m47qv"; }
};

std::tuple<int, int, int, int> Edges(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

constexpr int MENU_BAR = 19;
constexpr Rect MEASURE_RECT{10, 0, 50, 64};    // at the client area's top edge
constexpr Rect OK_RECT{100, 30, 180, 70};

class FramebufferHost : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        host.Create_Key_Window({KEY_MEASURE, "1", MEASURE_RECT});
        host.Create_Key_Window({KEY_OK, "OK Key", OK_RECT});
    }
    int Top() const { return GetParam(); }
    Instrument in;
    Test_Host host{in, 300, 200, GetParam()};
};

TEST_P(FramebufferHost, KeyAtTakesFramebufferPoints) {
    struct Case {
        Point client;  // the point in client coordinates
        int key;
    };
    const Case cases[] = {
        {{10, 0}, KEY_MEASURE},  {{49, 63}, KEY_MEASURE}, {{50, 10}, 0},   {{10, 64}, 0},
        {{9, 10}, 0},            {{100, 30}, KEY_OK},     {{179, 69}, KEY_OK}, {{180, 69}, 0},
        {{10, -1}, 0},  // above the client area: the menu bar, if any
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.Key_At(Point{c.client.x, c.client.y + Top()}), c.key)
            << "client point " << c.client.x << "," << c.client.y << " below a top of " << Top();
    }
    EXPECT_EQ(Edges(host.Key_Rect(KEY_OK)), Edges(Rect{100, 30 + Top(), 180, 70 + Top()}));
    EXPECT_EQ(host.Client_Height(), 200);
    EXPECT_EQ(host.Frame().height, 200 + Top());
    EXPECT_EQ(host.Menu_Bar_Height(), Top());
}

TEST_P(FramebufferHost, KeysAndCanvasesDrawBelowTheTop) {
    host.Take_Dirty();
    const Framebuffer before = host.Frame();
    host.Update_Key_Window(KEY_MEASURE);
    Window_Canvas dc(host);
    ASSERT_TRUE(dc);
    dc->Fill_Rect(Rect{200, 100, 203, 102}, COLOR_RED);

    // The same drawing, made straight on a framebuffer at the expected places.
    Framebuffer expected = before;
    Software_Canvas ref(expected, Embedded_Pictures());
    ASSERT_TRUE(ref.Blit(Picture::Numbered(KEY_MEASURE), MEASURE_RECT.left, MEASURE_RECT.top + Top(),
                         MEASURE_RECT.Width(), MEASURE_RECT.Height(), Rop::SrcCopy));
    ref.Fill_Rect(Rect{200, 100 + Top(), 203, 102 + Top()}, COLOR_RED);
    EXPECT_TRUE(host.Frame().pixels == expected.pixels);
    EXPECT_EQ(Edges(host.Take_Dirty()), Edges(Rect{10, Top(), 203, 102 + Top()}));
    EXPECT_EQ(Edges(host.Take_Dirty()), Edges(Rect{}));
}

// Each canvas's drawing is a rectangle of its own; those that overlap or touch are joined,
// and Take_Dirty gives the box around them all.
TEST_P(FramebufferHost, TheRectanglesDrawnOnAreKeptApart) {
    host.Take_Dirty();
    const auto draw = [&](const Rect& r) {
        Window_Canvas dc(host);
        ASSERT_TRUE(dc);
        dc->Fill_Rect(r, COLOR_RED);
    };
    draw(Rect{10, 10, 20, 20});
    draw(Rect{200, 150, 210, 160});
    draw(Rect{20, 15, 30, 25});  // touches the first
    host.Update_Key_Window(KEY_OK);
    std::vector<Rect> rects = host.Take_Dirty_Rects();
    std::vector<std::tuple<int, int, int, int>> edges;
    for (const Rect& r : rects) edges.push_back(Edges(r));
    std::sort(edges.begin(), edges.end());
    const int t = Top();
    EXPECT_EQ(edges, (std::vector<std::tuple<int, int, int, int>>{
                         {10, 10 + t, 30, 25 + t}, {OK_RECT.left, OK_RECT.top + t, OK_RECT.right, OK_RECT.bottom + t},
                         {200, 150 + t, 210, 160 + t}}));
    EXPECT_TRUE(host.Take_Dirty_Rects().empty());

    draw(Rect{10, 10, 20, 20});
    draw(Rect{200, 150, 210, 160});
    EXPECT_EQ(Edges(host.Take_Dirty()), Edges(Rect{10, 10 + t, 210, 160 + t}));
    host.Mark_Dirty();
    rects = host.Take_Dirty_Rects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(Edges(rects[0]), Edges(Rect{0, 0, 300, 200 + t}));
}

TEST_P(FramebufferHost, APressOfAnArrowChoosesThatArrow) {
    in.panel.layout.ArrowLeft = 150;
    in.panel.layout.ArrowTop = 60;
    host.Create_Key_Window({KEY_ARROWS, "Arrows", Rect{150, 60, 150 + ARROWS_SIZE, 60 + ARROWS_SIZE}});
    for (const int arrow : {KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT}) {
        EXPECT_EQ(Key_Window_Of(arrow), KEY_ARROWS);
        in.panel.PressedArrowKey = 0;
        const Point p = host.Press_Point(arrow);
        EXPECT_EQ(host.Key_At(p), KEY_ARROWS);
        host.Draw_Key(KEY_ARROWS, true, p);
        EXPECT_EQ(in.panel.PressedArrowKey, arrow) << "below a top of " << Top();
    }
    EXPECT_EQ(Key_Window_Of(KEY_OK), KEY_OK);
}

INSTANTIATE_TEST_SUITE_P(MenuBarOrNone, FramebufferHost, testing::Values(0, MENU_BAR));

}  // namespace
}  // namespace m47

#endif
