// Skerrymoor: Driftlantern, version 0.01.
#include "app/window_list.h"
#include "ui/sdl_platform.h"

#include <iostream>

int main() {
    using namespace dl;
    try {
        ui::SdlPlatform platform;
        ui::Application app(platform, app::window_list());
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
