/*
 * Turns a request to share into a picture file and a notice to the player. shareScreenshot asks
 * for a frame and returns; when the frame is delivered, the callback saves it through savePicture,
 * logs the result and shows either the file's path or the reason for the failure. savePicture
 * reports failure by an empty path, which is what the callback tests.
 */
#include "game/services/NativeFunctions.h"

#include <system_error>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Image.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/services/ServiceScreens.h"
#include "game/services/StatisticsUtil.h"

namespace tycoon {

std::string NativeFunctions::screenshotFileName(std::chrono::system_clock::time_point when) {
    return engine::timeText(when, "globe-tycoon-%Y-%m-%d-%H-%M-%S.png");
}

std::filesystem::path NativeFunctions::savePicture(const engine::Image& picture, const std::filesystem::path& folder,
                                                   std::chrono::system_clock::time_point when, std::string& error) {
    std::error_code ec;
    // The return value is also false when the folder already exists, so the error code and the
    // directory test decide instead.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        // The error code is clear when the path exists but is not a directory, so a system message
        // is added only when there is one.
        error = "cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return {};
    }
    // Two pictures in one second get -2, -3, ... rather than one over the other.
    const std::string name = screenshotFileName(when);
    std::filesystem::path file = folder / name;
    // The last four characters, ".png", are cut off before the number goes in. The last name tried
    // ends in -99, so one second has room for 99 pictures: the plain name and -2 to -99.
    for (int n = 2; std::filesystem::exists(file, ec) && n < 100; ++n)
        file = folder / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png");
    // The loop also ends when its numbers run out, so the last name must be tested again or an
    // existing picture could be overwritten.
    if (std::filesystem::exists(file, ec)) {
        error = "too many pictures of this second in " + folder.string();
        return {};
    }
    if (!engine::writePng(file, picture, &error)) return {};
    return file;
}

void NativeFunctions::shareScreenshotToFacebook(const std::string& caption, const std::string& message) {
    // Counted before the attempt, so the event says nothing about whether a picture was saved.
    StatisticsUtil::trackEvent("share_screenshot_facebook_try");
    shareScreenshot(caption, message);
}

void NativeFunctions::shareScreenshot(const std::string& caption, const std::string& /*message*/) {
    engine::Engine& e = engine::Engine::current();
    // With nothing drawn there is no frame to capture, so the failure is reported at once and no
    // request is made.
    if (!e.isDrawn()) {
        SaveImageToGalleryFinished(false);
        showAlert(TranslatorUtil::translate("Screenshot not saved"), TranslatorUtil::translate("Nothing is drawn to take a picture of."));
        return;
    }
    engine::log::debug("sharing: " + caption);
    // The callback captures nothing, so it does not depend on this call's arguments still existing
    // when the frame comes.
    engine::FrameCapture::of(e).request([](const engine::Image& frame) {
        std::string error;
        const std::filesystem::path folder = engine::picturesDir();
        const std::filesystem::path file = savePicture(frame, folder, std::chrono::system_clock::now(), error);
        SaveImageToGalleryFinished(!file.empty());
        if (file.empty()) {
            engine::log::warning("screenshot not saved: " + error);
            showAlert(TranslatorUtil::translate("Screenshot not saved"), error);
        } else {
            showAlert(TranslatorUtil::translate("Screenshot saved"), file.string());
        }
    });
}

void NativeFunctions::showAlert(const std::string& title, const std::string& text) {
    engine::log::debug("alert: " + title + ": " + text);
    ServiceScreens::current().showAlert(title, text);
}

void NativeFunctions::SaveImageToGalleryFinished(bool saved) {
    engine::log::debug(std::string("Saved image to gallery successfully ? ") + (saved ? "True" : "False"));
}

}  // namespace tycoon
