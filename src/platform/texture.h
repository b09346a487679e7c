#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/picture.h"
#include "platform/result.h"

namespace pf {

// Versions are unique across all textures, so a version names one texture's pixels: a texture
// made where a freed one was never passes for it.
inline std::uint64_t NextTextureVersion() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// Pixels that can be drawn. The renderer uploads them on first use and again after Touch; the
// pixels stay readable for compositing until ReleasePixels. A texture that knows how to make its
// pixels again (SetRemake) may be released before it is ever drawn: they are made when needed.
class Texture {
public:
    // Makes the same pixels again (decodes the file they came from, say), or says why it cannot.
    using Remake = std::function<Result<Picture>()>;

    explicit Texture(Picture picture)
        : _picture(std::move(picture)), _width(_picture.Width()), _height(_picture.Height()) {}
    ~Texture() {
        if (_gpuRelease) _gpuRelease(_gpu);
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const Picture& Pixels() const { return _picture; }
    Picture& MutablePixels() { return _picture; }
    // Marks the pixels as changed so the renderer uploads them again.
    void Touch() { _version = NextTextureVersion(); }
    std::uint64_t Version() const { return _version; }
    // Frees the memory copy once it has been uploaded (the size is kept).
    void ReleasePixels() { _picture.Release(); }
    // For pixels that are only ever drawn: the renderer frees the memory copy after uploading.
    void SetReleaseAfterUpload(bool release) { _releaseAfterUpload = release; }
    bool ReleaseAfterUpload() const { return _releaseAfterUpload; }

    void SetRemake(Remake remake) { _remake = std::move(remake); }
    const Remake& GetRemake() const { return _remake; }
    bool CanRemake() const { return static_cast<bool>(_remake); }
    // Makes released pixels again. A remake that fails, or gives another size, is not tried
    // again: the pixels stay released and the error says why.
    Result<void> RemakePixels() {
        if (!_picture.Empty()) return Result<void>::Ok();
        if (!_remake) return Result<void>::Error("nothing to make them from");
        Result<Picture> made = _remake();
        if (made && (made.value().Width() != _width || made.value().Height() != _height))
            made = Result<Picture>::Error("it came back at another size");
        if (!made) {
            _remake = nullptr;
            return Result<void>::Error(made.error());
        }
        _picture = std::move(made).value();
        return Result<void>::Ok();
    }

    // Renderer-owned upload cache.
    void* GpuHandle() const { return _gpu; }
    std::uint64_t GpuVersion() const { return _gpuVersion; }
    void SetGpuHandle(void* handle, std::uint64_t version, std::function<void(void*)> release) {
        if (_gpuRelease && _gpu && _gpu != handle) _gpuRelease(_gpu);
        _gpu = handle;
        _gpuVersion = version;
        _gpuRelease = std::move(release);
    }

private:
    Picture _picture;
    int _width;
    int _height;
    std::uint64_t _version = NextTextureVersion();
    bool _releaseAfterUpload = false;
    Remake _remake;
    void* _gpu = nullptr;
    std::uint64_t _gpuVersion = 0;
    std::function<void(void*)> _gpuRelease;
};

}  // namespace pf
