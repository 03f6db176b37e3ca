// SPDX-License-Identifier: MIT
// Draws every picture the game carries, as the game itself decodes it, onto
// one labelled page: at natural size, and the small ones at 4x as well.
//   contact_sheet OUTPUT.png
#include "game/catalogue.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using dl::formats::Asset;
using dl::formats::Picture;

// Decodes every asset in the game's catalogue and draws them all on one captioned PNG page. The
// work goes in two passes over the same list: the first only computes a place for each picture,
// since the page height is not known until the last row is laid out, and the second draws on the
// page created with that height. Pictures are copied into cairo surfaces and painted over a
// checkerboard. The size formulas of the first pass and the offsets used when drawing must stay in
// step.
const char* kind_name(dl::formats::AssetKind kind) {
    switch (kind) {
    case dl::formats::AssetKind::jpeg:
        return "JPEG";
    case dl::formats::AssetKind::gif:
        return "GIF";
    case dl::formats::AssetKind::cursor:
        return "CUR";
    case dl::formats::AssetKind::icon:
        return "ICO";
    }
    // Reached only by a value outside the four cases above.
    return "?";
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* to_cairo(const Picture& picture) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    auto* data = cairo_image_surface_get_data(surface);
    // Rows are addressed by cairo's stride in bytes, which need not equal width * 4.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) // alpha is 0 or 255: no premultiplying to do
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = picture.at(x, y);
    // The pixels were written behind cairo's back, so it has to be told before it uses the
    // surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A checkerboard under each picture shows which pixels are transparent.
void checkerboard(cairo_t* cr, double x, double y, double width, double height) {
    // Squares of 8, cut off at the right and bottom edges: a width of 20 gives 8, 8 and 4.
    for (int row = 0; row * 8 < height; ++row)
        for (int column = 0; column * 8 < width; ++column) {
            double shade = (row + column) % 2 ? 0.55 : 0.68;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + column * 8, y + row * 8, std::min(8.0, width - column * 8),
                            std::min(8.0, height - row * 8));
            cairo_fill(cr);
        }
}

void draw(cairo_t* cr, cairo_surface_t* picture, double x, double y, double scale) {
    int width = cairo_image_surface_get_width(picture),
        height = cairo_image_surface_get_height(picture);
    // Drawn before the scaling is set, so the squares stay 8 page units wide at 4x too.
    checkerboard(cr, x, y, width * scale, height * scale);
    // Save and restore keep this picture's offset and scale from adding to those of the next.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    // The filter belongs to the current source pattern, so it must be set after the source.
    // Nearest keeps enlarged pixels sharp.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contact_sheet OUTPUT.png\n");
        return 2;
    }
    struct Item {
        const Asset* asset;
        Picture picture;
        int zoom; // 4 for the small pictures, 1 for the large ones
    };
    std::vector<Item> items;
    for (const Asset* asset : dl::game::catalogue()) {
        Picture picture = dl::formats::decode_picture(asset->bytes, asset->kind, asset->name);
        items.push_back({asset, std::move(picture), picture.width <= 160 ? 4 : 1});
    }
    const int margin = 16, label = 30, page_width = 1380;
    // Lay the pictures out in rows, left to right.
    struct Place {
        double x, y;
    };
    // Runs parallel to items: places[i] belongs to items[i].
    std::vector<Place> places;
    double x = margin, y = margin, row_height = 0;
    for (const Item& item : items) {
        // A small picture needs room for both copies and a gap of 8: 32 wide takes 32 * 5 + 8 =
        // 168, which the minimum below raises to 200 to leave space for the caption.
        double width = item.picture.width * (item.zoom == 4 ? 5.0 : 1.0) + (item.zoom == 4 ? 8 : 0);
        double height = item.picture.height * item.zoom + label;
        width = std::max(width, 200.0);
        // The right limit is 1380 - 16 = 1364: at x = 1200 a width of 200 would end at 1400, so it
        // starts a new row.
        if (x + width > page_width - margin) {
            x = margin;
            y += row_height + margin;
            row_height = 0;
        }
        places.push_back({x, y});
        x += width + margin;
        // The tallest item decides how far down the next row starts.
        row_height = std::max(row_height, height);
    }
    int page_height = int(y + row_height + margin);
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page_width, page_height);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        auto [px, py] = places[i];
        std::string caption = std::string(item.asset->name);
        std::string details = std::string(kind_name(item.asset->kind)) + ", " +
                              std::to_string(item.picture.width) + " x " +
                              std::to_string(item.picture.height) + ", " +
                              std::to_string(item.asset->bytes.size()) + " bytes";
        if (item.asset->kind == dl::formats::AssetKind::cursor)
            details += ", hotspot " + std::to_string(item.picture.hotspot_x) + "," +
                       std::to_string(item.picture.hotspot_y);
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.9);
        // The two text baselines, at 11 and 24, lie inside the 30 units that label reserves above
        // the picture.
        cairo_move_to(cr, px, py + 11);
        cairo_show_text(cr, caption.c_str());
        cairo_set_source_rgb(cr, 0.7, 0.72, 0.75);
        cairo_move_to(cr, px, py + 24);
        cairo_show_text(cr, details.c_str());
        cairo_surface_t* picture = to_cairo(item.picture);
        draw(cr, picture, px, py + label, 1);
        // The same 8-unit gap that the layout pass counted in the width.
        if (item.zoom == 4)
            draw(cr, picture, px + item.picture.width + 8, py + label, 4);
        cairo_surface_destroy(picture);
    }
    // The page survives this, as main still holds its own reference to the surface.
    cairo_destroy(cr);
    // The status is kept so that the page can be released before the outcome is reported.
    cairo_status_t status = cairo_surface_write_to_png(page, argv[1]);
    cairo_surface_destroy(page);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
