/*
 * Translates a panel action into a script command, then uses that command's verb to pick the
 * instrument call. An action without a command reaches no instrument call, so recording and
 * applying agree on what counts as a change.
 */
#include "workbench/process_actions.h"

#include "shell/training.h"

namespace m47::workbench {

// No range is checked here: a command comes back for a value the instrument may still refuse, and
// only the result of Apply_Panel_Action tells.
std::optional<Script_Command> Panel_Script_Command(const Panel_Action& a) {
    Script_Command c;
    c.channel = a.channel;
    switch (a.kind) {
        case Panel_Action_Kind::Resistivity:
        case Panel_Action_Kind::Conductivity:
        case Panel_Action_Kind::Temperature:
            c.verb = Script_Verb::Process;
            c.quantity = a.kind == Panel_Action_Kind::Resistivity    ? Process_Quantity::Resistivity
                         : a.kind == Panel_Action_Kind::Conductivity ? Process_Quantity::Conductivity
                                                                     : Process_Quantity::Temperature;
            // Passed on in the action's unit, which for a conductivity is S/cm, as the panel has
            // already divided by a million.
            c.value = a.value;
            c.rampSeconds = a.rampSeconds;
            return c;
        case Panel_Action_Kind::Preset:
            c.verb = Script_Verb::Preset;
            c.text = a.preset;
            return c;
        case Panel_Action_Kind::Fault:
            c.verb = Script_Verb::Fault;
            c.fault = a.fault;
            return c;
        case Panel_Action_Kind::None:
        case Panel_Action_Kind::Span:
        case Panel_Action_Kind::Refused: break;
    }
    return std::nullopt;
}

Panel_Applied Apply_Panel_Action(Instrument& in, const Panel_Action& a) {
    const std::optional<Script_Command> c = Panel_Script_Command(a);
    if (!c) return Panel_Applied::Nothing;
    bool ok = false;
    switch (c->verb) {
        case Script_Verb::Process: ok = Instrument_Set_Process(in, a.channel, c->quantity, a.value, a.rampSeconds); break;
        case Script_Verb::Preset: ok = Instrument_Process_Preset(in, a.channel, a.preset); break;
        case Script_Verb::Fault: ok = Instrument_Set_Fault(in, a.channel, a.fault); break;
        // Panel_Script_Command sets just the three verbs above; another would leave ok false and
        // report Out_Of_Range.
        default: break;
    }
    return ok ? Panel_Applied::Done : Panel_Applied::Out_Of_Range;
}

}  // namespace m47::workbench
