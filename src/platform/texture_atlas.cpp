#include "platform/texture_atlas.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>

namespace pf {

TextureAtlas::TextureAtlas(int pageSize, int padding, int pageHeight)
    : _pageSize(std::max(16, pageSize)),
      _pageHeight(pageHeight > 0 ? std::max(16, pageHeight) : _pageSize),
      _padding(std::max(0, padding)) {}

int TextureAtlas::Add(Picture picture, Vec2 pivot, float pixelsPerUnit) {
    assert(!_packed && "Add before Pack");
    Entry e;
    e.width = picture.Width();
    e.height = picture.Height();
    e.picture = std::move(picture);
    e.pivot = pivot;
    e.pixelsPerUnit = pixelsPerUnit;
    _entries.push_back(std::move(e));
    return static_cast<int>(_entries.size()) - 1;
}

int TextureAtlas::Reserve(int width, int height, Vec2 pivot, float pixelsPerUnit) {
    assert(!_packed && "Reserve before Pack");
    Entry e;
    e.width = std::max(0, width);
    e.height = std::max(0, height);
    e.pivot = pivot;
    e.pixelsPerUnit = pixelsPerUnit;
    _entries.push_back(std::move(e));
    return static_cast<int>(_entries.size()) - 1;
}

std::uint8_t* TextureAtlas::Target(int index, int& stride) {
    assert(_packed && "Target after Pack");
    const Entry& e = _entries[static_cast<std::size_t>(index)];
    stride = 0;
    if (e.page < 0) return nullptr;
    return Target(index, _pages[static_cast<std::size_t>(e.page)]->MutablePixels(), stride);
}

std::uint8_t* TextureAtlas::Target(int index, Picture& page, int& stride) const {
    assert(_packed && "Target after Pack");
    const Entry& e = _entries[static_cast<std::size_t>(index)];
    stride = 0;
    if (e.page < 0 || page.Empty()) return nullptr;
    const Texture& texture = *_pages[static_cast<std::size_t>(e.page)];
    if (page.Width() != texture.Width() || page.Height() != texture.Height()) return nullptr;
    stride = page.Stride();
    const int top = page.Height() - (e.y + e.height);
    return page.Row(top) + static_cast<std::size_t>(e.x) * 4;
}

void TextureAtlas::Pack() {
    assert(!_packed && "Pack once");
    _packed = true;

    std::vector<std::size_t> order(_entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first keeps shelves full; the index breaks ties so packing is reproducible.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return _entries[a].height > _entries[b].height; });

    struct Page {
        int width, height;
        bool own;        // a picture too big for a page, alone on one of its size
        int shelfY = 0;  // top of the current shelf, from the page's top
        int shelfHeight = 0;
        int cursorX = 0;
    };
    std::vector<Page> pages;
    int current = -1;  // the page being filled
    const int pad = _padding;
    for (std::size_t index : order) {
        Entry& e = _entries[index];
        if (e.width <= 0 || e.height <= 0) continue;
        int w = e.width + 2 * pad, h = e.height + 2 * pad;
        if (w > _pageSize || h > _pageHeight) {
            pages.push_back({w, h, true, 0, h, w});
            e.page = static_cast<int>(pages.size()) - 1;
            e.x = pad;
            e.y = pad;
            continue;
        }
        // Pictures arrive tallest first, so a closed shelf or page never fits a later one
        // better than the newest shelf does: only the newest page is tried.
        bool placed = false;
        if (current >= 0) {
            Page& page = pages[static_cast<std::size_t>(current)];
            if (page.cursorX + w > page.width) {
                page.shelfY += page.shelfHeight;
                page.shelfHeight = 0;
                page.cursorX = 0;
            }
            if (page.shelfY + h <= page.height) {
                page.shelfHeight = std::max(page.shelfHeight, h);
                e.page = current;
                e.x = page.cursorX + pad;
                // Stored bottom-up like every rect over a picture.
                e.y = page.height - (page.shelfY + h) + pad;
                page.cursorX += w;
                placed = true;
            }
        }
        if (!placed) {
            pages.push_back({_pageSize, _pageHeight, false, 0, h, w});
            current = static_cast<int>(pages.size()) - 1;
            e.page = current;
            e.x = pad;
            e.y = _pageHeight - h + pad;
        }
    }

    // Trim the last shelf of each page: a half-empty page costs memory and upload time. A page's
    // memory becomes resident as the pictures are copied in, while each picture is freed once
    // copied, so the two are not held in full at once.
    std::vector<Picture> pictures;
    for (const Page& page : pages) {
        int usedHeight = std::min(page.height, page.shelfY + page.shelfHeight);
        pictures.emplace_back(page.width, page.own ? page.height : usedHeight);
    }
    for (Entry& e : _entries) {
        if (e.page < 0) {
            e.sprite = nullptr;
            continue;
        }
        Picture& dst = pictures[static_cast<std::size_t>(e.page)];
        const Page& page = pages[static_cast<std::size_t>(e.page)];
        int trim = page.height - dst.Height();  // rows cut off the bottom
        e.y -= trim;
        if (e.picture.Empty()) continue;            // reserved: the caller writes it
        int top = dst.Height() - (e.y + e.height);  // destination row of the picture's top row
        for (int row = 0; row < e.height; ++row)
            std::memcpy(dst.Row(top + row) + static_cast<std::size_t>(e.x) * 4, e.picture.Row(row),
                        static_cast<std::size_t>(e.picture.Stride()));
        e.picture.Release();
    }
    for (Picture& p : pictures) _pages.push_back(std::make_shared<Texture>(std::move(p)));
    for (Entry& e : _entries) {
        if (e.page < 0) continue;
        Rect rect{static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.width),
                  static_cast<float>(e.height)};
        e.sprite = Sprite::Create(_pages[static_cast<std::size_t>(e.page)], rect, e.pivot, e.pixelsPerUnit);
    }
}

void TextureAtlas::ReleasePixels() {
    for (auto& page : _pages) page->ReleasePixels();
}

}  // namespace pf
