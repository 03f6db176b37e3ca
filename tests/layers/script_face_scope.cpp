// SPDX-License-Identifier: MIT
// Compiled with the headers a handler of the game gets and no others: the
// script face, all it leads to, lays out nothing of a window, the toolkit,
// the application or the machine. Each is named here, and none of them has
// been made whole by anything the face includes.
#include "ui/script.h"

namespace dl::ui {
class Window;
class Control;
class Form;
class Toolkit;
class Application;
} // namespace dl::ui
namespace dl::platform {
class Platform;
} // namespace dl::platform

namespace {

template <typename T>
concept complete = requires {
    sizeof(T);
};

static_assert(!complete<dl::ui::Window> && !complete<dl::ui::Control> && !complete<dl::ui::Form>);
static_assert(!complete<dl::ui::Toolkit> && !complete<dl::ui::Application>);
static_assert(!complete<dl::platform::Platform>);

// Nor does any view hand out a way there.
template <typename View>
concept leads_behind_the_face = requires(View& view) {
    view.window();
}
|| requires(View& view) {
    view.toolkit();
}
|| requires(View& view) {
    view.platform();
};
static_assert(!leads_behind_the_face<dl::ui::Script>);
static_assert(!leads_behind_the_face<dl::ui::FormView>);
static_assert(!leads_behind_the_face<dl::ui::ControlView>);

} // namespace
