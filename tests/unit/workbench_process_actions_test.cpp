// The Process panel's changes as every host carries them out: the instrument's process
// changes through shell/training.h, and a recording gets the script line of the change.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lesson/script_language.h"
#include "shell/instrument.h"
#include "shell/training.h"
#include "workbench/process_actions.h"

namespace m47::workbench {
namespace {

Panel_Action Action(Panel_Action_Kind kind, int channel, double value = 0.0, double ramp = 0.0) {
    Panel_Action a;
    a.kind = kind;
    a.channel = channel;
    a.value = value;
    a.rampSeconds = ramp;
    return a;
}

// Each change gives its line, and the line read back by the script language is the same
// change, so that a recorded lesson replays what the panel did.
TEST(ProcessActions, EachChangeOfTheProcessIsTheScriptLineThatDoesIt) {
    Panel_Action preset = Action(Panel_Action_Kind::Preset, 1);
    preset.preset = "salt-spike";
    Panel_Action fault = Action(Panel_Action_Kind::Fault, 0);
    fault.fault = Process_Fault::Short;
    const struct {
        Panel_Action action;
        const char* line;
    } cases[] = {
        {Action(Panel_Action_Kind::Resistivity, 0, 1e5, 0), "process A resistivity 1e+05"},
        {Action(Panel_Action_Kind::Conductivity, 1, 2.5e-6, 30), "process B conductivity 2.5e-06 ramp 30"},
        {Action(Panel_Action_Kind::Temperature, 0, -5.5, 0), "process A temperature -5.5"},
        {preset, "process B preset salt-spike"},
        {fault, "fault A short"},
    };
    for (const auto& c : cases) {
        const std::optional<Script_Command> command = Panel_Script_Command(c.action);
        ASSERT_TRUE(command.has_value()) << c.line;
        EXPECT_EQ(Script_Line(*command), c.line);
        const std::optional<Script_Command> back = Parse_Script_Line(c.line);
        ASSERT_TRUE(back.has_value()) << c.line;
        EXPECT_EQ(Script_Line(*back), Script_Line(*command));
    }
    for (const Panel_Action_Kind none : {Panel_Action_Kind::None, Panel_Action_Kind::Span, Panel_Action_Kind::Refused}) {
        EXPECT_FALSE(Panel_Script_Command(Action(none, 0)).has_value()) << static_cast<int>(none);
    }
}

// The change reaches the channel it names; one the instrument refuses changes nothing and
// says so, and the actions without a process change leave it alone.
TEST(ProcessActions, AChangeReachesItsChannelAndARefusedOneChangesNothing) {
    Instrument in;
    EXPECT_EQ(Apply_Panel_Action(in, Action(Panel_Action_Kind::Resistivity, 1, 1e5, 0)), Panel_Applied::Done);
    EXPECT_DOUBLE_EQ(Process_Resistivity(Instrument_Process(in), 1), 1e5);
    EXPECT_DOUBLE_EQ(Process_Resistivity(Instrument_Process(in), 0), PROCESS_NOMINAL_RESISTIVITY);
    EXPECT_EQ(Apply_Panel_Action(in, Action(Panel_Action_Kind::Conductivity, 0, 1e-4, 0)), Panel_Applied::Done);
    EXPECT_DOUBLE_EQ(Process_Resistivity(Instrument_Process(in), 0), 1e4);
    EXPECT_EQ(Apply_Panel_Action(in, Action(Panel_Action_Kind::Temperature, 0, 40, 0)), Panel_Applied::Done);
    EXPECT_DOUBLE_EQ(Process_Temperature(Instrument_Process(in), 0), 40);

    Panel_Action fault = Action(Panel_Action_Kind::Fault, 1);
    fault.fault = Process_Fault::Open;
    EXPECT_EQ(Apply_Panel_Action(in, fault), Panel_Applied::Done);
    EXPECT_EQ(Instrument_Process(in).channel[1].fault, Process_Fault::Open);
    EXPECT_EQ(Instrument_Process(in).channel[0].fault, Process_Fault::None);

    const Process_State before = Instrument_Process(in);
    Panel_Action unknown = Action(Panel_Action_Kind::Preset, 0);
    unknown.preset = "seawater";
    const Panel_Action refused[] = {Action(Panel_Action_Kind::Resistivity, 0, 1e12, 0),
                                    Action(Panel_Action_Kind::Temperature, 1, 300, 0),
                                    Action(Panel_Action_Kind::Resistivity, 0, 1e5, -1), unknown};
    for (const Panel_Action& a : refused) EXPECT_EQ(Apply_Panel_Action(in, a), Panel_Applied::Out_Of_Range);
    for (const Panel_Action_Kind none : {Panel_Action_Kind::None, Panel_Action_Kind::Span, Panel_Action_Kind::Refused}) {
        EXPECT_EQ(Apply_Panel_Action(in, Action(none, 0, 1e5)), Panel_Applied::Nothing);
    }
    for (int c = 0; c < PROCESS_CHANNELS; ++c) {
        EXPECT_DOUBLE_EQ(Process_Resistivity(Instrument_Process(in), c), Process_Resistivity(before, c)) << c;
        EXPECT_DOUBLE_EQ(Process_Temperature(Instrument_Process(in), c), Process_Temperature(before, c)) << c;
    }
}

}  // namespace
}  // namespace m47::workbench
