// SPDX-License-Identifier: MIT
#include "app/play_aids.h"

#include <ostream>

namespace dl::app {

ui::PlayAids play_aids_asked(const PlayOptions& options, platform::Platform& platform,
                             std::ostream& err) {
    ui::PlayAids aids{.keyboard = options.keyboard, .speech = nullptr};
    if (!options.speak && !options.keyboard)
        return aids;
    try {
        aids.speech = platform.open_speech();
    } catch (const platform::SpeechUnavailable& why) {
        // Keyboard play alone asked for speech only where there is some.
        if (options.speak)
            err << "driftlantern: cannot speak: " << why.what() << "\n";
    }
    return aids;
}

} // namespace dl::app
