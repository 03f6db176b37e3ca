// SPDX-License-Identifier: MIT
#include "ui/window.h"

#include "ui/look.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dl::ui {

namespace {

// Design pixels: frame_insets() multiplies all three by the scale.
constexpr int frame_width = 3;
constexpr int dialog_title_bar = 18;
constexpr int tool_title_bar = 15;

// Rounds to the nearest pixel: at 15 twips to the pixel, 100 twips give 6.67 and so 7. Controls
// are placed differently, by cutting the fraction off.
int to_pixels(float twips, float twips_per_pixel) {
    return int(std::lround(twips / twips_per_pixel));
}

// A window's width or height as designed: its client area and the frame the
// game draws around it.
float outer_twips(int client_twips, int frame_pixels, float twips_per_pixel) {
    return float(client_twips) + float(frame_pixels) * twips_per_pixel;
}

// A tool tip's box, and a hotspot's name shown in one like it: a line of
// text in a small yellow box.
platform::PixelSize tip_box_size(const TextCoverage& text, Font& font, int n) {
    return {text.width + 6 * n, line_height(font) + 4 * n};
}

void draw_tip_box(Surface& target, const TextCoverage& text, platform::PixelRect box, int n) {
    const platform::PixelRect area = target.bounds();
    fill(target, box, look::tip_yellow, area);
    outline(target, box, look::black, area, n);
    draw_text(target, text, {box.x + 3 * n, box.y + 2 * n}, look::black, box);
}

// A fixed dialog with neither caption nor control box has just the plain edge, while a tool window
// has its bar even when untitled.
bool has_title_bar(const WindowDescription& d) {
    switch (d.border_style) {
    case BorderStyle::None:
        return false;
    case BorderStyle::FixedDialog:
        return !d.caption.empty() || d.control_box;
    case BorderStyle::FixedToolWindow:
        return true;
    }
    // Reached by a value that is none of the enumerators.
    return false;
}

} // namespace

// The top inset includes the title bar, which is also given by itself. A titled dialog at scale 2
// has edges of 6, a title bar of 36 and so a top inset of 42.
FrameInsets frame_insets(const WindowDescription& d, int scale) {
    if (d.border_style == BorderStyle::None)
        return {};
    const int edge = frame_width * scale;
    FrameInsets insets{edge, edge, edge, edge, 0};
    if (has_title_bar(d))
        insets.title_bar =
            scale *
            (d.border_style == BorderStyle::FixedToolWindow ? tool_title_bar : dialog_title_bar);
    insets.top += insets.title_bar;
    return insets;
}

// --- Windows ----------------------------------------------------------------

Window::Window(Toolkit& toolkit, const WindowDescription& description,
               std::optional<platform::WindowHandle> box_owner)
    : toolkit_(toolkit), description_(description), box_owner_(box_owner),
      drawn_at_twips_per_pixel_(toolkit.twips_per_pixel()), caption_(description.caption) {
    FrameInsets frame = insets();
    float tpp = toolkit.twips_per_pixel();
    width_ = outer_twips(description.client_width, frame.left + frame.right, tpp);
    height_ = outer_twips(description.client_height, frame.top + frame.bottom, tpp);
    place_on_screen();
    lay_out(laid_out_rect());

    take_pictures();
    controls_.reserve(description.controls.size());
    for (const ControlDescription& control : description.controls) {
        Control* container = control.container.empty() ? nullptr : find_control(control.container);
        controls_.push_back(std::make_unique<Control>(*this, control, container));
    }
    toolkit.window_made({}, *this);
}

void Window::open_native_window() {
    // Made as it stands now, sized, placed and titled: a window loaded
    // hidden (the inventory) costs the window system nothing until it shows.
    FrameInsets frame = insets();
    handle_ = toolkit_.platform().create_window(
        {.title = caption_,
         .outer = placed_,
         .in_taskbar = description_.show_in_taskbar,
         .utility = description_.border_style == BorderStyle::FixedToolWindow,
         .frame = {frame.left, frame.top, frame.right, frame.bottom},
         .owner = box_owner_.value_or(0),
         .modal_box = box_owner_.has_value()});
    if (icon_)
        toolkit_.platform().set_window_icon(handle_, icon_->view());
    hand_over_cursor();
}

