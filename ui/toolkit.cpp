#include "ui/toolkit.h"

#include "platform/pixel_scale.h"

#include <utility>

namespace dl::ui {

Toolkit::Toolkit(platform::Platform& platform, PicturesAhead first_pictures, ToolkitOwner& owner)
    : platform_(platform), twips_per_pixel_(platform.twips_per_pixel()),
      pixel_scale_(platform::pixel_scale_for(twips_per_pixel_)), fonts_(pixel_scale_),
      pictures_({twips_per_pixel_, pixel_scale_}, std::move(first_pictures)),
      owner_(owner) {}

} // namespace dl::ui
