// SPDX-License-Identifier: MIT AND CC-BY-4.0
#include "game/room.h"

#include "game/catalogue.h"
#include "game/inventory.h"
#include "game/screen_fit.h"
#include "ui/script.h"
#include "ui/sequence.h"

#include <array>
#include <cstddef>

namespace dl::game {

using namespace ui;

namespace {

// The room's script, below the description that names it.
void load_room(Script& app);
void walk_to_door(Script& app);
void hide_locked_speech(Script& app);
void say_door_is_locked(Script& app);
void take_doormat(Script& app);
void open_inventory(Script& app);
void hide_key_speech(Script& app);
void open_door(Script& app);
void finish_demo(Script& app);
void close_room(Script& app);
// The walk to the door, one tick of its chain of timers a row.
extern const std::array<SequenceTick, walk_timers.size()> walk;

// --- The room's description ------------------------------------------------------

constexpr StoredColour black = stored_rgb(0, 0, 0);
constexpr StoredColour magenta = stored_rgb(0xC0, 0x00, 0xC0);
constexpr StoredColour light_grey = stored_rgb(0xC0, 0xC0, 0xC0);
constexpr FontDescription speech_font{"Arial", 12.0f, 700};
constexpr std::string_view door_tip = "Door to Governor's Mansion";
// In keyboard play the keys go round the room from the top as the eye does:
// the door (whichever of its two hotspots answers), the doormat below it,
// then "Inventory" at the bottom.
constexpr int door_focus = 0, doormat_focus = 1, inventory_focus = 2;

// The door's rectangle: both hotspots lie on it, and the black doorway that
// shows once it opens fills it but for its last column of pixels.
struct DoorRect {
    Twips left, top, width, height;
};
constexpr DoorRect door{2265, 3495, 1095, 1860};
constexpr Twips doorway_width = door.width - 15;

constexpr ControlDescription timer(std::string_view name, int interval_ms, Handler on_timer) {
    return {.name = name,
            .kind = ControlKind::Timer,
            .enabled = false,
            .interval_ms = interval_ms,
            .on_timer = on_timer};
}

// The timer of the walk's row `row`, which does that row at its tick.
constexpr ControlDescription walk_timer(std::size_t row) {
    return timer(walk_timers[row], 150, walk[row]);
}

// A frame of the character, hidden until the walk shows it; it takes the
// size of its picture.
constexpr ControlDescription sprite(std::size_t frame, const formats::Asset& pose, Twips left,
                                    Twips top, Twips width, Twips height) {
    return {.name = walk_frames[frame],
            .kind = ControlKind::Image,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .visible = frame == standing_frame,
            .picture = pose};
}

constexpr ControlDescription speech(std::string_view name, Twips left, Twips width,
                                    std::string_view caption) {
    return {.name = name,
            .kind = ControlKind::Label,
            .left = left,
            .top = 4200,
            .width = width,
            .height = 285,
            .visible = false,
            .caption = caption,
            .back_style = BackStyle::Transparent,
            .fore_color = magenta,
            .auto_size = true,
            .font = speech_font};
}

// Front-most first: the character is drawn over the doormat and the open
// doorway, and the trigger lies over the opener on the same rectangle.
constexpr ControlDescription controls[] = {
    timer("timFinish", 1000, finish_demo),
    timer("timKey", 5000, hide_key_speech),
    timer("speechDoorIsLocked", 2000, hide_locked_speech),
    timer("timOpenDoor", 150, open_door),
    walk_timer(11),
    walk_timer(10),
    walk_timer(9),
    walk_timer(8),
    walk_timer(7),
    walk_timer(6),
    walk_timer(5),
    walk_timer(4),
    walk_timer(3),
    walk_timer(2),
    walk_timer(1),
    walk_timer(0),
    speech("lblKey", 120, 5355, "Hmm...A key!  Maybe this will work in the door..."),
    sprite(frame_at_the_door, assets::walk_up, 2400, 4560, 750, 1410),
    {.name = "lblDoorwayTrigger",
     .kind = ControlKind::Label,
     .left = door.left,
     .top = door.top,
     .width = door.width,
     .height = door.height,
     .focus_order = door_focus,
     .tool_tip = door_tip,
     .back_style = BackStyle::Transparent,
     .on_click = walk_to_door},
    {.name = "lblDoorOpener",
     .kind = ControlKind::Label,
     .left = door.left,
     .top = door.top,
     .width = door.width,
     .height = door.height,
     .focus_order = door_focus,
     .tool_tip = door_tip,
     .back_style = BackStyle::Transparent,
     .back_color = magenta,
     .fore_color = magenta,
     .on_click = say_door_is_locked},
    speech("lblDoorIsLocked", 1320, 2880, "Locked...What a surprise!"),
    {.name = "lblInventory",
     .kind = ControlKind::Label,
     .left = 8280,
     .top = 6720,
     .width = 1215,
     .height = 375,
     .focus_order = inventory_focus,
     .caption = "Inventory",
     .back_style = BackStyle::Transparent,
     .back_color = light_grey,
     .fore_color = magenta,
     .font = {"Arial", 14.25f, 400},
     .on_click = open_inventory},
    sprite(standing_frame, assets::stand_still, 120, 5160, 780, 1410),
    sprite(9, assets::walk_together, 2385, 5160, 600, 1410),
    sprite(8, assets::walk_half, 2145, 5160, 570, 1410),
    sprite(7, assets::walk_full, 1785, 5190, 930, 1380),
    sprite(6, assets::walk_half, 1665, 5160, 570, 1410),
    sprite(5, assets::walk_together, 1320, 5160, 600, 1410),
    sprite(4, assets::walk_half, 1080, 5160, 570, 1410),
    sprite(3, assets::walk_full, 720, 5190, 930, 1380),
    sprite(2, assets::walk_half, 600, 5160, 570, 1410),
    sprite(1, assets::walk_together, 360, 5160, 600, 1410),
    {.name = "shpDoor",
     .kind = ControlKind::Shape,
     .left = door.left,
     .top = door.top,
     .width = doorway_width,
     .height = door.height,
     .visible = false,
     .back_style = BackStyle::Opaque,
     .back_color = black,
     .border_color = black},
    // The picture is squashed to half its height so that the mat lies flat on the lawn.
    {.name = "picDoormat",
     .kind = ControlKind::Image,
     .left = 1920,
     .top = 5400,
     .width = 1755,
     .height = 405,
     .focus_order = doormat_focus,
     .tool_tip = "Doormat",
     .keyboard_name = "Doormat on the stoop",
     .stretch = true,
     .picture = assets::room_doormat,
     .on_click = take_doormat},
};

// A control of the room by name, checked against its description as the
// program builds.
consteval ControlRef in_room(std::string_view name) {
    return {&frmDemo1, control_index(controls, name)};
}
template <std::size_t N>
consteval std::array<ControlRef, N> in_room(const std::array<std::string_view, N>& names) {
    std::array<ControlRef, N> found{};
    for (std::size_t i = 0; i < N; ++i)
        found[i] = in_room(names[i]);
    return found;
}

} // namespace

namespace room {
constexpr ControlRef lblKey = in_room("lblKey");
constexpr ControlRef timKey = in_room("timKey");
constexpr ControlRef lblDoorOpener = in_room("lblDoorOpener");
constexpr ControlRef timOpenDoor = in_room("timOpenDoor");
constexpr ControlRef timFinish = in_room("timFinish");
} // namespace room

namespace {

using namespace room;
constexpr ControlRef lblDoorIsLocked = in_room("lblDoorIsLocked");
constexpr ControlRef speechDoorIsLocked = in_room("speechDoorIsLocked");
constexpr ControlRef lblDoorwayTrigger = in_room("lblDoorwayTrigger");
constexpr ControlRef shpDoor = in_room("shpDoor");
constexpr ControlRef picDoormat = in_room("picDoormat");
constexpr auto timers = in_room(walk_timers);
constexpr auto frames = in_room(walk_frames);

void load_room(Script& app) {
    FormView room = app.form(frmDemo1);
    FitToScreen(app, room);
    CenterOnScreen(app, room);
    // Visible only now, so that the room first shows at its final size and place.
    room.set_visible(true);
    app.load(frmInventory);
}

// --- The walk to the door ---------------------------------------------------------
//
// Every frame of the character is a picture placed in the room beforehand; the
// walk only shows one and hides another, one row per 150 ms tick of a chain
// of one-shot timers, each row its timer's handler (ui/sequence.h plays it).
// Nothing guards against a second click on the door: it starts a second pass
// alongside the first.

constexpr ControlRef at_the_door = frames[frame_at_the_door];

constexpr std::array<SequenceTick, walk_timers.size()> walk{{
    {{hide(frames[standing_frame]), show(frames[1]), switch_off(timers[0]), switch_on(timers[1])}},
    stride(frames[2], frames[1], timers[1], timers[2]),
    stride(frames[3], frames[2], timers[2], timers[3]),
    stride(frames[4], frames[3], timers[3], timers[4]),
    // Row 4 once more: the half stride of picWalk4 stays for two ticks.
    stride(frames[4], frames[3], timers[4], timers[5]),
    stride(frames[5], frames[4], timers[5], timers[6]),
    stride(frames[6], frames[5], timers[6], timers[7]),
    stride(frames[7], frames[6], timers[7], timers[8]),
    stride(frames[8], frames[7], timers[8], timers[9]),
    stride(frames[9], frames[8], timers[9], timers[10]),
    stride(at_the_door, frames[9], timers[10], timers[11]),
    // At the door: he finds it locked, and from now on a click on the door
    // reaches lblDoorOpener behind the trigger. The speech timer is never
    // switched off again.
    {{show(at_the_door), show(lblDoorIsLocked), switch_on(speechDoorIsLocked),
      hide(lblDoorwayTrigger), switch_off(timers[11])}},
}};

void walk_to_door(Script& app) {
    app[timers[0]].set_enabled(true);
}

void hide_locked_speech(Script& app) {
    app[lblDoorIsLocked].set_visible(false);
}

// --- The doormat, the key and the door -----------------------------------------

void say_door_is_locked(Script& app) {
    app[lblDoorIsLocked].set_visible(true);
    // Usually running already since the walk: then the speech goes at its next tick.
    app[speechDoorIsLocked].set_enabled(true);
}

void take_doormat(Script& app) {
    app[picDoormat].set_visible(false);
    app[inventory::picDoormat].set_visible(true);
}

void open_inventory(Script& app) {
    app.show(frmInventory);
}

void hide_key_speech(Script& app) {
    app[lblKey].set_visible(false);
}

void open_door(Script& app) {
    app[shpDoor].set_visible(true);
    app[lblDoorwayTrigger].set_enabled(false);
    app[timOpenDoor].set_enabled(false);
}

// --- The finish ----------------------------------------------------------------

void ShowVictoryMessage(Script& app) {
    app.message_box("Congratulations - You've beaten the shortest demo since KVR!",
                    "Skerry3D System Message");
}

void finish_demo(Script& app) {
    // timFinish stays on while the box is up. No timer ticks while a modal box
    // is open, so it cannot tick again underneath the congratulations and
    // open a second box: the demo ends once, when the player dismisses it.
    ShowVictoryMessage(app);
    app[timFinish].set_enabled(false);
    app.unload(frmDemo1);
    app.end();
}

// Closing the room from the desktop leaves as the finish does, without the message.
void close_room(Script& app) {
    app.unload(frmDemo1);
    app.end();
}

} // namespace

const WindowDescription frmDemo1{
    .name = "frmDemo1",
    .caption = "DLN Demo",
    .client_left = 1215,
    .client_top = 960,
    .client_width = 9600,
    .client_height = 7200,
    .border_style = BorderStyle::None,
    .shares_focus_ring = true,
    .start_up_position = StartUpPosition::CenterScreen,
    .mouse_pointer = MousePointer::Custom,
    .picture = assets::room_background,
    .mouse_icon = assets::room_cursor,
    .visible = false,
    .controls = controls,
    .on_load = load_room,
    .on_close_request = close_room,
};

} // namespace dl::game
