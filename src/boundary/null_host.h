// A Host that draws nothing, never waits and shows nothing: for running the instrument's
// code where no one looks (the scheduler's look ahead, the walk that finds where the
// screens' keys lead). Its canvas is none, so every drawing call is skipped.
#pragma once

#include <string>
#include <utility>

#include "boundary/host.h"

namespace m47 {

class Null_Host final : public Host {
public:
    explicit Null_Host(std::string executablePath = {}) : executablePath_(std::move(executablePath)) {}
    void Sleep_Ms(int) override {}
    std::int64_t Calendar_Seconds() override { return 0; }
    void Send_Panel_Tick() override {}
    void Message_Box(std::string_view, std::string_view, Message_Box_Kind) override {}
    std::string Executable_Path() override { return executablePath_; }
    void Create_Key_Window(const Key_Window_Spec&) override {}
    void Update_Key_Window(int) override {}
    Canvas* Acquire_Canvas() override { return nullptr; }
    void Release_Canvas(Canvas*) override {}
    Point Pointer_Screen_Position() override { return {}; }
    int Caption_Height() override { return 0; }
    int Menu_Bar_Height() override { return 0; }
    int Border_Height() override { return 1; }

private:
    std::string executablePath_;
};

}  // namespace m47
