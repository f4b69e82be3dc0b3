#pragma once
// A fingerprint of everything one engine's renderer draws from: the screen, the quality
// settings, the running cameras, lights, meshes, sprites and texts with their world placement
// and looks, and the open text entry. Two frames with the same fingerprint draw the same
// picture, so a window can keep showing the last one instead of drawing it again; that is what
// keeps a game that waits for a touch from costing CPU. Whatever the renderer comes to read
// must join the fingerprint.
#include <cstdint>

namespace engine {

class Engine;

/// The fingerprint of what the cameras would draw now.
std::uint64_t pictureSignature(Engine& engine);
/// The fingerprint of the GUI pass's requests in the engine's latest frame.
std::uint64_t guiSignature(Engine& engine);

}  // namespace engine
