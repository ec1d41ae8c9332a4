// An exercise worked in the Trainer window, through the workbench's Exercise_Desk: its
// instrument keeps its files in memory (lesson/memory_files.h), so that it never writes the
// user's files and leaves no folder behind; its picture, with the exercise's bar under its
// panel, is drawn into a framebuffer of the instrument's natural size that the window shows
// left of its Process panel; the window's pointer and keys are the trainee's presses, the
// real time its clock; its result is added to m47qv-exercise-results.csv beside the
// instrument's files once it has ended or been stopped.
//
// The window carries out what comes back (Exercise_Outcome): it shows the notices and ends
// the exercise on Stop, Close or Esc.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boundary/files.h"
#include "lesson/memory_files.h"
#include "workbench/exercise_desk.h"

namespace m47::win32 {

// Where LESSON > Start exercise... opens: `shipped`, the folder of the exercises that come
// with the program, when it is a folder; else `files`, the instrument's files' folder.
std::string Exercises_Folder(const std::string& files, const std::string& shipped);

struct Exercise_Outcome {
    bool redraw = false;   // the exercise's picture changed
    bool box = false;      // show Box(): a hint opened, or the bar's text pressed
    bool end = false;      // stopped or closed: the window ends the exercise
    std::string notice;    // "Result saved: ...", for a while
    std::string failure;   // until it is dismissed
};

class Trainer_Exercise {
public:
    // Reads the exercise at `path` through `files` (LESSON.SET beside it too) and sets its
    // scene on an instrument of the client size `natural`. `resultsPath`: the results' CSV.
    // Throws Script_Error for a file that cannot be read, a bad line or a scene that fails.
    // `files` outlives it.
    Trainer_Exercise(File_System& files, const std::string& path, std::string resultsPath, Client_Size natural,
                     std::int64_t epochSeconds);
    Trainer_Exercise(const Trainer_Exercise&) = delete;
    Trainer_Exercise& operator=(const Trainer_Exercise&) = delete;

    const Instrument& In() const { return desk_.In(); }
    // The exercise whole (the task, the goals, the hints opened), for the box over the
    // window that its bar has a line of room for.
    workbench::Screen_Help_Box Box(std::size_t columns) const { return desk_.Box(columns); }
    // The cycles its instrument ran since the last call, for the read-only Process panel.
    std::vector<Cycle_Sample> Take_Cycles() { return desk_.Play().Session().Take_Cycles(); }
    const Framebuffer& Picture() const { return picture_; }
    // The start's trace line: the file and the centres of Hint and Stop in the window's
    // client area (the picture lies at its origin).
    void Trace_Start(const std::string& path) const;

    // The window's pointer, in client coordinates; a double click presses no key.
    Exercise_Outcome Pointer(workbench::Pointer_Kind kind, Point p, bool doubleClick = false);
    // A key message of the window (WM_KEYDOWN, WM_KEYUP): the panel's keys as the main
    // window's key map gives them, Esc stops. Nothing for a key it leaves to the program
    // (one with Ctrl or Alt, such as Ctrl+C for the main window's copy).
    std::optional<Exercise_Outcome> Key(UINT message, WPARAM vk, LPARAM lParam);
    // The real time since the last call moves the exercise on (at most the scheduler's
    // horizon at once, as a replay's clock does); it stands still once it has ended.
    Exercise_Outcome Tick();
    // The result added to the results' CSV, once: its notice, or the failure.
    Exercise_Outcome Save_Result();

private:
    Exercise_Outcome Carry(const workbench::Exercise_Event& e);

    File_System& files_;
    std::string resultsPath_;
    Memory_Files memory_;  // the exercise's instrument's files; before the desk, which uses them
    workbench::Exercise_Desk desk_;
    Framebuffer picture_;
    ULONGLONG clock_ = 0;
};

}  // namespace m47::win32
