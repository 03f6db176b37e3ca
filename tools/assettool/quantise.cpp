// SPDX-License-Identifier: MIT
#include "tools/assettool/quantise.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace dl::assettool {

namespace {

// Reduces a picture to a fixed number of palette colours by median cut. Pixels with alpha below
// 128 are set aside first, and the positions of the others form one Box. The box with the greatest
// weighted spread is then split again and again until there is one box for each slot, and each
// box's mean colour becomes a palette entry. Boxes hold positions and not colours, so the last
// step can write the indices straight back into the picture.
struct Box {
    std::vector<std::size_t> members; // pixel positions
    int channel = 0;                  // widest channel
    int spread = 0;                   // its range
};

// Channel 0 is red (shift 16), 1 is green (shift 8) and 2 is blue (shift 0).
int channel_of(Argb c, int channel) {
    return int((c >> (16 - 8 * channel)) & 0xFF);
}

Box make_box(std::vector<std::size_t> members, const Image& image) {
    Box box{std::move(members)};
    for (int channel = 0; channel < 3; ++channel) {
        int low = 255, high = 0;
        for (std::size_t p : box.members) {
            low = std::min(low, channel_of(image.pixels[p], channel));
            high = std::max(high, channel_of(image.pixels[p], channel));
        }
        // Channel 0 is always recorded as the starting point, and a later one must be strictly
        // wider to replace it. With no members high - low is -255, which the max below turns into
        // 0.
        if (high - low > box.spread || channel == 0) {
            box.spread = std::max(0, high - low);
            box.channel = channel;
        }
    }
    return box;
}

Argb mean_colour(const Box& box, const Image& image) {
    long sum[3] = {0, 0, 0};
    for (std::size_t p : box.members)
        for (int channel = 0; channel < 3; ++channel)
            sum[channel] += channel_of(image.pixels[p], channel);
    const long n = long(box.members.size());
    // Adding n / 2 rounds to nearest instead of down: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
    // 3.
    return rgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n));
}

} // namespace

IndexedImage quantise(const Image& image, const std::vector<int>& slots, int transparent_index,
                      Argb transparent_colour) {
    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.indices.assign(image.pixels.size(), 0);
    out.transparent_index = transparent_index;

    std::vector<std::size_t> opaque;
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
        if (alpha(image.pixels[p]) >= 128)
            opaque.push_back(p);
        else if (transparent_index < 0)
            throw std::runtime_error("a transparent pixel in a picture without transparency");
        else
            out.indices[p] = std::uint8_t(transparent_index);
    }
    if (transparent_index >= 0)
        out.palette[transparent_index] = transparent_colour | 0xFF000000u;

    std::vector<Box> boxes{make_box(std::move(opaque), image)};
    // Each round removes one box and adds two, so the count grows by one.
    while (boxes.size() < slots.size()) {
        // Split the box whose widest channel spans most, weighted by its population.
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            // 30 pixels spread over 40 values (1200) are split before 100 pixels spread over 10
            // (1000).
            return double(a.spread) * double(a.members.size()) <
                   double(b.spread) * double(b.members.size());
        });
        // If even the largest product comes from a spread of 0, each remaining box holds a single
        // colour and nothing is left to split.
        if (widest->spread == 0)
            throw std::runtime_error("the picture has fewer than " + std::to_string(slots.size()) +
                                     " distinct colours");
        // The members are moved out before the erase, which invalidates the iterator.
        Box box = std::move(*widest);
        boxes.erase(widest);
        std::sort(box.members.begin(), box.members.end(), [&](std::size_t a, std::size_t b) {
            return channel_of(image.pixels[a], box.channel) <
                   channel_of(image.pixels[b], box.channel);
        });
        // Cut at the median, moved to a change of value so that equal colours stay together.
        std::size_t cut = box.members.size() / 2;
        auto value_at = [&](std::size_t i) {
            return channel_of(image.pixels[box.members[i]], box.channel);
        };
        // For sorted values 1 1 5 5 5 5 the cut starts at 3 and moves down to 2, between the 1 and
        // the first 5.
        while (cut > 0 && value_at(cut - 1) == value_at(cut))
            --cut;
        // The lower half was all one value, so look upwards instead: 1 1 1 1 5 5 starts at 3 again
        // and stops at 4. The spread is above 0 here, so a change of value exists and neither part
        // is empty.
        if (cut == 0) {
            cut = box.members.size() / 2;
            while (cut < box.members.size() && value_at(cut - 1) == value_at(cut))
                ++cut;
        }
        std::vector<std::size_t> low(box.members.begin(), box.members.begin() + long(cut));
        std::vector<std::size_t> high(box.members.begin() + long(cut), box.members.end());
        boxes.push_back(make_box(std::move(low), image));
        boxes.push_back(make_box(std::move(high), image));
    }

    std::set<Argb> taken;
    // The transparent colour is taken from the start, so that no box's colour can coincide with
    // it.
    if (transparent_index >= 0)
        taken.insert(out.palette[transparent_index]);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        // On a clash only blue is stepped, wrapping from 255 to 0; red and green keep their mean.
        Argb colour = mean_colour(boxes[k], image);
        // Boxes are disjoint, but two means can still round to one colour.
        while (taken.contains(colour))
            colour = rgb(red(colour), green(colour), (blue(colour) + 1) & 0xFF);
        taken.insert(colour);
        out.palette[slots[k]] = colour;
        for (std::size_t p : boxes[k].members)
            out.indices[p] = std::uint8_t(slots[k]);
    }
    return out;
}

} // namespace dl::assettool