void Window::take_pictures() {
    Pictures::OfWindow pictures = toolkit_.pictures().of_window({}, description_);
    background_ = std::move(pictures.background);
    icon_ = std::move(pictures.icon);
    cursor_ = std::move(pictures.cursor);
}

void Window::hand_over_cursor() {
    // At its own size: the window system shows it as large as the game.
    const platform::PixelView cursor = cursor_ ? cursor_->view() : platform::PixelView{};
    toolkit_.platform().set_window_cursor(handle_, cursor_ ? &cursor : nullptr,
                                          cursor_ ? cursor_->hotspot() : platform::PixelPoint{});
}

Window::~Window() {
    toolkit_.forget_window({}, *this);
    if (handle_)
        toolkit_.platform().destroy_window(handle_);
}

void Window::place_on_screen() {
    float tpp = toolkit_.twips_per_pixel();
    float screen_width = toolkit_.screen_width(), screen_height = toolkit_.screen_height();
    if (description_.start_up_position == StartUpPosition::CenterScreen) {
        left_ = float(int(screen_width - width_) / 2);
        top_ = float(int(screen_height - height_) / 2);
        return;
    }
    FrameInsets frame = insets();
    left_ = float(description_.client_left) - float(frame.left) * tpp;
    top_ = float(description_.client_top) - float(frame.top) * tpp;
    keep_wholly_on_screen();
}

// A window that would lie partly off the screen is moved just far enough to
// lie wholly on it, so that it can always be reached; one larger than the
// screen just far enough to cover it.
void Window::keep_wholly_on_screen() {
    const auto onto = [](float place, float size, float screen_size) {
        const float room = screen_size - size;
        return std::clamp(place, std::min(0.0f, room), std::max(0.0f, room));
    };
    left_ = onto(left_, width_, toolkit_.screen_width());
    top_ = onto(top_, height_, toolkit_.screen_height());
}

void Window::follow_screen() {
    const bool rescaled = drawn_at_twips_per_pixel_ != toolkit_.twips_per_pixel();
    if (rescaled)
        draw_at_new_scale();
    // A maximised window fills whatever screen there is.
    if (window_state_ != WindowState::Maximized)
        keep_wholly_on_screen();
    if (rescaled)
        place_at(laid_out_rect()); // its frame is as large as the game now, wherever it lies
    else
        apply_geometry();
}

void Window::draw_at_new_scale() {
    // Sizes and places are kept in twips, which mean the same at every
    // scale; everything made in pixels is made again. Containers come before
    // the controls they hold.
    drawn_at_twips_per_pixel_ = toolkit_.twips_per_pixel();
    take_pictures();
    for (auto& control : controls_)
        control->lay_out();
    // Where the tip stood is a point of the window as it was drawn.
    tool_tip_.reset();
    if (handle_)
        hand_over_cursor();
    // The pixels made ready for the windows it leads to are of the old size.
    if (composed_)
        prepare_windows_ahead();
}

// Gives the first control of that name in stored order, or null; control() is for callers to whom
// a missing name is a mistake in the program.
Control* Window::find_control(std::string_view control_name) {
    for (auto& control : controls_)
        if (control->name() == control_name)
            return control.get();
    return nullptr;
}

Control& Window::control(std::string_view control_name) {
    if (Control* found = find_control(control_name))
        return *found;
    throw std::logic_error(std::string(name()) + " has no control named " +
                           std::string(control_name));
}

void Window::set_visible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (visible && !handle_)
        open_native_window();
    if (visible)
        focus_first();
    invalidate();
    if (visible)
        present_changes();
    toolkit_.platform().set_window_visible(handle_, visible);
    if (visible)
        toolkit_.platform().raise_window(handle_);
}

platform::PixelRect Window::laid_out_rect() const {
    // `Left` and `Top` count from the screen's corner, wherever the primary
    // display lies on the desktop.
    platform::PixelRect screen = toolkit_.screen_rect();
    if (window_state_ == WindowState::Maximized)
        return screen;
    float tpp = toolkit_.twips_per_pixel();
    return {screen.x + to_pixels(left_, tpp), screen.y + to_pixels(top_, tpp),
            to_pixels(width_, tpp), to_pixels(height_, tpp)};
}

