/*
 * Runs a modeless window that shows two process channels and changes them on request. Opening it
 * fills the fields and starts a one-second timer, and each tick rewrites the state lines from the
 * instrument. A button press is resolved to a channel and an action, passed to the instrument, and
 * followed at once by a fresh state line. The process values live in the instrument, so closing
 * the window loses only text that was typed and not set. The shared window handle is what keeps a
 * second copy from opening.
 */
#include "process_dialog.h"

#include <cstdio>
#include <string>

#include "resource.h"
#include "shell/training.h"
#include "trace.h"
#include "win32_host.h"

namespace m47::win32 {

namespace {

constexpr UINT_PTR REFRESH_TIMER = 1;
constexpr UINT REFRESH_MS = 1000;
// A control's id is its channel's base plus a common offset, so one piece of code serves both
// channels. The two id ranges must not overlap.
constexpr int BASES[PROCESS_CHANNELS] = {IDC_PROC_A, IDC_PROC_B};
// Indexed by a fault button's offset from IDC_PROC_FAULT, so this order must match the ids of the
// buttons.
constexpr Process_Fault FAULTS[] = {Process_Fault::None, Process_Fault::Open, Process_Fault::Short,
                                    Process_Fault::Temperature};

// Four significant digits, with an exponent once the number needs it: 12345.6 gives 1.235e+04.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

void Show_State(HWND dialog) {
    const Process_State& p = Instrument_Process(The_Instrument());
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        const double rho = Process_Resistivity(p, c);
        // Conductivity is the reciprocal of resistivity, scaled to microsiemens: 50000 ohm-cm
        // gives 1e6 / 50000 = 20 uS/cm.
        std::string line = std::string(c == 0 ? "A: " : "B: ") + Number(rho) + " ohm-cm, " + Number(1e6 / rho) +
                           " uS/cm, " + Number(Process_Temperature(p, c)) + " deg C";
        if (p.channel[c].fault != Process_Fault::None) line += ", fault: " + std::string(Process_Fault_Name(p.channel[c].fault));
        SetDlgItemTextA(dialog, BASES[c] + IDC_PROC_STATE, line.c_str());
    }
}

// A field's whole text, however long.
std::string Field_Text(HWND dialog, int id) {
    const HWND field = GetDlgItem(dialog, id);
    const int length = field != nullptr ? GetWindowTextLengthA(field) : 0;
    // One char more than the text, because GetWindowTextA also writes a terminating null. The
    // resize to the count it returns drops that null, and leaves an empty string when the field is
    // missing.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(field, text.data(), length + 1)));
    return text;
}

// "Set": the resistivity and the temperature typed, over the ramp time typed. A field that
// holds no number of its range is refused with the reason, and the process keeps its values.
void Set_Channel(HWND dialog, int c) {
    const int base = BASES[c];
    struct Field {
        int id;
        const Process_Number_Kind& kind;
    };
    // The order fixes the meaning of values below: 0 is the resistivity, 1 the temperature, 2 the
    // ramp time.
    const Field fields[] = {{base + IDC_PROC_RES, Process_Quantity_Number(Process_Quantity::Resistivity)},
                            {base + IDC_PROC_TEMP, Process_Quantity_Number(Process_Quantity::Temperature)},
                            {base + IDC_PROC_RAMP, Process_Ramp_Number()}};
    double values[3] = {};
    std::string refusal;
    // Stops at the first refused field, so one message names one reason. Nothing is sent to the
    // instrument until all three have been read, so a bad ramp time cannot leave a channel half
    // changed.
    for (int i = 0; i < 3 && refusal.empty(); ++i) {
        const Typed_Number n = Read_Process_Number(Field_Text(dialog, fields[i].id), fields[i].kind);
        if (n.value) {
            values[i] = *n.value;
        } else {
            refusal = std::string("Channel ") + static_cast<char>('A' + c) + ", " + std::string(fields[i].kind.name) +
                      ": " + n.refusal;
        }
    }
    Instrument& in = The_Instrument();
    if (refusal.empty()) {
        // Each value is in the range that Instrument_Set_Process checks, so neither refuses.
        (void)Instrument_Set_Process(in, c, Process_Quantity::Resistivity, values[0], values[2]);
        (void)Instrument_Set_Process(in, c, Process_Quantity::Temperature, values[1], values[2]);
    }
    M47_TRACE_LINE("process %c set %s%s", 'A' + c, refusal.empty() ? "ok" : "refused: ", refusal.c_str());
    // Logs the targets, not the present values; after a refusal these are the old ones.
    M47_TRACE_LINE("process %c to %.17g ohm-cm %.17g deg C", 'A' + c, Instrument_Process(in).channel[c].resistivity.to,
                   Instrument_Process(in).channel[c].temperature.to);
    if (!refusal.empty()) {
        MessageBoxA(dialog, refusal.c_str(), "Process", MB_OK | MB_ICONWARNING);
        M47_TRACE_LINE("process %c message box closed", 'A' + c);
    }
}

// The typed fields of a channel show where its process is heading.
void Fill_Values(HWND dialog, int c) {
    const Process_Channel& pc = Instrument_Process(The_Instrument()).channel[c];
    SetDlgItemTextA(dialog, BASES[c] + IDC_PROC_RES, Number(pc.resistivity.to).c_str());
    SetDlgItemTextA(dialog, BASES[c] + IDC_PROC_TEMP, Number(pc.temperature.to).c_str());
}

void Fill(HWND dialog) {
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        Fill_Values(dialog, c);
        SetDlgItemTextA(dialog, BASES[c] + IDC_PROC_RAMP, "0");
        for (int i = 0; i < 4 && i < static_cast<int>(Process_Presets().size()); ++i) {
            SetDlgItemTextA(dialog, BASES[c] + IDC_PROC_PRESET + i, std::string(Process_Presets()[i].name).c_str());
        }
    }
    Show_State(dialog);
}

