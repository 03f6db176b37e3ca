// SPDX-License-Identifier: MIT
// A permission to call a toolkit hook: only `T` can make one, so a hook that
// takes a Badge<T> is callable from T alone, while the rest of its class
// stays open to everyone. A badge is made at the call and used up there: it
// cannot be copied or moved, so no one can keep one and hand it on.
#pragma once

namespace dl::ui {

template <typename T> class Badge {
    friend T;
    constexpr Badge() = default;

  public:
    Badge(const Badge&) = delete;
    Badge& operator=(const Badge&) = delete;
};

} // namespace dl::ui