void Window::lay_out(platform::PixelRect outer) {
    placed_ = outer;
    const FrameInsets frame = insets();
    client_ = {frame.left, frame.top, outer.width - frame.left - frame.right,
               outer.height - frame.top - frame.bottom};
}

void Window::apply_geometry() {
    // The screen-fit steps set size and place one value at a time; the window
    // system hears only of real changes.
    if (platform::PixelRect outer = laid_out_rect(); outer != placed_)
        place_at(outer);
}

void Window::place_at(platform::PixelRect outer) {
    lay_out(outer);
    if (handle_)
        toolkit_.platform().set_window_rect(handle_, outer);
    invalidate();
}

void Window::set_width(float twips) {
    width_ = twips;
    apply_geometry();
}
void Window::set_height(float twips) {
    height_ = twips;
    apply_geometry();
}
void Window::set_left(float twips) {
    left_ = twips;
    apply_geometry();
}
void Window::set_top(float twips) {
    top_ = twips;
    apply_geometry();
}
void Window::move_to(platform::PixelPoint outer_corner) {
    set_corner(outer_corner);
    apply_geometry();
}

void Window::window_system_moved_it(platform::PixelPoint outer_corner) {
    if (window_state_ == WindowState::Maximized)
        return;
    set_corner(outer_corner);
    lay_out(laid_out_rect());
}

void Window::set_corner(platform::PixelPoint outer_corner) {
    platform::PixelRect screen = toolkit_.screen_rect();
    float tpp = toolkit_.twips_per_pixel();
    left_ = float(outer_corner.x - screen.x) * tpp;
    top_ = float(outer_corner.y - screen.y) * tpp;
}

void Window::set_window_state(WindowState state) {
    window_state_ = state;
    apply_geometry();
}

// Takes a point in client coordinates and gives the innermost control that can be clicked there,
// or null. Each turn goes one container deeper; when no child holds the point, the container
// itself is the receiver.
Control* Window::receiver_at(platform::PixelPoint point) {
    Control* receiver = nullptr;
    const Control* container = nullptr;
    // Walk the list front-most first; a frame that holds the point hands the
    // walk on to its own children.
    while (true) {
        Control* found = nullptr;
        for (auto& control : controls_) {
            const Control& c = *control;
            // Controls passed over here let the click through to what lies behind them. A hidden
            // or disabled container takes its children out of reach as well.
            if (c.container() != container || !c.traits().clickable || !c.visible() || !c.enabled())
                continue;
            // The part of a control that its container cuts off cannot be clicked.
            if (intersect(c.rect(), c.clip()).contains(point)) {
                found = control.get();
                break;
            }
        }
        if (!found)
            return receiver;
        receiver = found;
        if (!found->traits().holds_controls)
            return receiver;
        container = found;
    }
}

Control* Window::receiver_under(platform::PixelPoint outer_point) {
    const platform::PixelRect client = client_rect();
    if (!client.contains(outer_point))
        return nullptr;
    return receiver_at({outer_point.x - client.x, outer_point.y - client.y});
}

std::string_view name_for_player(const Control& c) {
    const ControlDescription& d = c.description();
    if (!d.keyboard_name.empty())
        return d.keyboard_name;
    if (!d.tool_tip.empty())
        return d.tool_tip;
    return c.caption();
}

bool Window::reached_by_clicks(const Control& c) const {
    const platform::PixelRect area = intersect(c.rect(), c.clip());
    for (auto& control : controls_) {
        const Control& front = *control;
        if (&front == &c)
            return true;
        if (front.container() != c.container() || !front.traits().clickable ||
            !front.visible() || !front.enabled())
            continue;
        if (intersect(intersect(front.rect(), front.clip()), area) == area)
            return false;
    }
    return true;
}

bool Window::hotspot(const Control& c) const {
    return toolkit_.keyboard_play() && description_.shares_focus_ring && c.traits().clickable &&
           c.description().on_click && c.visible() && c.enabled() && reached_by_clicks(c);
}

bool Window::takes_focus(const Control& c) const {
    // Also a control that lies wholly outside the client area: the menu's
    // music object takes its turn after Exit, unseen, and does nothing with
    // the keys it gets.
    if (c.traits().focusable)
        return c.visible() && c.enabled() && c.description().focus_order >= 0;
    return hotspot(c);
}

