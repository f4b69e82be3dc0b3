#pragma once
// The device's functions the game uses: sharing a screenshot, alerts, and the word that a
// picture was saved. On a desktop, sharing saves the picture of the window's next frame as a
// PNG in the pictures folder ($XDG_PICTURES_DIR, else ~/Pictures) under a name made of the
// date and time, and a notice says where it went (or why it could not).
#include <chrono>
#include <filesystem>
#include <string>

namespace engine {
struct Image;
}

namespace tycoon {

class NativeFunctions {
public:
    static void shareScreenshotToFacebook(const std::string& caption, const std::string& message);
    static void shareScreenshot(const std::string& caption, const std::string& message);
    static void showAlert(const std::string& title, const std::string& text);
    /// Logs "Saved image to gallery successfully ? " and the flag.
    static void SaveImageToGalleryFinished(bool saved);

    /// "globe-tycoon-2026-12-25-03-04-05.png" for that local time.
    static std::string screenshotFileName(std::chrono::system_clock::time_point when);
    /// Writes the picture into folder (made when missing) under a fresh name of that time; the
    /// file written, or an empty path with the reason in error.
    static std::filesystem::path savePicture(const engine::Image& picture, const std::filesystem::path& folder,
                                             std::chrono::system_clock::time_point when, std::string& error);
};

}  // namespace tycoon
