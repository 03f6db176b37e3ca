// SPDX-License-Identifier: MIT
// A loaded window and its controls: built from the window's description when
// it is loaded, holding every current value until it is unloaded.
#pragma once

#include "formats/picture.h"
#include "platform/platform.h"
#include "ui/control_kind.h"
#include "ui/description.h"
#include "ui/surface.h"
#include "ui/text.h"
#include "ui/toolkit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dl::ui {

class Control;
class Window;

// Whether a control that shows a picture shows it at the picture's own size
// (enlarged to the game's scale), not stretched over its rectangle.
bool drawn_at_natural_size(const ControlDescription& control);

// What the player is told a control is, when it has the focus or the
// hotspots are shown: its keyboard name, its tool tip, or its caption.
std::string_view name_for_player(const Control& control);

class Control {
  public:
    Control(Window& window, const ControlDescription& description, Control* container);

    const ControlDescription& description() const { return description_; }
    std::string_view name() const { return description_.name; }
    ControlKind kind() const { return description_.kind; }
    const ControlKindTraits& traits() const { return traits_of(kind()); }
    Window& window() const { return window_; }
    Control* container() const { return container_; }

    bool visible() const { return visible_; }
    void set_visible(bool visible);
    bool enabled() const { return enabled_; }
    // For a timer, switching it on or off (the countdown rules are here).
    void set_enabled(bool enabled);
    const std::string& caption() const { return caption_; }
    void set_caption(std::string caption);
    // The caption's lines as drawn in `font`, rasterised again only when
    // caption, font or width change.
    const std::vector<TextCoverage>&
    rendered_caption(Font& font, std::optional<int> wrap_width = std::nullopt) {
        return rendered_caption_.lines(font, caption_, wrap_width);
    }

    // The rectangle in pixels, relative to the window's client area.
    platform::PixelRect rect() const { return rect_; }
    // The part of the client area this control can be seen in: its
    // container's client area, itself clipped to the window's.
    platform::PixelRect clip() const;

    // The picture the property holds, at its own size.
    const Surface* picture() const { return picture_.get(); }
    // The picture as the window draws it: at the game's scale, or stretched.
    const Surface* drawn_picture() const { return drawn_picture_.get(); }
    EmbeddedObject* object() const { return object_.get(); }
    // An object container's object does its default verb, on this platform.
    void do_default_verb();

    // Timers only: when the running countdown ends, and in which order
    // timers due at the same moment tick.
    std::optional<std::uint64_t> timer_deadline() const {
        return timer_running() ? std::optional(deadline_) : std::nullopt;
    }
    std::uint64_t timer_sequence() const { return sequence_; }
    bool timer_running() const { return traits().counts_down && enabled_; }
    // The tick has come: the next countdown starts where this one ended.
    void restart_countdown(std::uint64_t now);

  private:
    friend class Window;
    // Its rectangle and pictures at the toolkit's scale: when it is built,
    // and again when the game comes to draw at another scale.
    void lay_out();
    void fit_to_caption();

    Window& window_;
    const ControlDescription& description_;
    Control* container_;
    bool visible_;
    bool enabled_;
    std::string caption_;
    RenderedText rendered_caption_;
    platform::PixelRect rect_;
    std::shared_ptr<const Surface> picture_;
    std::shared_ptr<const Surface> drawn_picture_;
    std::unique_ptr<EmbeddedObject> object_;
    std::uint64_t deadline_ = 0;
    std::uint64_t sequence_ = 0;
};

// The frame around a window's client area, in pixels, as the game draws it.
struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    int title_bar = 0; // included in top
};
// At a `scale` above 1 the frame is that many times as wide.
FrameInsets frame_insets(const WindowDescription& description, int scale);

class Window {
  public:
    // A message box names the window it belongs to (none at start-up: 0).
    Window(Toolkit& toolkit, const WindowDescription& description,
           std::optional<platform::WindowHandle> box_owner = std::nullopt);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowDescription& description() const { return description_; }
    std::string_view name() const { return description_.name; }
    Toolkit& toolkit() const { return toolkit_; }
    // The window system's window: 0 until the window is first shown.
    platform::WindowHandle handle() const { return handle_; }

    Control& control(std::string_view name);
    Control* find_control(std::string_view name);
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    bool visible() const { return visible_; }
    void set_visible(bool visible);
    const std::string& caption() const { return caption_; }

    // Outer size and place, frame included, in twips as single-precision
    // numbers, the way the screen-fit steps read and set them.
    float width() const { return width_; }
    float height() const { return height_; }
    float left() const { return left_; }
    float top() const { return top_; }
    void set_width(float twips);
    void set_height(float twips);
    void set_left(float twips);
    void set_top(float twips);
    // Moves the window's outer top-left corner to a place on the desktop, in
    // one request to the window system.
    void move_to(platform::PixelPoint outer_corner);
    // The window system reports where the window really lies (a window
    // manager may place it by itself): `Left` and `Top` follow.
    void window_system_moved_it(platform::PixelPoint outer_corner);
    WindowState window_state() const { return window_state_; }
    void set_window_state(WindowState state);
    // The screen changed its size, and the toolkit perhaps its scale with it.
    // A window made at another scale is drawn again at the new one, all of
    // it: its size, frame, pictures, text and cursor, its place kept in
    // twips. Then a window lying partly off the screen is moved just far
    // enough to lie wholly on it again.
    void follow_screen();