std::vector<Control*> Window::focus_order(const Control* keeping) const {
    std::vector<Control*> order;
    for (auto& control : controls_)
        if (control.get() == keeping || takes_focus(*control))
            order.push_back(control.get());
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) {
        return a->description().focus_order < b->description().focus_order;
    });
    return order;
}

void Window::focus_first() {
    std::vector<Control*> order = focus_order();
    set_focus(order.empty() ? nullptr : order.front());
}

void Window::set_focus(Control* control) {
    if (focused_ == control)
        return;
    Control* before = std::exchange(focused_, control);
    invalidate(before);
    invalidate(focused_);
    if (!focused_)
        return;
    // The player hears where the focus went; a move between two controls of
    // one name (the door's two hotspots) is no move to the player.
    if (!before || name_for_player(*before) != name_for_player(*focused_))
        toolkit_.say(name_for_player(*focused_));
    toolkit_.focus_taken({}, *this);
}

void Window::set_hotspots_shown(bool shown) {
    if (hotspots_shown_ == shown)
        return;
    hotspots_shown_ = shown;
    invalidate();
}

void Window::set_pressed(Control* control) {
    if (pressed_ != control) {
        invalidate(pressed_);
        pressed_ = control;
        invalidate(pressed_);
    }
}

void Window::set_tool_tip(std::optional<ToolTip> tip) {
    bool same = tip.has_value() == tool_tip_.has_value() &&
                (!tip || (tip->owner == tool_tip_->owner && tip->at == tool_tip_->at));
    if (same)
        return;
    invalidate_tool_tip();
    tool_tip_ = std::move(tip);
    invalidate_tool_tip();
}

void Window::let_go_of_focus(Control& control) {
    if (focused_ != &control || takes_focus(control))
        return;
    toolkit_.focus_lost({}, *this, control);
    if (focused_ == &control)
        focused_ = nullptr;
}

void Window::control_enabled_changed(Control& control) {
    let_go_of_focus(control);
    invalidate(control);
}

void Window::control_visibility_changed(Control& control) {
    // A speech line is heard as it appears.
    if (control.visible() && visible_ && control.traits().speaks_caption_on_appearing)
        toolkit_.say(control.caption());
    if (!control.visible()) {
        let_go_of_focus(control);
        if (pressed_ == &control)
            pressed_ = nullptr;
        if (tool_tip_ && tool_tip_->owner == &control)
            set_tool_tip(std::nullopt);
    }
    invalidate(control);
}

// --- What changed -------------------------------------------------------------

