// A window of an instrument drawn by the software canvas, for tests that look at pixels:
// the shells' framebuffer host with no menu bar, on a virtual clock that reads as the
// runner's does (the instrument's timers plus the pauses).
#pragma once

#ifdef M47_HAVE_FRAMEBUFFER_HOST

#include <cstdint>
#include <string>
#include <string_view>

#include "framebuffer/framebuffer_host.h"
#include "shell/lifecycle.h"
#include "shell/scheduler.h"

namespace m47::test {

class Frame_Test_Host final : public Framebuffer_Host {
public:
    static constexpr std::int64_t EPOCH_SECONDS = 1'700'000'000;

    Frame_Test_Host(Instrument& instrument, int clientWidth, int clientHeight)
        : Framebuffer_Host(instrument, clientWidth, clientHeight, 0) {}

    void Sleep_Ms(int ms) override { pausedMs_ += ms; }
    std::int64_t Calendar_Seconds() override { return EPOCH_SECONDS + (pausedMs_ + Instrument_Timer_Ms(in_)) / 1000; }
    void Send_Panel_Tick() override { Instrument_Panel_Tick(*this, in_); }
    void Message_Box(std::string_view, std::string_view, Message_Box_Kind) override {}
    std::string Executable_Path() override { return "/nonexistent/m47qv"; }

private:
    std::int64_t pausedMs_ = 0;
};

}  // namespace m47::test

#endif
