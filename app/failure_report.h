// SPDX-License-Identifier: MIT
// What the player reads when the game cannot go on: one line that says what
// failed, whatever was thrown.
#pragma once

#include <exception>
#include <string>

namespace dl::app {

std::string what_failed(const std::exception_ptr& failure);

} // namespace dl::app