namespace {
// The smallest rectangle that holds both.
platform::PixelRect united(platform::PixelRect a, platform::PixelRect b) {
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    int right = std::max(a.x + a.width, b.x + b.width);
    int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool empty(platform::PixelRect r) {
    return r.width <= 0 || r.height <= 0;
}

// Larger than any window: cut down to the window's size when it is composed.
constexpr platform::PixelRect whole_window{0, 0, 1 << 30, 1 << 30};
} // namespace

void Window::invalidate() {
    damage_ = whole_window;
}

void Window::invalidate_client_area(platform::PixelRect part) {
    const platform::PixelRect client = client_rect();
    part = intersect(part, {0, 0, client.width, client.height});
    if (!empty(part))
        damage_ = united(damage_, {client.x + part.x, client.y + part.y, part.width, part.height});
}

void Window::invalidate(const Control* control) {
    // A control draws nothing outside its rectangle, within what its
    // container lets be seen; one of a kind that is never drawn changes
    // nothing on the screen (a timer switched on or off). While the
    // hotspots are shown a change may add or take away one of them, with
    // its name beside it.
    if (control && hotspots_shown_)
        invalidate();
    else if (control && control->traits().draw)
        invalidate_client_area(intersect(control->rect(), control->clip()));
}

void Window::invalidate_tool_tip() {
    if (tool_tip_)
        invalidate_client_area(tool_tip_box());
}

bool Window::dirty() const {
    return !empty(damage_) || !empty(unpresented_);
}

void Window::present_changes() {
    const bool first_picture = !composed_;
    Surface& picture = composed();
    if (empty(unpresented_))
        return;
    toolkit_.platform().present(handle_, picture.view(), unpresented_);
    unpresented_ = {};
    if (first_picture)
        prepare_windows_ahead();
}

void Window::prepare_windows_ahead() {
    // As large as each window will be unless its Load fits it to a small
    // screen; then its pixels are allocated when it is composed, as ever.
    const float tpp = toolkit_.twips_per_pixel();
    std::vector<platform::PixelSize> sizes;
    for (const WindowDescription* next : description_.leads_to) {
        const FrameInsets frame = frame_insets(*next, toolkit_.pixel_scale());
        sizes.push_back(
            {to_pixels(outer_twips(next->client_width, frame.left + frame.right, tpp), tpp),
             to_pixels(outer_twips(next->client_height, frame.top + frame.bottom, tpp), tpp)});
    }
    if (!sizes.empty())
        toolkit_.pixels_ahead().prepare(sizes);
}

void Window::present_again() {
    unpresented_ = composed().bounds();
    present_changes();
}

// --- Drawing ----------------------------------------------------------------

FrameInsets Window::insets() const {
    return frame_insets(description_, toolkit_.pixel_scale());
}

platform::PixelRect Window::title_bar() const {
    FrameInsets frame = insets();
    return {frame.left, frame.left, outer_rect().width - frame.left - frame.right,
            frame.title_bar - toolkit_.pixel_scale()};
}

platform::PixelRect Window::close_box() const {
    if (insets().title_bar == 0 || !description_.control_box)
        return {};
    platform::PixelRect bar = title_bar();
    const int n = toolkit_.pixel_scale();
    return {bar.x + bar.width - bar.height, bar.y + 2 * n, bar.height - 2 * n, bar.height - 4 * n};
}

Surface& Window::composed() {
    platform::PixelRect outer = outer_rect();
    if (!composed_ || composed_->width() != outer.width || composed_->height() != outer.height) {
        composed_ = std::make_unique<Surface>(std::max(1, outer.width), std::max(1, outer.height),
                                              toolkit_.pixels_ahead());
        damage_ = whole_window;
    }
    damage_ = intersect(damage_, composed_->bounds());
    if (empty(damage_))
        return *composed_;
    // Only the part that changed is drawn again, by drawing everything as a
    // whole redraw would, limited to that part: each of its pixels comes out
    // as it would have, and the rest of the window is left as it is.
    composed_->limit_drawing_to(damage_);
    if (description_.border_style != BorderStyle::None)
        draw_frame(*composed_);
    // Everything inside is drawn in client coordinates, through a view of
    // the client area.
    Surface client_view(*composed_, client_rect());
    draw_client_area(client_view);
    draw_keyboard_marks(client_view);
    if (tool_tip_)
        draw_tool_tip(client_view);
    composed_->limit_drawing_to(composed_->bounds());
    unpresented_ = united(unpresented_, damage_);
    damage_ = {};
    return *composed_;
}

void Window::draw_frame(Surface& target) {
    const int n = toolkit_.pixel_scale();
    platform::PixelRect whole = target.bounds();
    // The face colour goes only where the client area does not cover it.
    const platform::PixelRect client = client_rect();
    const int below = client.y + client.height, right = client.x + client.width;
    fill(target, {0, 0, whole.width, client.y}, look::light_grey, whole);
    fill(target, {0, below, whole.width, whole.height - below}, look::light_grey, whole);
    fill(target, {0, client.y, client.x, client.height}, look::light_grey, whole);
    fill(target, {right, client.y, whole.width - right, client.height}, look::light_grey, whole);
    look::bevel(target, whole, true, whole, n);
    if (insets().title_bar == 0)
        return;
    platform::PixelRect bar = title_bar();
    fill(target, bar, look::title_navy, whole);
    Font& font = toolkit_.fonts().title_font();
    draw_text(target, rendered_title_.lines(font, caption_).front(),
              {bar.x + 3 * n, bar.y + (bar.height - line_height(font)) / 2}, look::white, bar);
    if (!description_.control_box)
        return;
    platform::PixelRect box = close_box();
    fill(target, box, look::light_grey, whole);
    look::bevel(target, box, true, whole, n);
    // The cross is laid out in design pixels, each drawn as an n x n block.
    const int cross = box.height / n - 6;
    const int x0 = box.x + (box.width / n - cross) / 2 * n;
    for (int i = 0; i < cross; ++i) {
        fill(target, {x0 + i * n, box.y + (3 + i) * n, 2 * n, n}, look::black, box);
        fill(target, {x0 + (cross - 1 - i) * n, box.y + (3 + i) * n, 2 * n, n}, look::black, box);
    }
}

void Window::draw_client_area(Surface& client_view) {
    platform::PixelRect area = client_view.bounds();
    // A photograph as large as the client area leaves nothing of the colour
    // beneath it to be seen.
    const bool covered = background_ && background_->opaque() &&
                         background_->width() >= area.width && background_->height() >= area.height;
    if (!covered)
        fill(client_view, area, resolve_colour(description_.back_color), area);
    if (background_)
        draw_picture(client_view, *background_, {0, 0, background_->width(), background_->height()},
                     area);
    draw_controls(client_view, nullptr);
}

platform::PixelRect Window::tool_tip_box() {
    const int n = toolkit_.pixel_scale();
    const platform::PixelRect client = client_rect();
    Font& font = toolkit_.fonts().default_font();
    const TextCoverage& text = rendered_tip_.lines(font, tool_tip_->text).front();
    const platform::PixelSize size = tip_box_size(text, font, n);
    platform::PixelPoint at{tool_tip_->at.x, tool_tip_->at.y + 20 * n};
    if (at.y + size.height > client.height)
        at.y = std::max(0, tool_tip_->at.y - size.height - 2 * n);
    at.x = std::max(0, std::min(at.x, client.width - size.width));
    return {at.x, at.y, size.width, size.height};
}

void Window::draw_tool_tip(Surface& client_view) {
    Font& font = toolkit_.fonts().default_font();
    draw_tip_box(client_view, rendered_tip_.lines(font, tool_tip_->text).front(), tool_tip_box(),
                 toolkit_.pixel_scale());
}

void Window::draw_keyboard_marks(Surface& client_view) {
    // Over everything else, so that no figure walking past hides them. The
    // focused hotspot is framed (a button marks its own focus), and while
    // they are shown every hotspot is, each once: a frame drawn over a frame
    // would turn its black to white. Their names go over the frames.
    const int n = toolkit_.pixel_scale();
    for (auto& control : controls_)
        if (control.get() == focused_ ? !focused_->traits().focusable
                                      : hotspots_shown_ && hotspot(*control))
            look::focus_frame(client_view, control->rect(), control->clip(), n);
    if (hotspots_shown_)
        for (auto& control : controls_)
            if (hotspot(*control))
                draw_hotspot_name(client_view, *control);
}

void Window::draw_hotspot_name(Surface& client_view, const Control& hotspot) {
    // In a box like a tool tip's, across the foot of the hotspot, held
    // within the client area.
    const int n = toolkit_.pixel_scale();
    const platform::PixelRect area = client_view.bounds(), r = hotspot.rect();
    Font& font = toolkit_.fonts().default_font();
    RenderedText name;
    const TextCoverage& text = name.lines(font, name_for_player(hotspot)).front();
    const platform::PixelSize size = tip_box_size(text, font, n);
    platform::PixelPoint at{r.x + (r.width - size.width) / 2, r.y + r.height - size.height};
    at.x = std::clamp(at.x, 0, std::max(0, area.width - size.width));
    at.y = std::clamp(at.y, 0, std::max(0, area.height - size.height));
    draw_tip_box(client_view, text, {at.x, at.y, size.width, size.height}, n);
}

// Draws one level of the tree, with null for the controls directly on the window.
// draw_frame_control() calls back here for its children, so those of a hidden frame are not drawn.
// The order is the reverse of receiver_at()'s walk, so the control seen in front is also the one
// that gets the click.
void Window::draw_controls(Surface& client_view, const Control* container) {
    // Back to front: the control stored last lies rearmost.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->container() == container && (*it)->visible())
            if (auto draw = (*it)->traits().draw)
                draw(*this, client_view, **it);
}

} // namespace dl::ui
