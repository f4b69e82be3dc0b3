#pragma once
// Triangle geometry: positions, normals, texture coordinates and indices. Built-in shapes are
// shared, unchanging meshes of unit size centred on the origin; generated meshes are made from
// vertex arrays. A triangle's front face is the one its normal points out of: indices go
// a, b, c with cross(b - a, c - a) along the outward normal.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      ///< one per position, or empty (then computed on upload)
    std::vector<glm::vec2> uvs;          ///< one per position, or empty (all zero)
    /// One per position, or empty (all white): multiplied into the material's colour, so parts
    /// of several colours can be one mesh and one draw.
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;  ///< three per triangle

    /// A 1x1x1 cube, each face with its own vertices and uv square.
    static std::shared_ptr<const Mesh> cube();
    /// A 1x1 square in the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<const Mesh> quad();
    /// A 1x1 square in the xz plane facing +y.
    static std::shared_ptr<const Mesh> plane();
    /// A sphere of diameter 1, of 6 rings by 12 segments: enough for the small round parts it
    /// serves (pips, knobs); build a finer one with sphere(rings, segments).
    static std::shared_ptr<const Mesh> sphere();
    /// A cylinder of diameter 1 along y, from y -0.5 to 0.5, with caps.
    static std::shared_ptr<const Mesh> cylinder();
    /// A cone with a base of diameter 1 at y -0.5 and its tip at y 0.5.
    static std::shared_ptr<const Mesh> cone();
    /// A box of the given size whose edges are rounded with radius (clamped to half the
    /// smallest side), each rounded edge made of segments steps.
    static std::shared_ptr<Mesh> roundedBox(glm::vec3 size, float radius, int segments = 4);
    static std::shared_ptr<Mesh> sphere(int rings, int segments);
    static std::shared_ptr<Mesh> cylinder(int segments);
    static std::shared_ptr<Mesh> cone(int segments);
    /// A surface of revolution about y: profile lists (radius, y) points from bottom to top, each
    /// ring turned in segments steps. Neighbouring profile pieces meeting at less than
    /// creaseDegrees share smooth normals, sharper meetings keep a crease. The ends are closed
    /// with flat caps where their radius is not 0.
    static std::shared_ptr<Mesh> lathe(const std::vector<glm::vec2>& profile, int segments, float creaseDegrees = 40.0f);
    /// One mesh of several, each moved by its matrix (so many static parts draw as one).
    struct Part {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 transform{1.0f};
        glm::vec4 color{1.0f};  ///< multiplied into its vertices' colours
    };
    static std::shared_ptr<Mesh> combine(const std::vector<Part>& parts);
    /// A mesh from vertex arrays; normals may be empty (computed from the triangles).
    static std::shared_ptr<Mesh> fromArrays(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
                                            std::vector<glm::vec3> normals = {}, std::vector<glm::vec2> uvs = {});

    /// Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    /// Tells renderers the arrays changed, so they upload them again.
    void markChanged() { ++version_; }
    /// True when the arrays are consistent (indices in range, a whole number of triangles,
    /// normals, uvs and colours empty or one per position).
    bool isValid() const;

    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    /// Identity for the renderer's caches (unique in the process) and change counter.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
