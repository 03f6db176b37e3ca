// A permission to call a toolkit hook: only `T` can make one, so a hook that
// takes a Badge<T> is callable from T alone, while the rest of its class
// stays open to everyone.
#pragma once

namespace dl::ui {

template <typename T> class Badge {
    friend T;
    constexpr Badge() = default;
};

} // namespace dl::ui
