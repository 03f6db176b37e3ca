// SPDX-License-Identifier: MIT
// The fixed records that every window of the game is built from. Each window
// keeps its description as a table next to its handlers; nothing here changes
// at run time. Geometry is in twips (15 to the pixel on the design screen),
// colours are stored the way the window system stores them, 0x00BBGGRR.
#pragma once

#include "formats/picture.h"
#include "ui/embedded_object.h"
#include "ui/handler.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace dl::ui {

using Twips = int;
using StoredColour = std::uint32_t;

// A control's length in whole pixels, as its rectangle takes it.
inline int control_pixels(Twips twips, float twips_per_pixel) {
    return int(float(twips) / twips_per_pixel);
}

// Not a colour of its own: whatever the system uses for window text.
inline constexpr StoredColour system_window_text = 0x80000008;
// The face of buttons and dialogs, the default background of most controls.
inline constexpr StoredColour system_button_face = 0x8000000F;

inline constexpr StoredColour stored_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return StoredColour(r) | StoredColour(g) << 8 | StoredColour(b) << 16;
}

enum class ControlKind {
    Timer,
    Label,
    Image,
    Shape,
    CommandButton,
    Frame,
    PictureBox,
    ObjectContainer,
    // No kind: how many there are. A new kind goes above it, and needs its
    // row in ui/control_kinds.cpp, or the build stops there.
    Count
};
enum class BackStyle { Transparent = 0, Opaque = 1 };
enum class Alignment { Left = 0, Center = 2 };
enum class BorderStyle { None = 0, FixedDialog = 3, FixedToolWindow = 4 };
enum class StartUpPosition { Stored = 0, CenterScreen = 2 };
enum class MousePointer { Default = 0, Custom = 99 };
enum class WindowState { Normal = 0, Maximized = 2 };

struct FontDescription {
    std::string_view face; // empty: the window system's default user-interface font
    float points = 0;
    int weight = 400; // 400 regular, 700 bold
};

// What a picture-valued property (`Picture`, `Icon`, `MouseIcon`) holds: one
// of the image files built into the game, or a picture the toolkit draws
// itself; empty when the property holds no picture.
class PictureRef {
  public:
    using Drawn = const formats::Picture& (*)();

    constexpr PictureRef() = default;
    constexpr PictureRef(const formats::Asset& file) : file_(&file) {}
    constexpr PictureRef(Drawn drawn) : drawn_(drawn) {}

    const formats::Asset* file() const { return file_; }
    Drawn drawn() const { return drawn_; }

  private:
    const formats::Asset* file_ = nullptr;
    Drawn drawn_ = nullptr;
};

struct ControlDescription {
    std::string_view name;
    ControlKind kind{};
    std::string_view container{}; // empty: the window; otherwise the name of a Frame
    Twips left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    int focus_order = -1;
    std::string_view caption{};
    std::string_view tool_tip{};
    // What keyboard play calls a place that takes clicks, outlined on the
    // screen and spoken; empty: its tool tip, or else its caption.
    std::string_view keyboard_name{};
    int interval_ms = 0;
    BackStyle back_style = BackStyle::Opaque;
    // The colour properties keep the stored form's own names (BackColor,
    // ForeColor, BorderColor), so a description reads like the form it
    // mirrors; everywhere else the code says colour.
    StoredColour back_color = system_button_face;
    StoredColour fore_color = system_window_text;
    StoredColour border_color = 0;
    Alignment alignment = Alignment::Left;
    bool auto_size = false;
    FontDescription font{};
    bool stretch = false;
    PictureRef picture{};                          // images and picture boxes only
    EmbeddedObjectFactory create_object = nullptr; // object containers only
    Handler on_click = nullptr;
    Handler on_timer = nullptr;
};

struct WindowDescription {
    std::string_view name;
    std::string_view caption{};
    Twips client_left = 0, client_top = 0, client_width = 0, client_height = 0;
    BorderStyle border_style = BorderStyle::None;
    bool control_box = true;
    bool key_preview = false;
    // In keyboard play the places of this window that take clicks take the
    // focus too, in one ring with those of every other window that shares
    // it, in focus order, window by window in the order of the window list.
    bool shares_focus_ring = false;
    bool show_in_taskbar = true;
    StartUpPosition start_up_position = StartUpPosition::Stored;
    StoredColour back_color = system_button_face;
    MousePointer mouse_pointer = MousePointer::Default;
    PictureRef picture{}; // drawn behind every control, at its natural size
    PictureRef icon{};
    PictureRef mouse_icon{}; // the pointer over the window when `mouse_pointer` is Custom
    bool visible = true;
    std::span<const ControlDescription> controls{};
    // The windows this one leads the player to: their pictures are decoded
    // on a thread while this one waits for the player.
    std::span<const WindowDescription* const> leads_to{};
    Handler on_load = nullptr;
    KeyHandler on_key_press = nullptr;
    // What a close request from the window system does; none: it is ignored.
    Handler on_close_request = nullptr;
};

} // namespace dl::ui
