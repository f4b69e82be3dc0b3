#pragma once
// The pictures of the README and docs/how-to-play.md, each drawn by takeShot from its settings:
// `tycoon shot --docs DIR` (make screenshots) draws them all, and a test checks that the
// pictures kept in docs/screenshots are still what these settings draw.
#include <filesystem>
#include <string>
#include <vector>

#include "runners/Programs.h"

namespace runners {

struct DocShot {
    std::string file;  ///< the picture's name in docs/screenshots
    ShotSettings settings;
};

/// Every picture of the docs, in the order they are drawn.
std::vector<DocShot> docShots();

/// Draws every picture of the docs into dir, one line each as takeShot prints it.
Outcome drawDocShots(const std::filesystem::path& dir);

}  // namespace runners
