// SPDX-License-Identifier: MIT
// What each side may reach, checked as the code compiles: a handler holds the
// script and nothing of the toolkit's insides; the toolkit's hooks are for the
// one part each names, whoever else holds the toolkit.
#include "ui/application.h"

#include <type_traits>
#include <utility>

namespace dl::ui {
namespace {

template <typename Face>
concept reaches_the_machine = requires(Face& face) { face.platform(); };
template <typename Face>
concept reaches_the_toolkit = requires(Face& face) { face.toolkit(); };
template <typename Face>
concept reaches_the_pictures = requires(Face& face) { face.pictures(); };

// The checks can see a member where there is one.
static_assert(reaches_the_machine<Toolkit> && reaches_the_pictures<Toolkit>);
static_assert(reaches_the_toolkit<Window>);

static_assert(!reaches_the_machine<Script>);
static_assert(!reaches_the_toolkit<Script>);
static_assert(!reaches_the_pictures<Script>);
static_assert(!std::is_constructible_v<Script>, "a script is only ever the application's");

template <typename Hooks>
concept forgets_windows_for_anyone =
    requires(Hooks& toolkit) { toolkit.forget_window({}, std::declval<const Window&>()); };
template <typename Hooks>
concept orders_timers_for_anyone = requires(Hooks& toolkit) { toolkit.next_timer_sequence({}); };
template <typename Hooks>
concept decodes_ahead_for_anyone = requires(Hooks& pictures) {
    pictures.decode_ahead({}, std::span<const WindowDescription* const>{});
};
template <typename Hooks>
concept lets_go_for_anyone = requires(Hooks& pictures) { pictures.let_go_of_ahead({}); };

static_assert(!forgets_windows_for_anyone<Toolkit>);
static_assert(!orders_timers_for_anyone<Toolkit>);
static_assert(!decodes_ahead_for_anyone<Pictures>);
static_assert(!lets_go_for_anyone<Pictures>);
// Form, Window, Control and Application make these calls themselves; here,
// outside them, the same calls do not compile.
static_assert(!std::is_default_constructible_v<Badge<Window>>);
static_assert(!std::is_default_constructible_v<Badge<Control>>);
static_assert(!std::is_default_constructible_v<Badge<Form>>);
static_assert(!std::is_default_constructible_v<Badge<Application>>);
// Nor can a badge made there be kept and handed on.
static_assert(!std::is_copy_constructible_v<Badge<Window>> &&
              !std::is_move_constructible_v<Badge<Window>>);
static_assert(!std::is_copy_assignable_v<Badge<Window>> && !std::is_move_assignable_v<Badge<Window>>);

} // namespace
} // namespace dl::ui
