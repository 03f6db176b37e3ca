// SPDX-License-Identifier: MIT
// The information sign of the game's message boxes, drawn by the program.
#pragma once

#include "formats/picture.h"

namespace dl::ui {

const formats::Picture& information_icon();

}
