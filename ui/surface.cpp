#include "ui/surface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>

namespace dl::ui {

Rgb resolve_colour(StoredColour stored) {
    if (stored & 0x80000000u) {
        switch (stored) {
        case system_window_text:
            return {0, 0, 0};
        case system_button_face:
            return {0xC0, 0xC0, 0xC0};
        default:
            return {0, 0, 0};
        }
    }
    return {std::uint8_t(stored & 0xFF), std::uint8_t(stored >> 8 & 0xFF),
            std::uint8_t(stored >> 16 & 0xFF)};
}

PixelRect intersect(PixelRect a, PixelRect b) {
    int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width);
    int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

Surface::Surface(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (!surface_)
        throw PlatformError(std::string("cannot make a picture: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
}

Surface::Surface(assets::Picture picture)
    : hotspot_{picture.hotspot_x, picture.hotspot_y}, pixels_(std::move(picture.argb)) {
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), picture.width, picture.height, 32,
                                                  picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_)
        throw PlatformError(std::string("cannot make a picture: ") + SDL_GetError());
    // Transparent pixels are wholly transparent, so blending is masking.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
}

Surface::Surface(Surface& whole, PixelRect part) {
    part = intersect(part, whole.bounds());
    SDL_Surface& pixels = whole.sdl();
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<std::uint8_t*>(pixels.pixels) + part.y * pixels.pitch + part.x * 4, part.width,
        part.height, 32, pixels.pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_)
        throw PlatformError(std::string("cannot make a picture: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
}

Surface::~Surface() {
    SDL_FreeSurface(surface_);
}

int Surface::width() const {
    return surface_->w;
}
int Surface::height() const {
    return surface_->h;
}

std::uint32_t Surface::pixel(int x, int y) const {
    return reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch)[x];
}

Rgb Surface::rgb(int x, int y) const {
    std::uint32_t p = pixel(x, y);
    return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
}

namespace {
SDL_Rect sdl_rect(PixelRect r) {
    return {r.x, r.y, r.width, r.height};
}

std::uint32_t map(const Surface& target, Rgb colour) {
    return SDL_MapRGBA(target.sdl().format, colour.r, colour.g, colour.b, 255);
}
} // namespace

void fill(Surface& target, PixelRect area, Rgb colour, PixelRect clip) {
    SDL_Rect rect = sdl_rect(intersect(intersect(area, clip), target.bounds()));
    if (rect.w > 0 && rect.h > 0)
        SDL_FillRect(&target.sdl(), &rect, map(target, colour));
}

void outline(Surface& target, PixelRect area, Rgb colour, PixelRect clip) {
    fill(target, {area.x, area.y, area.width, 1}, colour, clip);
    fill(target, {area.x, area.y + area.height - 1, area.width, 1}, colour, clip);
    fill(target, {area.x, area.y, 1, area.height}, colour, clip);
    fill(target, {area.x + area.width - 1, area.y, 1, area.height}, colour, clip);
}

void draw_picture(Surface& target, const Surface& picture, PixelRect area, PixelRect clip) {
    SDL_Rect clip_rect = sdl_rect(intersect(clip, target.bounds()));
    if (clip_rect.w <= 0 || clip_rect.h <= 0)
        return;
    SDL_SetClipRect(&target.sdl(), &clip_rect);
    SDL_Rect destination = sdl_rect(area);
    if (area.width == picture.width() && area.height == picture.height())
        SDL_BlitSurface(&picture.sdl(), nullptr, &target.sdl(), &destination);
    else // nearest neighbour: colours and mask scale alike
        SDL_BlitScaled(&picture.sdl(), nullptr, &target.sdl(), &destination);
    SDL_SetClipRect(&target.sdl(), nullptr);
}

void draw_text(Surface& target, TTF_Font& font, std::string_view text, PixelPoint at, Rgb colour,
               PixelRect clip) {
    if (text.empty())
        return;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(&font, std::string(text).c_str(),
                                                   SDL_Color{colour.r, colour.g, colour.b, 255});
    if (!rendered)
        return;
    SDL_Rect clip_rect = sdl_rect(intersect(clip, target.bounds()));
    if (clip_rect.w > 0 && clip_rect.h > 0) {
        SDL_SetClipRect(&target.sdl(), &clip_rect);
        SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
        SDL_Rect destination{at.x, at.y, rendered->w, rendered->h};
        SDL_BlitSurface(rendered, nullptr, &target.sdl(), &destination);
        SDL_SetClipRect(&target.sdl(), nullptr);
    }
    SDL_FreeSurface(rendered);
}

} // namespace dl::ui
