// SPDX-License-Identifier: MIT
#include "ui/pictures.h"

#include "ui/window.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>

namespace dl::ui {

namespace {

// A picture a window draws, named the way the window asks for it.
struct Wanted {
    PictureRef property;
    int scale = 1;
    // In screen pixels, the scale already included; an empty size means the natural size.
    platform::PixelSize stretched_to{};
};

// Both the decoding ahead and of_control take the variant from here. Were they to differ, the
// cache lookup would miss and the picture would be made again as the window loads.
Wanted drawn_picture_of(const ControlDescription& control, PictureScale scale) {
    if (drawn_at_natural_size(control))
        return {control.picture, scale.pixel_scale};
    return {control.picture, scale.pixel_scale,
            {control_pixels(control.width, scale.twips_per_pixel),
             control_pixels(control.height, scale.twips_per_pixel)}};
}

// Every picture these windows draw when they load, as they draw it.
std::vector<Wanted> wanted_by(std::span<const WindowDescription* const> windows,
                              PictureScale scale) {
    std::vector<Wanted> wanted;
    for (const WindowDescription* window : windows) {
        // The scales must match those of_window asks for: the background at the game's scale, both
        // icons at their own size.
        wanted.insert(wanted.end(),
                      {{window->picture, scale.pixel_scale}, {window->icon}, {window->mouse_icon}});
        for (const ControlDescription& control : window->controls) {
            wanted.push_back({control.picture});
            if (traits_of(control.kind).picture != PictureSizing::NoPicture)
                wanted.push_back(drawn_picture_of(control, scale));
        }
    }
    return wanted;
}

std::shared_ptr<const Surface> decoded(const formats::Asset& file) {
    return std::make_shared<const Surface>(formats::decode_picture(file.bytes, file.kind, file.name));
}

// `original` as a window draws it at a scale above 1, or stretched.
std::shared_ptr<const Surface> made_from(const Surface& original, int scale,
                                         platform::PixelSize stretched_to) {
    // With no stretching, `scale` alone enlarges the original. Otherwise, 300 by 200 at scale 2 is
    // stretched to 150 by 100, then doubled.
    if (stretched_to == platform::PixelSize{})
        return std::make_shared<const Surface>(original, scale);
    // Stretched at the design size, then each pixel made a block: a game
    // drawn larger shows the very picture it shows at the design size.
    auto stretched =
        std::make_shared<Surface>(stretched_to.width / scale, stretched_to.height / scale);
    draw_picture(*stretched, original, stretched->bounds(), stretched->bounds());
    if (scale == 1)
        return stretched;
    return std::make_shared<const Surface>(*stretched, scale);
}

// The address of the file's bytes serves as the picture's identity. The property must have a file,
// which callers check first.
PictureVariant variant_of(const Wanted& wanted) {
    return {wanted.property.file()->bytes.data(), wanted.scale, wanted.stretched_to};
}

// The files are decoded before the scale is asked for: that much needs none.
std::vector<DecodedPicture> decode_pictures(std::span<const WindowDescription* const> windows,
                                            const std::function<PictureScale()>& told_scale) {
    std::vector<DecodedPicture> decoded_ahead;
    // The pointer returned stays good while the vector grows, since the surface belongs to a
    // shared_ptr and does not move with its entry.
    auto find = [&](const PictureVariant& variant) -> const Surface* {
        for (const DecodedPicture& done : decoded_ahead)
            if (done.variant == variant)
                return done.picture.get();
        return nullptr;
    };
    // A default scale will do here, as the scale has no bearing on which files are wanted.
    for (const Wanted& wanted : wanted_by(windows, {})) {
        const formats::Asset* file = wanted.property.file();
        if (!file || find({file->bytes.data()}))
            continue;
        // A file that fails leaves no original, so the second pass skips its variants too; the
        // window decodes it again when it loads and meets the exception there.
        try {
            decoded_ahead.push_back({{file->bytes.data()}, decoded(*file)});
        } catch (const std::exception&) {
        }
    }
    // May block until the scale is told. If the promise is destroyed untold, this throws and so
    // ends the wait.
    const PictureScale scale = told_scale();
    for (const Wanted& wanted : wanted_by(windows, scale)) {
        if (!wanted.property.file())
            continue;
        const PictureVariant variant = variant_of(wanted);
        // At scale 1 an unstretched variant equals its original, so the second lookup finds it and
        // nothing is made twice.
        const Surface* original = find({variant.bytes});
        if (!original || find(variant))
            continue;
        decoded_ahead.push_back({variant, made_from(*original, variant.scale, variant.stretched_to)});
    }
    return decoded_ahead;
}

} // namespace

std::vector<DecodedPicture> decode_pictures_of(std::span<const WindowDescription* const> windows,
                                               PictureScale scale) {
    return decode_pictures(windows, [scale] { return scale; });
}

PicturesAhead::PicturesAhead(std::vector<const WindowDescription*> windows)
    : windows_(std::move(windows)) {
    // The lambda keeps its own list of windows, as this object may be moved while the thread runs;
    // the descriptions pointed to must outlive the decoding. The future is shared because a plain
    // one would make the lambda impossible to copy, and the second attempt below needs `decode`
    // intact.
    auto decode = [windows = windows_, scale = scale_.get_future().share()] {
        return decode_pictures(windows, [&] { return scale.get(); });
    };
    // Deferred where no thread can be had: then decoded when first asked for.
    // Not by std::async's own fallback, which runs the function it has
    // already moved into the thread that could not start.
    try {
        decoded_ = std::async(std::launch::async, decode);
    } catch (const std::system_error&) {
        decoded_ = std::async(std::launch::deferred, decode);
    }
}

PicturesAhead::PicturesAhead(std::vector<const WindowDescription*> windows, PictureScale scale)
    : PicturesAhead(std::move(windows)) {
    // The flag goes with the value: a promise takes one value only, and the Pictures constructor
    // would otherwise set it again.
    scale_.set_value(scale);
    scale_told_ = true;
}

Pictures::Pictures(PictureScale scale, PicturesAhead first) : scale_(scale), ahead_(std::move(first)) {
    // The scale has to be told before `ahead_` is ever replaced. Assignment replaces the future
    // before the promise, and letting go of the future waits for its thread, which would itself be
    // waiting for the scale.
    if (ahead_.decoded_.valid() && !ahead_.scale_told_) {
        ahead_.scale_.set_value(scale_);
        ahead_.scale_told_ = true;
    }
}

void Pictures::decode_ahead(Badge<Form>, std::span<const WindowDescription* const> windows) {
    // Replaces a batch not yet taken, waiting for its thread to finish; an empty list leaves that
    // batch alone.
    if (!windows.empty())
        ahead_ = PicturesAhead({windows.begin(), windows.end()}, scale_);
}

void Pictures::set_scale(Badge<Toolkit>, PictureScale scale) {
    scale_ = scale;
    // A batch already taken has no valid future and is not redone. Cached pictures of the old
    // scale need no clearing, since the scale is part of their variant.
    if (ahead_.decoded_.valid())
        ahead_ = PicturesAhead(ahead_.windows_, scale_);
}

void Pictures::take_ahead_for(const WindowDescription& window) {
    if (!ahead_.decoded_.valid() || std::ranges::find(ahead_.windows_, &window) == ahead_.windows_.end())
        return;
    // Waits for the thread, or decodes now if deferred. The get leaves the future invalid, so a
    // batch is taken whole and once.
    for (DecodedPicture& decoded_ahead : ahead_.decoded_.get()) {
        // The cache holds weak references, so `held_ahead_` must keep the pictures alive until a
        // window takes them. The move comes last, or the cache would be given an empty pointer.
        cache_.push_back({decoded_ahead.variant, decoded_ahead.picture});
        held_ahead_.push_back(std::move(decoded_ahead.picture));
    }
}

Pictures::OfWindow Pictures::of_window(Badge<Window>, const WindowDescription& window) {
    // Must come first, so that the lookups below, and those of the window's controls, find the
    // pictures in the cache.
    take_ahead_for(window);
    OfWindow pictures;
    pictures.background = picture(window.picture, scale_.pixel_scale);
    pictures.icon = picture(window.icon, 1);
    if (window.mouse_pointer == MousePointer::Custom)
        pictures.cursor = picture(window.mouse_icon, 1);
    return pictures;
}

Pictures::OfControl Pictures::of_control(Badge<Control>, const ControlDescription& control) {
    if (traits_of(control.kind).picture == PictureSizing::NoPicture)
        return {};
    OfControl pictures;
    pictures.picture = picture(control.picture, 1);
    const Wanted drawn = drawn_picture_of(control, scale_);
    pictures.drawn = picture(drawn.property, drawn.scale, drawn.stretched_to);
    return pictures;
}

std::shared_ptr<const Surface> Pictures::cached(const PictureVariant& variant) const {
    // An expired entry does not end the search, as a later one for the same variant may still be
    // alive.
    for (const Cached& entry : cache_)
        if (entry.variant == variant)
            if (auto alive = entry.picture.lock())
                return alive;
    return nullptr;
}

std::shared_ptr<const Surface> Pictures::picture(const PictureRef& property, int scale,
                                                 platform::PixelSize stretched_to) {
    const bool own_size = scale == 1 && stretched_to == platform::PixelSize{};
    // A picture drawn by a function has no file bytes to be known by, so it is made anew on each
    // call and never cached.
    if (PictureRef::Drawn drawn = property.drawn()) {
        auto original = std::make_shared<const Surface>(drawn());
        return own_size ? original : made_from(*original, scale, stretched_to);
    }
    const formats::Asset* file = property.file();
    if (!file)
        return nullptr;
    const PictureVariant variant{file->bytes.data(), scale, stretched_to};
    if (auto alive = cached(variant))
        return alive;
    // The inner call asks for the picture's own size, so it recurses no further. Its original
    // lasts until the end of this statement, unless something else holds it.
    std::shared_ptr<const Surface> made =
        own_size ? decoded(*file) : made_from(*picture(property, 1), scale, stretched_to);
    // Dropping dead entries at each addition keeps the cache from growing with every picture ever
    // shown.
    std::erase_if(cache_, [](const Cached& entry) { return entry.picture.expired(); });
    cache_.push_back({variant, made});
    return made;
}

} // namespace dl::ui
