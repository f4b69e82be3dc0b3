/*
 * Builds triangle meshes in memory: flat shapes from quads, round ones by turning a ring or a
 * profile about y, and merged ones by moving several meshes into one. Positions, normals and uvs
 * are appended together, and code that adds a piece to a mesh first notes the vertex count as the
 * offset for its new indices. Vertices are repeated at creases and uv seams, since one vertex
 * holds one normal and one uv. A mesh's id tells it from other meshes and its version tells of
 * changed contents, so code that edits the arrays directly has to call markChanged itself.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine {
namespace {
// Atomic, so meshes made on different threads get different ids; counting starts at 1.
std::atomic<std::uint64_t> g_nextMeshId{1};

// Adds a quad a-b-c-d (counter-clockwise seen from where normal points) as two triangles.
void addQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // Taken before the insert, so the indices point at this quad's own corners: in a mesh that
    // already has 4 vertices they are 4, 5, 6 and 4, 6, 7.
    auto base = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The six faces of an axis box: for each, the normal and the two in-plane axes (u, v) with
// cross(u, v) = normal, so u-v order is counter-clockwise seen from outside.
struct Face {
    glm::vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

std::shared_ptr<Mesh> makeCube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    for (const Face& f : kFaces) {
        // The face's centre and half edges; on the +x face the first corner, c - u - v, is (0.5,
        // -0.5, -0.5).
        glm::vec3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
        addQuad(*m, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
    }
    return m;
}

std::shared_ptr<Mesh> makeQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    // Seen from -z with +x to the right and +y up, which is how a camera looking along +z sees it.
    addQuad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    // Replaces the uvs from addQuad: the second corner is the upper left here, so it needs (0, 1)
    // for u to grow with x and v with y.
    m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return m;
}

std::shared_ptr<Mesh> makePlane() {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    addQuad(*m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    // The corners run along z before x, so the uvs are set again to make u follow x and v follow
    // z.
    m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return m;
}

// Rounded-zone grid coordinates along one axis of half-size h with corner radius r: flat
// middle plus segments steps into each rounded edge, spaced by angle so the curve is even.
std::vector<float> roundedCoords(float h, float r, int segments) {
    // Ascending from -h to h. With h 0.5, r 0.1 and 2 segments: -0.5, -0.471, -0.4, 0.4, 0.471,
    // 0.5. With r 0 and no segments: just -h and h.
    std::vector<float> out;
    const float inner = h - r;
    for (int i = segments; i >= 1; --i) {
        float a = glm::half_pi<float>() * static_cast<float>(i) / segments;
        out.push_back(-inner - r * std::sin(a));
    }
    out.push_back(-inner);
    // When r takes up the whole half-size, both middle coordinates fall at 0, and a second one
    // would make a strip without width.
    if (inner > 1e-6f) out.push_back(inner);
    for (int i = 1; i <= segments; ++i) {
        float a = glm::half_pi<float>() * static_cast<float>(i) / segments;
        out.push_back(inner + r * std::sin(a));
    }
    return out;
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId.fetch_add(1)) {}
// A copy is a mesh of its own, with a new id and version 1, so data cached for the original is not
// taken for it.
Mesh::Mesh(const Mesh& other)
    : name(other.name), positions(other.positions), normals(other.normals), uvs(other.uvs), colors(other.colors),
      indices(other.indices), id_(g_nextMeshId.fetch_add(1)) {}
// Keeps this mesh's id and raises its version: it is the same mesh with new contents, and taking
// over the other's id would give two meshes one identity.
Mesh& Mesh::operator=(const Mesh& other) {
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    colors = other.colors;
    indices = other.indices;
    markChanged();
    return *this;
}

// Built on the first call and shared from then on; the static is initialised once even when
// several threads arrive together. The other unit shapes work the same way.
std::shared_ptr<const Mesh> Mesh::cube() {
    static const std::shared_ptr<const Mesh> m = makeCube();
    return m;
}
std::shared_ptr<const Mesh> Mesh::quad() {
    static const std::shared_ptr<const Mesh> m = makeQuad();
    return m;
}
std::shared_ptr<const Mesh> Mesh::plane() {
    static const std::shared_ptr<const Mesh> m = makePlane();
    return m;
}
std::shared_ptr<const Mesh> Mesh::sphere() {
    // Filled by the two-argument overload: 7 rows of 13 vertices, so 91 vertices and 144
    // triangles.
    static const std::shared_ptr<const Mesh> m = sphere(6, 12);
    return m;
}
std::shared_ptr<const Mesh> Mesh::cylinder() {
    static const std::shared_ptr<const Mesh> m = cylinder(32);
    return m;
}
std::shared_ptr<const Mesh> Mesh::cone() {
    static const std::shared_ptr<const Mesh> m = cone(32);
    return m;
}

// Lays a grid over each box face, then moves the grid points onto the surface at distance r from a
// smaller inner box. Faces share no vertices; they meet because points on a common edge are moved
// to the same place.
std::shared_ptr<Mesh> Mesh::roundedBox(glm::vec3 size, float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "RoundedBox";
    // A side of 0 still gets a little thickness, which keeps the uv divisions by 2 * hu and 2 * hv
    // away from zero.
    const glm::vec3 half = glm::max(size * 0.5f, glm::vec3(1e-4f));
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    // A rounded box needs at least one step; a sharp one gets none, which leaves each face a plain
    // quad.
    segments = r > 0 ? std::max(1, segments) : 0;
    const glm::vec3 inner = half - glm::vec3(r);
    for (const Face& f : kFaces) {
        // Picks the half-size along an axis, as abs(f.u) holds a single 1: for size (2, 1, 4) and
        // a face whose u is y, hu is 0.5.
        const float hu = glm::dot(glm::abs(f.u), half), hv = glm::dot(glm::abs(f.v), half);
        const float hn = glm::dot(glm::abs(f.n), half);
        const std::vector<float> us = roundedCoords(hu, r, segments), vs = roundedCoords(hv, r, segments);
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        for (size_t j = 0; j < vs.size(); ++j)
            for (size_t i = 0; i < us.size(); ++i) {
                // A point of the flat face, pulled onto the rounded surface around the inner box.
                glm::vec3 p = f.n * hn + f.u * us[i] + f.v * vs[j];
                // The nearest point of the inner box. With half-sizes of 0.5 and r 0.1, the edge
                // point (0.5, 0.5, 0) has core (0.4, 0.4, 0) and normal (0.707, 0.707, 0), and
                // ends at (0.471, 0.471, 0).
                glm::vec3 core = glm::clamp(p, -inner, inner);
                glm::vec3 d = p - core;
                float len = glm::length(d);
                // With r 0 the point coincides with its core and gives no direction, so the face's
                // normal is used.
                glm::vec3 n = len > 1e-7f ? d / len : f.n;
                m->positions.push_back(core + n * r + (r <= 0 ? p - core : glm::vec3(0)));
                m->normals.push_back(n);
                m->uvs.push_back({(us[i] + hu) / (2 * hu), (vs[j] + hv) / (2 * hv)});
            }
        const auto cols = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
            for (std::uint32_t i = 0; i + 1 < cols; ++i) {
                std::uint32_t a = base + j * cols + i, b = a + 1, c = a + cols + 1, d = a + cols;
                m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
            }
    }
    return m;
}

// Goes down in rows from the top pole. The last column repeats the first one's positions, so that
// u can end at 1 instead of running back to 0 across the seam. Fewer than 2 rings or 3 segments
// would enclose no volume, so smaller counts are raised.
std::shared_ptr<Mesh> Mesh::sphere(int rings, int segments) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    for (int j = 0; j <= rings; ++j) {
        float theta = glm::pi<float>() * static_cast<float>(j) / rings;  // from the top
        for (int i = 0; i <= segments; ++i) {
            float phi = glm::two_pi<float>() * static_cast<float>(i) / segments;
            glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            m->positions.push_back(n * 0.5f);
            m->normals.push_back(n);
            m->uvs.push_back({static_cast<float>(i) / segments, 1.0f - static_cast<float>(j) / rings});
        }
    }
    const auto cols = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rings); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            // A pole's whole row falls on one point, so there one of the cell's two triangles has
            // practically no area.
            std::uint32_t a = j * cols + i, b = a + 1, c = a + cols + 1, d = a + cols;
            // Rows go down from the top and phi turns from +x towards +z: a, d, c is outward.
            m->indices.insert(m->indices.end(), {a, c, d, a, b, c});
        }
    return m;
}

namespace {
// A ring of side vertices from (y0, radius r0) to (y1, radius r1) plus optional caps.
void addLathe(Mesh& m, int segments, float y0, float r0, float y1, float r1, bool bottomCap, bool topCap) {
    // Makes the normal perpendicular to the side line: the unit cone goes in by 0.5 over a height
    // of 1, so the slope is 0.5, and (1, 0.5) is at right angles to (-0.5, 1). y1 must differ from
    // y0.
    const float slope = (r0 - r1) / (y1 - y0);  // normal tilt for a cone side
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i <= segments; ++i) {
        float phi = glm::two_pi<float>() * static_cast<float>(i) / segments;
        glm::vec3 dir{std::cos(phi), 0, std::sin(phi)};
        glm::vec3 n = glm::normalize(glm::vec3(dir.x, slope, dir.z));
        float u = static_cast<float>(i) / segments;
        m.positions.push_back(dir * r0 + glm::vec3(0, y0, 0));
        m.normals.push_back(n);
        m.uvs.push_back({u, 0});
        m.positions.push_back(dir * r1 + glm::vec3(0, y1, 0));
        m.normals.push_back(n);
        m.uvs.push_back({u, 1});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        // Vertices alternate bottom and top, so a and b are one column, d and c the next.
        std::uint32_t a = base + 2 * i, b = a + 1, c = a + 3, d = a + 2;
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
    // A fan around a centre vertex, with its own copy of the ring because the cap's normals point
    // along y and the side's do not.
    auto cap = [&](float y, float r, float ny) {
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, ny, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            float phi = glm::two_pi<float>() * static_cast<float>(i) / segments;
            m.positions.push_back({std::cos(phi) * r, y, std::sin(phi) * r});
            m.normals.push_back({0, ny, 0});
            m.uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            std::uint32_t a = centre + 1 + i, b = a + 1;
            // Turning from +x to +z is clockwise seen from above, so the upper cap swaps a and b
            // to face up.
            if (ny > 0) m.indices.insert(m.indices.end(), {centre, b, a});
            else m.indices.insert(m.indices.end(), {centre, a, b});
        }
    };
    if (bottomCap) cap(y0, r0, -1);
    if (topCap) cap(y1, r1, 1);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::cylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    addLathe(*m, std::max(3, segments), -0.5f, 0.5f, 0.5f, 0.5f, true, true);
    return m;
}

std::shared_ptr<Mesh> Mesh::cone(int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    // The top radius of 0 makes the tip, where a cap would have no area, so only the base is
    // closed.
    addLathe(*m, std::max(3, segments), -0.5f, 0.5f, 0.5f, 0.0f, true, false);
    return m;
}

std::shared_ptr<Mesh> Mesh::fromArrays(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
                                       std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs) {
    auto m = std::make_shared<Mesh>();
    m->name = "Generated";
    m->positions = std::move(positions);
    m->indices = std::move(indices);
    m->normals = std::move(normals);
    m->uvs = std::move(uvs);
    // Normals that were passed in are kept as they are. The arrays are not checked against each
    // other here; isValid does that.
    if (m->normals.empty()) m->recalculateNormals();
    return m;
}

// A cross product is as long as twice the triangle's area, so plain summing gives large triangles
// more weight: legs of 3 and 4 add a length of 12, legs of 1 and 1 a length of 1. Smoothing
// follows shared indices, so vertices repeated at one position keep separate normals.
void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // A triangle with an index out of range is left out, so nothing is read past the array.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex that no triangle uses, or whose sum cancels out, gets +y instead of a division
        // by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    markChanged();
}

// The sizes are compared before the indices are walked; an empty mesh passes.
bool Mesh::isValid() const {
    if (indices.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != positions.size()) return false;
    if (!uvs.empty() && uvs.size() != positions.size()) return false;
    if (!colors.empty() && colors.size() != positions.size()) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < positions.size(); });
}

glm::vec3 Mesh::boundsMin() const {
    if (positions.empty()) return glm::vec3(0);
    // Starts at the largest float so that the positions replace it. The bounds are computed anew
    // on each call, so edits to the array need no extra step.
    glm::vec3 lo(std::numeric_limits<float>::max());
    for (const auto& p : positions) lo = glm::min(lo, p);
    return lo;
}

glm::vec3 Mesh::boundsMax() const {
    if (positions.empty()) return glm::vec3(0);
    // lowest() and not min(), which is the smallest positive float and would beat coordinates that
    // are all negative.
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const auto& p : positions) hi = glm::max(hi, p);
    return hi;
}

// Gives each profile piece two rings of its own, so an inner profile point is emitted twice and
// can carry two normals where a crease stays. A profile of fewer than two points gives an empty
// mesh.
std::shared_ptr<Mesh> Mesh::lathe(const std::vector<glm::vec2>& profile, int segments, float creaseDegrees) {
    auto m = std::make_shared<Mesh>();
    m->name = "Lathe";
    segments = std::max(3, segments);
    const size_t n = profile.size();
    if (n < 2) return m;
    // The outward normal of each profile piece, in the (radius, y) plane.
    std::vector<glm::vec2> pieceNormal(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        const glm::vec2 t = profile[k + 1] - profile[k];
        const float len = glm::length(t);
        // The piece's direction turned by a quarter: one going straight up, (0, 1), gets (1, 0),
        // away from the axis. This relies on the profile running from bottom to top.
        pieceNormal[k] = len > 1e-7f ? glm::vec2(t.y, -t.x) / len : glm::vec2(1, 0);
    }
    const float creaseCos = std::cos(glm::radians(creaseDegrees));
    // Compares cosines, which shrink as the angle grows: a limit of 40 degrees is 0.766, so pieces
    // meeting at 30 degrees (0.866) are averaged and at 90 degrees (0) stay apart.
    auto blended = [&](size_t piece, size_t other) {
        if (glm::dot(pieceNormal[piece], pieceNormal[other]) < creaseCos) return pieceNormal[piece];
        return glm::normalize(pieceNormal[piece] + pieceNormal[other]);
    };
    for (size_t k = 0; k + 1 < n; ++k) {
        const glm::vec2 p0 = profile[k], p1 = profile[k + 1];
        if (glm::length(p1 - p0) < 1e-7f) continue;
        // The first and last pieces have no neighbour on their outer side, so the ring there keeps
        // the piece's own normal.
        const glm::vec2 n0 = k > 0 ? blended(k, k - 1) : pieceNormal[k];
        const glm::vec2 n1 = k + 2 < n ? blended(k, k + 1) : pieceNormal[k];
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        for (int i = 0; i <= segments; ++i) {
            const float phi = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            m->positions.push_back({p0.x * c, p0.y, p0.x * s});
            m->normals.push_back(glm::normalize(glm::vec3(n0.x * c, n0.y, n0.x * s)));
            // v follows the point's number, not its distance along the profile: 5 points lie at 0,
            // 0.25, 0.5, 0.75 and 1.
            m->uvs.push_back({u, static_cast<float>(k) / static_cast<float>(n - 1)});
            m->positions.push_back({p1.x * c, p1.y, p1.x * s});
            m->normals.push_back(glm::normalize(glm::vec3(n1.x * c, n1.y, n1.x * s)));
            m->uvs.push_back({u, static_cast<float>(k + 1) / static_cast<float>(n - 1)});
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            // Bottom a, b and top d, c; phi turns from +x towards +z, so a, d, c faces out.
            const std::uint32_t a = base + 2 * i, d = a + 1, b = a + 2, c = a + 3;
            m->indices.insert(m->indices.end(), {a, d, c, a, c, b});
        }
    }
    auto cap = [&](glm::vec2 p, float ny) {
        // An end that lies on the axis is closed already.
        if (p.x <= 1e-6f) return;
        const auto centre = static_cast<std::uint32_t>(m->positions.size());
        m->positions.push_back({0, p.y, 0});
        m->normals.push_back({0, ny, 0});
        m->uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const float phi = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            m->positions.push_back({p.x * std::cos(phi), p.y, p.x * std::sin(phi)});
            m->normals.push_back({0, ny, 0});
            m->uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            const std::uint32_t a = centre + 1 + i, b = a + 1;
            if (ny > 0) m->indices.insert(m->indices.end(), {centre, b, a});
            else m->indices.insert(m->indices.end(), {centre, a, b});
        }
    };
    cap(profile.front(), -1.0f);
    cap(profile.back(), 1.0f);
    return m;
}

std::shared_ptr<Mesh> Mesh::combine(const std::vector<Part>& parts) {
    auto m = std::make_shared<Mesh>();
    m->name = "Combined";
    // Colours only when some part has them, so plain meshes stay plain.
    const bool coloured = std::any_of(parts.begin(), parts.end(), [](const Part& p) {
        return p.mesh && (p.color != glm::vec4(1.0f) || !p.mesh->colors.empty());
    });
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        // A copy, because the part's mesh is const and may be shared, while missing normals have
        // to be written somewhere.
        Mesh src = *part.mesh;
        if (src.normals.size() != src.positions.size()) src.recalculateNormals();
        // Uneven scaling would tilt normals off the surface without the inverse transpose: with x
        // scaled by 2, the direction (1, 1, 0) has to become (0.5, 1, 0), not (2, 1, 0).
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.transform));
        // Negative when an odd number of axes is mirrored: scaling by (-1, 1, 1) gives -1, by (-1,
        // -1, 1) gives 1.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        for (size_t i = 0; i < src.positions.size(); ++i) {
            m->positions.push_back(glm::vec3(part.transform * glm::vec4(src.positions[i], 1.0f)));
            const glm::vec3 nn = normalMatrix * src.normals[i];
            const float len = glm::length(nn);
            m->normals.push_back(len > 1e-12f ? nn / len : nn);
            // Missing uvs, and below missing colours, are filled in so that the arrays keep one
            // entry per position when only some parts have them.
            m->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0));
            if (coloured) m->colors.push_back(part.color * (i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f)));
        }
        for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            // A mirroring matrix turns faces inside out unless their order turns too.
            const std::uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
            if (mirrored) m->indices.insert(m->indices.end(), {base + a, base + c, base + b});
            else m->indices.insert(m->indices.end(), {base + a, base + b, base + c});
        }
    }
    return m;
}

}  // namespace engine
