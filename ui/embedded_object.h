// SPDX-License-Identifier: MIT
// An object held by an object container control. It lives from the loading of
// its window to its unloading; destroying it closes it.
#pragma once

#include "ui/object_host.h"

#include <memory>

namespace dl::ui {

class EmbeddedObject {
  public:
    virtual ~EmbeddedObject() = default;
    // The object's default verb, with what it may ask of the machine. Returns
    // at once.
    virtual void do_default_verb(ObjectHost& host) = 0;
};

using EmbeddedObjectFactory = std::unique_ptr<EmbeddedObject> (*)();

} // namespace dl::ui
