// SPDX-License-Identifier: MIT
// A handler: one of the game's script steps, reaching every window by name
// through the script's face of the application. Most are plain functions in a window's table; a
// handler may also name an object of its owner's that carries state of its
// own (a recorder, a test's journal), which must outlive every window whose
// table holds it. Either way it is a fixed value, built at compile time for
// the plain ones, so the tables stay constant.
#pragma once

#include <cstddef>
#include <type_traits>

namespace dl::ui {

class Script;

template <typename... Args> class Callback {
  public:
    using Plain = void (*)(Script&, Args...);

    constexpr Callback() = default;
    constexpr Callback(std::nullptr_t) {}
    template <typename F>
    requires std::is_convertible_v<F, Plain>
    constexpr Callback(F plain) : plain_(plain) {}
    // Calls `object` by reference: the object is not copied.
    template <typename F>
    requires(!std::is_same_v<std::remove_cv_t<F>, Callback> && !std::is_convertible_v<F&, Plain> &&
             std::is_invocable_v<F&, Script&, Args...>) constexpr Callback(F& object)
        : object_(&object), call_([](const void* target, Script& app, Args... args) {
              (*static_cast<F*>(const_cast<void*>(target)))(app, args...);
          }) {}

    explicit operator bool() const { return plain_ || call_; }
    void operator()(Script& app, Args... args) const {
        if (plain_)
            plain_(app, args...);
        else
            call_(object_, app, args...);
    }

  private:
    Plain plain_ = nullptr;
    const void* object_ = nullptr;
    void (*call_)(const void*, Script&, Args...) = nullptr;
};

using Handler = Callback<>;
using KeyHandler = Callback<int>;

} // namespace dl::ui
