// An object held by an object container control. It lives from the loading of
// its window to its unloading; destroying it closes it.
#pragma once

#include <memory>

namespace dl::platform {
class Platform;
}

namespace dl::ui {

class EmbeddedObject {
  public:
    virtual ~EmbeddedObject() = default;
    // The object's default verb. Returns at once.
    virtual void do_default_verb(platform::Platform& platform) = 0;
};

using EmbeddedObjectFactory = std::unique_ptr<EmbeddedObject> (*)();

} // namespace dl::ui
