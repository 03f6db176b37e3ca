// The information sign of the game's message boxes, drawn by the program.
#pragma once

#include "assets/decode/picture.h"

#include <memory>

namespace dl::ui {

std::shared_ptr<const assets::Picture> information_icon();

}
