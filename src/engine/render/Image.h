#pragma once
// An RGBA picture in memory (8 bits a channel, rows from the top), and PNG files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes, row 0 at the top

    Image() = default;
    /// A picture of that size filled with one colour (bytes).
    Image(int w, int h, std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0, std::uint8_t a = 255);
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Reads a PNG (any bit depth or colour type, converted to RGBA8). False with a message in error
/// when the file is missing or not a picture.
bool loadPng(const std::filesystem::path& path, Image& out, std::string* error = nullptr);
/// The same from bytes in memory.
bool loadPngFromMemory(std::string_view bytes, Image& out, std::string* error = nullptr);
/// Writes the picture as a PNG, creating no folders. False with a message when it cannot.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);

}  // namespace engine
