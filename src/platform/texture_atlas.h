#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/picture.h"
#include "platform/rect.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/vec2.h"

namespace pf {

// Packs many pictures into a few large textures (shelf packing, tallest first), so that a
// frame that draws them all binds one texture instead of hundreds. Add the pictures (or reserve
// room for pictures to be written straight into the pages), Pack once, then take the sprites.
class TextureAtlas {
public:
    // pageSize: the width of each page, at most the renderer's largest texture. padding: clear
    // pixels around each picture so that filtering never bleeds a neighbour in. pageHeight: the
    // tallest a page grows (0: pageSize), so that a page stays small enough to make and upload
    // in one frame.
    explicit TextureAtlas(int pageSize = 4096, int padding = 2, int pageHeight = 0);

    // Index of the picture's sprite, in the order added.
    int Add(Picture picture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // Room for a width × height picture that the caller writes into its page after Pack (see
    // Target); until then it is clear.
    int Reserve(int width, int height, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // After Pack: the top-left pixel of the entry's place in its page, with the page's row
    // stride in bytes (rows go down); null for an empty entry. Write before the page is drawn.
    std::uint8_t* Target(int index, int& stride);
    // The same place in another picture of its page's size (the page's pixels made again).
    std::uint8_t* Target(int index, Picture& page, int& stride) const;
    // The page an entry lies on; -1 for an empty entry.
    int PageOf(int index) const { return _entries[static_cast<std::size_t>(index)].page; }
    // Builds the pages. A picture too big for a page gets a page of its own size.
    void Pack();

    bool Packed() const { return _packed; }
    int Count() const { return static_cast<int>(_entries.size()); }
    std::shared_ptr<Sprite> GetSprite(int index) const {
        return _entries[static_cast<std::size_t>(index)].sprite;
    }
    const std::vector<std::shared_ptr<Texture>>& Pages() const { return _pages; }
    // The pixels of the pages once they are on the renderer (keeps sizes and sprites).
    void ReleasePixels();

private:
    struct Entry {
        Picture picture;
        Vec2 pivot;
        float pixelsPerUnit = 100;
        int page = -1;
        int x = 0, y = 0;  // bottom-left in page pixels
        int width = 0, height = 0;
        std::shared_ptr<Sprite> sprite;
    };

    int _pageSize;
    int _pageHeight;
    int _padding;
    bool _packed = false;
    std::vector<Entry> _entries;
    std::vector<std::shared_ptr<Texture>> _pages;
};

}  // namespace pf
