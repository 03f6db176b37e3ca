// SPDX-License-Identifier: MIT
// A handler's control named as the game names them, misspelt: the build must
// refuse it, as it refuses a picture the manifest does not hold.
#include "ui/script.h"

namespace {

constexpr dl::ui::ControlDescription controls[] = {
    {.name = "lblDoorIsLocked", .kind = dl::ui::ControlKind::Label}};
extern const dl::ui::WindowDescription frmRoom;
constexpr dl::ui::ControlRef speech{&frmRoom, dl::ui::control_index(controls, "lblDoorIsLokced")};

} // namespace