// True when the id was handled. The loop tries the id against each channel's base: BASES[1] +
// IDC_PROC_FAULT + 2 matches nothing for channel 0, then gives FAULTS[2], Short, for channel 1.
bool On_Command(HWND dialog, int id) {
    if (id == IDCANCEL) {
        // A modeless dialog is ended with DestroyWindow, not EndDialog. The title bar's close box
        // comes here too, as the default dialog procedure turns WM_CLOSE into IDCANCEL.
        DestroyWindow(dialog);
        return true;
    }
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        const int k = id - BASES[c];
        if (k == IDC_PROC_SET) {
            Set_Channel(dialog, c);
        } else if (k >= IDC_PROC_PRESET && k < IDC_PROC_PRESET + 4) {
            const std::string name(Process_Presets()[static_cast<std::size_t>(k - IDC_PROC_PRESET)].name);
            (void)Instrument_Process_Preset(The_Instrument(), c, name);
            // A preset moves the targets, so the typed fields are rewritten to match; the ramp
            // field keeps its text.
            Fill_Values(dialog, c);
            M47_TRACE_LINE("process %c preset %s", 'A' + c, name.c_str());
        } else if (k >= IDC_PROC_FAULT && k < IDC_PROC_FAULT + 4) {
            const Process_Fault f = FAULTS[k - IDC_PROC_FAULT];
            (void)Instrument_Set_Fault(The_Instrument(), c, f);
            M47_TRACE_LINE("fault %c %s", 'A' + c, std::string(Process_Fault_Name(f)).c_str());
        } else {
            continue;
        }
        Show_State(dialog);
        return true;
    }
    return false;
}

INT_PTR CALLBACK Process_Dialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            Fill(dialog);
            SetTimer(dialog, REFRESH_TIMER, REFRESH_MS, nullptr);
            M47_TRACE_LINE("process dialog open");
            return TRUE;
        case WM_TIMER:
            if (wParam == REFRESH_TIMER) Show_State(dialog);
            return TRUE;
        case WM_COMMAND:
            return On_Command(dialog, LOWORD(wParam)) ? TRUE : FALSE;
        case WM_DESTROY:
            KillTimer(dialog, REFRESH_TIMER);
            // Must be cleared here, or the next open would try to show a destroyed window instead
            // of creating one.
            Handles().processDialog = nullptr;
            M47_TRACE_LINE("process dialog closed");
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void Open_Process_Dialog(HWND owner) {
    Shell_Handles& h = Handles();
    if (h.processDialog == nullptr) {
        // WM_INITDIALOG runs inside this call, before the handle is stored, which is why the
        // helpers take the dialog as a parameter. If creation fails the handle stays null and a
        // later call tries again.
        h.processDialog = CreateDialogParamA(h.instance, "Process", owner, Process_Dialog_Proc, 0);
    }
    if (h.processDialog != nullptr) {
        ShowWindow(h.processDialog, SW_SHOW);
        SetForegroundWindow(h.processDialog);
    }
}

HWND Process_Dialog() { return Handles().processDialog; }

}  // namespace m47::win32
