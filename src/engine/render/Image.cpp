/*
 * Converts between encoded picture bytes and an Image of four bytes per pixel, using stb. loadPng
 * reads a whole file and hands it to loadPngFromMemory, which decodes it; writePng goes the other
 * way. Failures return false with a message if error is given, and a failed load leaves out as it
 * was.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

// A zero or negative side gives no pixels; 2 by 3 gives 24 bytes.
Image::Image(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
    : width(w), height(h), pixels(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
}

bool loadPngFromMemory(std::string_view bytes, Image& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand every picture to RGBA; n only receives the file's own channel
    // count.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = std::string("not a picture: ") + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool loadPng(const std::filesystem::path& path, Image& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!loadPngFromMemory(bytes, out, &why)) {
        if (error) *error = path.string() + ": " + why;
        return false;
    }
    return true;
}

bool writePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    // stb reads width * height * 4 bytes unchecked, so a buffer of another size is refused here.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "cannot write an empty picture to " + path.string();
        return false;
    }
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace engine
