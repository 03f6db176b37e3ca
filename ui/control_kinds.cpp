// SPDX-License-Identifier: MIT
// The kinds of control, gathered: each kind's row lives in its own file under
// ui/kinds/, beside its drawing.
#include "ui/control_kind.h"

#include <cstddef>
#include <iterator>

namespace dl::ui {

// Finds a kind's traits with its enum value as the index into a table whose length and order the
// compiler checks. Addresses of the extern rows are constant expressions, so the table can be
// constexpr.
extern const ControlKindTraits timer_kind, label_kind, image_kind, shape_kind, command_button_kind,
    frame_kind, picture_box_kind, object_container_kind;

namespace {

struct KindRow {
    ControlKind kind;
    const ControlKindTraits* traits;
};

constexpr KindRow kind_rows[] = {
    {ControlKind::Timer, &timer_kind},
    {ControlKind::Label, &label_kind},
    {ControlKind::Image, &image_kind},
    {ControlKind::Shape, &shape_kind},
    {ControlKind::CommandButton, &command_button_kind},
    {ControlKind::Frame, &frame_kind},
    {ControlKind::PictureBox, &picture_box_kind},
    {ControlKind::ObjectContainer, &object_container_kind},
};

static_assert(std::size(kind_rows) == std::size_t(ControlKind::Count),
              "one row for every kind of control");

// Label is 1, so row 1 must name Label: two rows swapped would keep the count right yet hand each
// kind the other's traits.
constexpr bool rows_in_kind_order() {
    for (std::size_t i = 0; i < std::size(kind_rows); ++i)
        if (kind_rows[i].kind != ControlKind(i))
            return false;
    return true;
}
static_assert(rows_in_kind_order(), "the rows in the order of ControlKind");

} // namespace

// The index is not checked here: a kind must lie below Count, which would read past the last row.
const ControlKindTraits& traits_of(ControlKind kind) {
    return *kind_rows[std::size_t(kind)].traits;
}

} // namespace dl::ui
