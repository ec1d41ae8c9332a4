// m47qv: the instrument's panel in an SDL2 window. This file is the program: its command
// line, the video driver, the single copy per display and the files' place, then the app
// (app.h), which runs the window.
//
// The panel is laid out once, at its natural size (the smallest client area in which its
// parts lie apart), and drawn by the software canvas into a framebuffer of that size with
// the menu bar above it. SDL only shows the framebuffer, scaled to fit the window, and
// delivers the mouse and the keyboard. The loop sleeps until the next event or the next
// timer that falls due, and sends to the window only what changed.
// Beside it: where the files are (paths), the keyboard's keys and their hints (keyboard),
// the About box (about_box), the user guide's opening with xdg-open (open_document), the
// picture on the screen (presenter; the fit and the changed rectangles are shell/posix's),
// the window's sizes (window_size), the window manager's part (window_manager), a lesson's
// replay (replay) and the desktop's file dialog for one (file_chooser); the workbench's
// menu bar, notice, Process panel with its trend, and lesson's bar (src/workbench), the
// Process panel shown beside the panel's picture: the framebuffer the window shows then
// grows to the right, and the window with it.
#include "app.h"

namespace {

using namespace m47;
using namespace m47::desktop;

// Starts SDL's video on a driver that shows a window: the one the user chose with
// SDL_VIDEODRIVER, or else x11 when DISPLAY is set and wayland when WAYLAND_DISPLAY is set.
// SDL on its own would fall back to a driver without a screen (offscreen), and the app
// would run where nobody sees it. Says why and returns false when there is none.
bool Start_Video() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        std::fprintf(stderr, "m47qv: no display to open a window on (%s); run the headless simulator m47qv-script instead\n",
                     SDL_GetError());
        return false;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasDisplay = display != nullptr && *display != '\0';
    const bool hasWayland = wayland != nullptr && *wayland != '\0';
    for (const char* driver : {hasDisplay ? "x11" : nullptr, hasWayland ? "wayland" : nullptr}) {
        if (driver == nullptr) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    std::fprintf(stderr,
                 "m47qv: no display could be opened (DISPLAY %s%s%s, WAYLAND_DISPLAY %s%s%s); run the headless "
                 "simulator m47qv-script instead\n",
                 hasDisplay ? "'" : "", hasDisplay ? display : "unset", hasDisplay ? "'" : "", hasWayland ? "'" : "",
                 hasWayland ? wayland : "unset", hasWayland ? "'" : "");
    return false;
}

// The command line: m47qv [--dir DIR] [--play LESSON [--speed N] [--epoch S] | --record LESSON
// | --exercise EXERCISE] | --help | --version.
struct Options {
    std::optional<std::string> directory;
    Lesson_Options lessons;
};

void Print_Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: m47qv [--dir DIR] [--play LESSON [--speed 1|2|4] [--epoch SECONDS] | --record LESSON\n"
                 "              | --exercise EXERCISE]\n"
                 "       m47qv --help | --version\n"
                 "The M47QV simulator's front panel in a window. The instrument's files (M47SETUP.SET,\n"
                 "M47SYS.SET, M47FPOS.POS) are kept in $XDG_DATA_HOME/m47qv (~/.local/share/m47qv), or\n"
                 "beside the program when it runs from its build tree.\n"
                 "  --dir DIR          keep the instrument's files in DIR instead\n"
                 "  --play LESSON      replay a lesson (a script with captions) on a copy of its own\n"
                 "                     configuration, at --speed 1, 2 or 4, on the calendar from --epoch;\n"
                 "                     the instrument and its files are not started\n"
                 "  --record LESSON    record the session from the start as a lesson\n"
                 "  --exercise EXERCISE  work an exercise (a lesson with goals) on an instrument of its\n"
                 "                     own; its result is added to m47qv-exercise-results.csv\n"
                 "  --help             this text; --version: the version\n"
                 "In the window: F1..F6 the function keys, the arrows, Enter OK; ? the screen's help;\n"
                 "F12 the key map; F9 the Process panel (the trainer's water, faults, the trend);\n"
                 "Ctrl+L the CSV log, written beside the instrument's files; FILE > Play lesson,\n"
                 "Start exercise and Record lesson; HELP > User guide opens the guide in the browser\n"
                 "(/usr/share/doc/m47qv/guide.html when installed, the lessons in\n"
                 "/usr/share/doc/m47qv/lessons). See man m47qv.\n");
}

[[noreturn]] void Usage_Error(const std::string& message) {
    std::fprintf(stderr, "m47qv: %s\n", message.c_str());
    Print_Usage(stderr);
    std::exit(2);
}

