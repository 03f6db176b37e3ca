// Skerrymoor: Driftlantern, version 0.01.
#include "app/standard_streams.h"
#include "app/window_list.h"
#include "ui/sdl_platform.h"

#include <iostream>

int main() {
    using namespace dl;
    app::make_standard_streams_safe();
    try {
        ui::SdlPlatform platform;
        ui::Application app(platform, app::window_list(), app::built_in_assets());
        app.fonts().check_installed();
        return app.run(app::start_up);
    } catch (const ui::FontMissing& missing) {
        std::cerr << "driftlantern: " << missing.what() << "\n";
    } catch (const ui::PlatformError& failure) {
        std::cerr << "driftlantern: cannot open a window: " << failure.what() << "\n";
    } catch (const assets::DecodeError& damaged) {
        std::cerr << "driftlantern: a picture is damaged: " << damaged.what() << "\n";
    }
    return 1;
}