    // Where the window lies on the screen, in pixels, as last laid out: the
    // hit test and the drawing ask nothing of the machine.
    platform::PixelRect outer_rect() const { return placed_; }
    // The client area within the window's own top-left corner.
    platform::PixelRect client_rect() const { return client_; }
    FrameInsets insets() const;
    // The title bar and the close box on it, within the window's own top-left
    // corner; the close box is empty when the window shows none.
    platform::PixelRect title_bar() const;
    platform::PixelRect close_box() const;

    // The receiver of a click at a point of the client area: a control, or
    // null for the window itself.
    Control* receiver_at(platform::PixelPoint client_point);
    // The same at a point of the whole window, frame included: null over the
    // frame as over the window itself.
    Control* receiver_under(platform::PixelPoint outer_point);

    // The window exactly as it shows on the screen: what changed since it
    // was last composed is drawn again.
    Surface& composed();
    // The visible controls a container holds (null: the window itself), back
    // to front, into a view of the client area.
    void draw_controls(Surface& client_view, const Control* container);
    // All of the window is to be drawn again.
    void invalidate();
    // What a control shows is to be drawn again (null: nothing).
    void invalidate(const Control* control);
    void invalidate(const Control& control) { invalidate(&control); }
    // Whether the screen shows something other than the window as it is now.
    bool dirty() const;
    // Composes what changed and hands the window system the changed part.
    void present_changes();
    // The window system lost the window's picture (an exposure): all of it
    // is handed over again.
    void present_again();

    // Keyboard focus: the controls that can take it now, in focus order.
    // In keyboard play a window that shares the focus ring offers its
    // places that take clicks too (its hotspots).
    Control* focused() const { return focused_; }
    // `keeping` keeps its place among them when it can take it no longer.
    std::vector<Control*> focus_order(const Control* keeping = nullptr) const;
    bool takes_focus(const Control& control) const;
    bool hotspot(const Control& control) const;
    void focus_first();
    void set_focus(Control* control);

    // Every hotspot outlined with its name, for as long as it is set.
    bool hotspots_shown() const { return hotspots_shown_; }
    void set_hotspots_shown(bool shown);

    // The command button held down under the pointer, drawn pushed in.
    Control* pressed() const { return pressed_; }
    void set_pressed(Control* control);

    // The tip box shown for a control under a resting pointer.
    struct ToolTip {
        std::string text;
        platform::PixelPoint at; // client coordinates of the pointer
        const Control* owner = nullptr;
    };
    const std::optional<ToolTip>& tool_tip() const { return tool_tip_; }
    void set_tool_tip(std::optional<ToolTip> tip);

    // Called by controls whose visibility or enabled state changed.
    void control_visibility_changed(Control& control);
    void control_enabled_changed(Control& control);

  private:
    void place_on_screen();
    void keep_wholly_on_screen();
    void open_native_window();
    void take_pictures();
    void hand_over_cursor();
    void draw_at_new_scale();
    void apply_geometry();
    void place_at(platform::PixelRect outer);
    // Where the window's size, place and state put it on the screen now.
    platform::PixelRect laid_out_rect() const;
    void lay_out(platform::PixelRect outer);
    void set_corner(platform::PixelPoint outer_corner);
    // Whether some point of the control takes a click: it is not wholly
    // covered by one in front that takes them (the door's opener lies under
    // the trigger until the walk hides it).
    bool reached_by_clicks(const Control& control) const;
    void let_go_of_focus(Control& control);
    void draw_frame(Surface& target);
    void draw_client_area(Surface& client_view);
    void draw_tool_tip(Surface& client_view);
    void draw_keyboard_marks(Surface& client_view);
    void draw_hotspot_name(Surface& client_view, const Control& hotspot);
    platform::PixelRect tool_tip_box();
    void invalidate_client_area(platform::PixelRect part);
    void invalidate_tool_tip();
    void prepare_windows_ahead();

    Toolkit& toolkit_;
    const WindowDescription& description_;
    std::optional<platform::WindowHandle> box_owner_;
    // The scale its pixels (frame, pictures, text, control rectangles) were
    // made at.
    float drawn_at_twips_per_pixel_;
    std::vector<std::unique_ptr<Control>> controls_;
    platform::WindowHandle handle_ = 0;
    // Where the window lies, laid out again at each change of its size, place
    // or state and of the screen; once shown, where the window system has it.
    platform::PixelRect placed_{};
    platform::PixelRect client_{}; // within placed_, frame excluded
    bool visible_ = false;
    std::string caption_;
    float width_ = 0, height_ = 0, left_ = 0, top_ = 0;
    WindowState window_state_ = WindowState::Normal;
    std::shared_ptr<const Surface> background_;
    std::shared_ptr<const Surface> icon_;
    std::shared_ptr<const Surface> cursor_;
    std::unique_ptr<Surface> composed_;
    // In the window's own pixels: what is to be composed again, and what has
    // been composed but not yet handed to the window system.
    platform::PixelRect damage_{};
    platform::PixelRect unpresented_{};
    Control* focused_ = nullptr;
    Control* pressed_ = nullptr;
    std::optional<ToolTip> tool_tip_;
    bool hotspots_shown_ = false;
    RenderedText rendered_title_;
    RenderedText rendered_tip_;
};

} // namespace dl::ui
