// SPDX-License-Identifier: MIT
// A sequence played by a chain of one-shot timers: a figure's frames placed
// beforehand, each tick of the chain showing some and hiding others, and
// handing on to the next timer. The sequence is data, one tick a row; each
// row is the handler of its timer, and the one player below does every row
// of every sequence, in any window.
#pragma once

#include "ui/script.h"

#include <array>

namespace dl::ui {

struct SequenceStep {
    enum class Act { None, Show, Hide, SwitchOn, SwitchOff };
    Act act = Act::None;
    ControlRef control{};
};

constexpr SequenceStep show(ControlRef control) {
    return {SequenceStep::Act::Show, control};
}
constexpr SequenceStep hide(ControlRef control) {
    return {SequenceStep::Act::Hide, control};
}
constexpr SequenceStep switch_on(ControlRef timer) {
    return {SequenceStep::Act::SwitchOn, timer};
}
constexpr SequenceStep switch_off(ControlRef timer) {
    return {SequenceStep::Act::SwitchOff, timer};
}

// One tick: its steps, done in this order; those unused stay None. A timer's
// `on_timer` names its row.
struct SequenceTick {
    std::array<SequenceStep, 5> steps{};

    void operator()(Script& app) const {
        for (const SequenceStep& step : steps) {
            switch (step.act) {
            case SequenceStep::Act::None:
                break;
            case SequenceStep::Act::Show:
                app[step.control].set_visible(true);
                break;
            case SequenceStep::Act::Hide:
                app[step.control].set_visible(false);
                break;
            case SequenceStep::Act::SwitchOn:
                app[step.control].set_enabled(true);
                break;
            case SequenceStep::Act::SwitchOff:
                app[step.control].set_enabled(false);
                break;
            }
        }
    }
};

// The usual tick of a chain: the next frame shows, the last one goes, and
// the chain goes on to its next timer.
constexpr SequenceTick stride(ControlRef shows, ControlRef hides, ControlRef own_timer,
                              ControlRef next_timer) {
    return {{show(shows), hide(hides), switch_off(own_timer), switch_on(next_timer)}};
}

} // namespace dl::ui
