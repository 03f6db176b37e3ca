// SPDX-License-Identifier: MIT
#include "app/failure_report.h"

#include "formats/picture.h"

#include <stdexcept>

namespace dl::app {

// The game's own failures say in their text what failed ("cannot open a
// window: ...", "cannot draw a window: ...", "bad screen size: ..."); only
// those raised below the game's words get a lead of their own here.
std::string what_failed(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const formats::DecodeError& damaged) {
        return std::string("a picture is damaged: ") + damaged.what();
    } catch (const std::logic_error& fault) {
        return std::string("the game went wrong: ") + fault.what();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& failed) {
        return failed.what();
    } catch (...) {
        return "failed for an unknown reason";
    }
}

} // namespace dl::app