Options Parse_Options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            Print_Usage(stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("m47qv %s\n", M47_VERSION_STRING);
            std::exit(0);
        } else if (a == "--dir") {
            if (i + 1 >= argc) Usage_Error("--dir needs a value");
            o.directory = argv[++i];
        } else if (a.rfind("--dir=", 0) == 0) {
            o.directory = a.substr(6);
        } else if (a == "--play" || a == "--record" || a == "--speed" || a == "--epoch" || a == "--exercise") {
            if (i + 1 >= argc) Usage_Error(a + " needs a value");
            const std::string v = argv[++i];
            if (a == "--play") {
                o.lessons.play = v;
            } else if (a == "--exercise") {
                o.lessons.exercise = v;
            } else if (a == "--record") {
                o.lessons.record = v;
            } else if (a == "--speed") {
                const auto speed = Parse_Number<int>(v);
                if (!speed || (*speed != 1 && *speed != 2 && *speed != 4)) Usage_Error("bad --speed " + Quoted(v) + " (1, 2 or 4)");
                o.lessons.speed = *speed;
            } else {
                const auto e = Parse_Number<std::int64_t>(v);
                if (!Is_Decimal(v) || !e || *e > MAX_EPOCH_SECONDS) Usage_Error("bad --epoch " + Quoted(v));
                o.lessons.epoch = *e;
            }
        } else {
            Usage_Error(a.empty() || a[0] != '-' ? "unexpected argument '" + a + "'" : "unknown option " + a);
        }
    }
    const Lesson_Options& l = o.lessons;
    if (!l.play.empty() && !l.record.empty()) Usage_Error("--play and --record together");
    if (!l.exercise.empty() && (!l.play.empty() || !l.record.empty())) Usage_Error("--exercise with --play or --record");
    if (l.play.empty() && (l.speed != 1 || l.epoch >= 0)) Usage_Error("--speed and --epoch are for --play");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    struct timespec started {};
    ::clock_gettime(CLOCK_REALTIME, &started);
    const Options options = Parse_Options(argc, argv);
    const std::string executable = Executable_Path();
    const Files_Place place = Instrument_Files_Place(executable, options.directory);
    if (place.directory.empty()) {
        if (place.usageError) Usage_Error(place.problem);
        std::fprintf(stderr, "m47qv: %s\n", place.problem.c_str());
        return 1;
    }
    if (!place.problem.empty()) std::fprintf(stderr, "m47qv: %s\n", place.problem.c_str());

    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface as the window system's own shared-memory image, not a texture of a
    // 3D renderer: the app sends a few small rectangles a second, and a 3D driver (a software
    // one under Xvfb) would cost far more memory and time than it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!Start_Video()) return 1;

    // One copy per display and per directory of files: a second start on this display
    // brings the first to the front; one on another display with the same files is refused.
    const std::string& files = place.directory;
    Single_Instance instance;
    switch (instance.Claim(Display_Key(SDL_GetCurrentVideoDriver()), files)) {
        case Single_Instance::Claim_Result::Claimed: break;
        case Single_Instance::Claim_Result::Raised: SDL_Quit(); return 0;
        case Single_Instance::Claim_Result::Files_In_Use:
            std::fprintf(stderr, "m47qv: a copy on another display keeps its files in %s; close it first\n",
                         files.c_str());
            SDL_Quit();
            return 1;
    }
    // Temporaries of a save that was killed, left by an earlier run; this copy alone writes
    // these files now.
    static constexpr const char* FILE_NAMES[] = {SETUP_FILE_NAME, SYSTEM_FILE_NAME, PLACEMENT_FILE_NAME};
    Posix_File_System().Remove_Stale_Temporaries(files, FILE_NAMES, started);


    // The panel's natural size, from the software canvas's fonts and pictures.
    Framebuffer probe(1, 1, 0);
    Software_Canvas probeCanvas(probe, Embedded_Pictures());
    const Client_Size natural = Instrument_Natural_Client_Size(probeCanvas);
    // A first guess at the size without the window's frame, which is known once it is mapped.
    const std::optional<Client_Size> remembered = Load_Window_Size();
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const Client_Size largest{std::max(usable.w, 1), std::max(usable.h, 1)};
    const Client_Size guess = remembered && Fits_Within(*remembered, largest)
                                  ? *remembered
                                  : Fitted_Window_Size(Frame_Size(natural), largest);
    SDL_Window* window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, guess.width,
                                          guess.height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "m47qv: cannot open a window (%s); run the headless simulator m47qv-script instead\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Settle_Window(window);
    int status = 0;
    {
        App app(window, natural, files, User_Guide_Path(executable), options.lessons);
        app.Open_At_Start_Size(remembered);
        app.Set_Instance(&instance);
        status = app.Start() ? app.Run() : 1;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
