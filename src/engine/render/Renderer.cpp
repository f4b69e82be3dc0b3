#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Gui.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

// GLSL 3.30 core; the same source builds as GLSL ES 3.00 with its version line swapped.
//
// Lighting is worked out per vertex: on a software renderer the fragment stage is where the
// time goes (a 1280x720 frame is a million fragments or more, the board a few tens of thousands
// of vertices), and the board's surfaces are flat or finely enough divided for it to look the
// same. Everything that changes from one draw to the next is a vertex-stage uniform: software
// GL (llvmpipe) copies the fragment stage's constants for every draw whose fragment uniforms
// changed, which made a board of a few hundred differently coloured pieces several times
// slower.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModelViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform vec4 uColor;
uniform ivec2 uModeLit;       // x: 0 colour only, 1 colour texture, 2 coverage texture (glyphs); y: lit
uniform vec3 uLightColor;     // colour times intensity; zero when this draw's layer is not lit by it
uniform vec2 uSpecular;       // strength, exponent
uniform vec3 uLightDirection; // the way the light travels, world space
uniform vec3 uAmbient;        // light from above (the sky)
uniform vec3 uAmbientGround;  // light from below (the floor)
uniform vec3 uCameraPosition;
out vec2 vUv;
flat out int vMode;
out vec4 vColor;              // the surface's colour, lit
out vec3 vHighlight;          // the light's highlight, added
void main() {
    vec3 world = (uModel * vec4(aPosition, 1.0)).xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vMode = uModeLit.x;
    vColor = uColor * aColor;
    vHighlight = vec3(0.0);
    if (uModeLit.y != 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        vec3 toCamera = normalize(uCameraPosition - world);
        // A face seen from behind (double-sided surfaces) is lit as its front.
        if (dot(n, toCamera) < 0.0) n = -n;
        vec3 toLight = -uLightDirection;
        float d = max(dot(n, toLight), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
        vColor.rgb *= ambient + uLightColor * d;
        if (uSpecular.x > 0.0 && d > 0.0)
            vHighlight = uLightColor * (uSpecular.x * pow(max(dot(n, normalize(toLight + toCamera)), 0.0), uSpecular.y));
    }
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
precision mediump float;
in vec2 vUv;
flat in int vMode;
in vec4 vColor;
in vec3 vHighlight;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vMode == 1) c *= texture(uTexture, vUv);
    // Glyphs are sampled a little sharper than the mipmaps alone give: small text stays crisp.
    else if (vMode == 2) c.a *= texture(uTexture, vUv, -0.65).r;
    c.rgb += vHighlight;
    fragColor = c;
}
)";

struct Vertex {
    float px, py, pz, nx, ny, nz, u, v;
    float r = 1, g = 1, b = 1, a = 1;
};

struct GpuBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    glm::vec3 lo{0.0f}, hi{0.0f};  // the vertices' box, for where a draw can reach on screen
    void create() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8 * sizeof(float)));
        glBindVertexArray(0);
    }
    void upload(const std::vector<Vertex>& verts, const std::vector<std::uint32_t>& idx, GLenum usage) {
        if (!vao) create();
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), usage);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     usage);
        glBindVertexArray(0);
        count = static_cast<GLsizei>(idx.size());
        lo = hi = verts.empty() ? glm::vec3(0.0f) : glm::vec3(verts[0].px, verts[0].py, verts[0].pz);
        for (const Vertex& v : verts) {
            lo = glm::min(lo, glm::vec3(v.px, v.py, v.pz));
            hi = glm::max(hi, glm::vec3(v.px, v.py, v.pz));
        }
    }
    void destroy() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
        count = 0;
    }
};

struct GpuMesh {
    std::weak_ptr<const Mesh> ref;
    std::uint64_t version = 0;
    bool valid = false;  // checked once per version: the check walks every index
    GpuBuffers buffers;
};

struct GpuTexture {
    std::weak_ptr<const Texture> ref;
    std::uint64_t version = 0;
    std::int64_t lastUsed = 0;  // the renderer's frame that last drew it
    GLuint name = 0;
    float aniso = 0;
    bool mipmapped = false;
};

// The geometry of one text mesh, kept while its text and settings stay the same.
struct TextKey {
    std::string text;
    float characterSize = 0;
    int fontSize = 0;
    bool bold = false;
    int anchor = -1, alignment = -1;
    float lineSpacing = 0;
    float maxWidth = 0;
    float fitWidth = 0, minFitScale = 0;
    bool operator==(const TextKey&) const = default;
};

struct TextCache {
    TextKey signature;
    std::uint64_t generation = 0;  // counts rebuilds of the geometry
    std::vector<std::pair<int, GpuBuffers>> pages;  // atlas page, its quads
    std::int64_t lastFrame = 0;
};

// Pixels [x0, x1) x [y0, y1) of the framebuffer, y up.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelRect operator&(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelRect operator|(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const PixelRect&) const = default;
};

struct DrawItem {
    const GpuBuffers* buffers;
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;
    GLuint texture;  // 0: none
    int mode;
    bool lit;
    glm::vec2 specular;  // strength, exponent
    glm::vec3 lightColor;
    bool doubleSided;
    bool transparent;
    int queue;
    int sortingOrder;
    float depth;
    float depthBias;  // added to depth: a text's shadow sorts just behind its text
    std::uint32_t layerBit;
    // What the draw is of, for telling frames apart: the component, which part of it (a text's
    // atlas page and shadow), and the version of its geometry and texture.
    const void* source;
    int part;
    std::uint64_t version;
    PixelRect screen;  // the pixels it may touch
};

// A 64-bit digest of values, word by word (every value hashed is made of 4-byte words).
class Digest {
public:
    template <class T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (sizeof(T) % 4 == 0) {
            std::uint32_t w[sizeof(T) / 4];
            std::memcpy(w, &v, sizeof(T));
            for (std::uint32_t x : w) h_ = (h_ ^ x) * 0x100000001b3ull;
        } else {
            unsigned char b[sizeof(T)];
            std::memcpy(b, &v, sizeof(T));
            for (unsigned char x : b) h_ = (h_ ^ x) * 0x100000001b3ull;
        }
    }
    std::uint64_t value() const { return h_ ^ (h_ >> 29); }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Everything of a draw that shows in the picture, but where it reaches.
std::uint64_t digestOf(const DrawItem& it) {
    Digest d;
    d.add(it.buffers);
    d.add(it.version);
    d.add(it.model);
    d.add(it.color);
    d.add(it.uvTransform);
    d.add(it.texture);
    d.add(it.mode);
    d.add(it.lit);
    d.add(it.specular);
    d.add(it.lightColor);
    d.add(it.doubleSided);
    d.add(it.transparent);
    d.add(it.queue);
    d.add(it.sortingOrder);
    return d.value();
}

// One camera of a frame: its draws in order and what it looked like.
struct CameraPass {
    const Camera* camera = nullptr;
    PixelRect viewport;
    glm::mat4 viewProj{1.0f};
    glm::vec3 camPos{0.0f}, lightDir{0.0f};
    std::vector<DrawItem> items;
    std::uint64_t signature = 0;
};

// A draw of the last picture: which camera, component and part it was, what it looked like and
// where it reached.
struct DrawKey {
    const void* camera;
    const void* source;
    int part;
    bool operator==(const DrawKey&) const = default;
};
struct DrawKeyHash {
    size_t operator()(const DrawKey& k) const {
        return std::hash<const void*>()(k.source) * 31 + std::hash<const void*>()(k.camera) * 7 + static_cast<size_t>(k.part);
    }
};
struct DrawnRecord {
    std::uint64_t digest;
    PixelRect screen;
    bool seen;
};

std::vector<Vertex> toVertices(const Mesh& m) {
    const Mesh* src = &m;
    Mesh withNormals;
    if (m.normals.size() != m.positions.size()) {
        withNormals = m;
        withNormals.recalculateNormals();
        src = &withNormals;
    }
    std::vector<Vertex> out(src->positions.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const glm::vec3& p = src->positions[i];
        const glm::vec3& n = src->normals[i];
        const glm::vec2 uv = i < src->uvs.size() ? src->uvs[i] : glm::vec2(0);
        const glm::vec4 c = i < src->colors.size() ? src->colors[i] : glm::vec4(1.0f);
        out[i] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    }
    return out;
}

void appendQuads(const TextLayout& lay, int page, std::vector<Vertex>& v, std::vector<std::uint32_t>& idx,
                 const glm::mat3* toScreen) {
    for (const GlyphQuad& q : lay.quads) {
        if (q.page != page) continue;
        const auto base = static_cast<std::uint32_t>(v.size());
        glm::vec2 c[4] = {{q.p0.x, q.p0.y}, {q.p1.x, q.p0.y}, {q.p1.x, q.p1.y}, {q.p0.x, q.p1.y}};
        glm::vec2 uv[4] = {{q.uv0.x, q.uv0.y}, {q.uv1.x, q.uv0.y}, {q.uv1.x, q.uv1.y}, {q.uv0.x, q.uv1.y}};
        for (int k = 0; k < 4; ++k) {
            glm::vec2 p = c[k];
            if (toScreen) p = glm::vec2(*toScreen * glm::vec3(p, 1.0f));
            v.push_back({p.x, p.y, 0.0f, 0.0f, 0.0f, -1.0f, uv[k].x, uv[k].y, 1.0f, 1.0f, 1.0f, 1.0f});
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Depth and stencil share one buffer: clearing only the depth makes a software renderer keep
// every stencil byte, which cost a tenth of a frame; nothing draws with the stencil.
constexpr GLbitfield kClearDepth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
constexpr GLbitfield kClearAll = GL_COLOR_BUFFER_BIT | kClearDepth;

bool isSoftwareRendererName(std::string_view name) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (name.find(soft) != std::string_view::npos) return true;
    return false;
}

GLuint compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (error) *error = std::string("shader does not build: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

struct Renderer::Impl {
    Renderer* owner = nullptr;
    GLuint program = 0;
    std::string programError;  // why the shaders did not build
    std::filesystem::path shaderCache;
    std::function<void(const std::function<void()>&)> buildElsewhere;

    // What a kept program was built for: this GL and these shaders.
    static std::string cacheKey() {
        const auto text = [](GLenum e) {
            const auto* v = reinterpret_cast<const char*>(glGetString(e));
            return std::string(v ? v : "");
        };
        Digest d;
        for (const char* source : {kVertexShader, kFragmentShader})
            for (const char* c = source; *c; ++c) d.add(*c);
        return "tycoon shaders 1\n" + text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n" +
               std::to_string(d.value()) + "\n";
    }
    static bool binariesOffered() {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }
    // Compiles and links the shaders (asking the GL to keep a binary when there is a cache); 0
    // with programError when they do not build.
    GLuint buildProgram() {
        std::string why;
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, &why);
        const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, &why) : 0;
        if (!fs) {
            if (vs) glDeleteShader(vs);
            programError = why;
            return 0;
        }
        const GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        if (!shaderCache.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        glLinkProgram(p);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) return p;
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        glDeleteProgram(p);
        programError = std::string("shaders do not link: ") + buf;
        return 0;
    }
    // The program kept in the cache for this GL and these shaders; 0 when there is none (the GL
    // refuses a binary it did not make or that is damaged).
    GLuint loadKeptProgram() const {
        if (shaderCache.empty() || !binariesOffered()) return 0;
        std::ifstream in(shaderCache, std::ios::binary);
        if (!in) return 0;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = cacheKey();
        const size_t head = key.size() + sizeof(GLenum);
        if (bytes.size() <= head || bytes.compare(0, key.size(), key) != 0) return 0;
        GLenum format = 0;
        std::memcpy(&format, bytes.data() + key.size(), sizeof format);
        const GLuint p = glCreateProgram();
        glProgramBinary(p, format, bytes.data() + head, static_cast<GLsizei>(bytes.size() - head));
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        while (glGetError() != GL_NO_ERROR) {}  // a refused binary leaves an error behind
        if (ok) return p;
        glDeleteProgram(p);
        log::info("render: the kept shaders are not for this GL; building them");
        return 0;
    }
    // Writes the program's binary to the cache (a new file put in place whole, so a reader never
    // sees half of one); nothing when the GL gives none or the folder cannot be written.
    void keepProgram(GLuint p) const {
        if (shaderCache.empty() || !binariesOffered()) return;
        GLint length = 0;
        glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
        if (length <= 0) return;
        std::string binary(static_cast<size_t>(length), '\0');
        GLenum format = 0;
        GLsizei written = 0;
        glGetProgramBinary(p, length, &written, &format, binary.data());
        if (written <= 0) return;
        binary.resize(static_cast<size_t>(written));
        std::error_code ec;
        std::filesystem::create_directories(shaderCache.parent_path(), ec);
        const std::filesystem::path part = shaderCache.string() + "." + std::to_string(getpid());
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            const std::string key = cacheKey();
            out.write(key.data(), static_cast<std::streamsize>(key.size()));
            out.write(reinterpret_cast<const char*>(&format), sizeof format);
            out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
            if (!out) {
                std::filesystem::remove(part, ec);
                log::info("render: cannot keep the built shaders in " + shaderCache.string());
                return;
            }
        }
        std::filesystem::rename(part, shaderCache, ec);
        if (ec) std::filesystem::remove(part, ec);
    }
    GLint uMvp = -1, uModel = -1, uNormal = -1, uUv = -1, uColor = -1, uTexture = -1, uModeLit = -1, uLightDir = -1,
          uLightColor = -1, uSpecular = -1, uAmbient = -1, uAmbientGround = -1, uCameraPos = -1;
    // The per-draw uniforms last sent; unknown after the program was bound.
    struct UniformCache {
        std::optional<glm::vec4> color, uv;
        std::optional<glm::vec3> lightColor;
        std::optional<glm::vec2> specular;
        std::optional<glm::ivec2> modeLit;
        // Whether now must be sent (and is remembered as sent).
        template <class T>
        static bool send(std::optional<T>& last, const T& now) {
            if (last && std::memcmp(&*last, &now, sizeof(T)) == 0) return false;
            last = now;
            return true;
        }
    };
    // What the GL is set to now, so a draw only changes what differs from the one before.
    struct State {
        UniformCache uniforms;
        GLuint texture = ~0u, vao = ~0u;
        int cull = -1;       // 0 off, 1 on
        GLenum frontFace = 0;
        int blend = -1;      // 0 off, 1 on
        int depthWrite = -1;
    } gl;
    void forgetState() { gl = State{}; }
    void setBlend(bool on) {
        if (gl.blend == static_cast<int>(on)) return;
        gl.blend = on;
        if (on) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
    }
    void setDepthWrite(bool on) {
        if (gl.depthWrite == static_cast<int>(on)) return;
        gl.depthWrite = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int fbWidth = 0, fbHeight = 0, fbSamples = -1;
    int maxSamples = 0;
    float maxAniso = 1.0f;
    bool hasAniso = false;
    // A renderer that samples on the CPU (Mesa's llvmpipe, softpipe, swrast): anisotropic
    // filtering takes up to 16 samples per fragment there, and one die face seen edge-on made a
    // frame cost seconds. It gets plain trilinear filtering whatever the quality asks.
    bool software = false;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::unordered_map<const TextMesh*, TextCache> texts;
    GpuBuffers scratch;  // GUI geometry, refilled per draw
    std::int64_t frames = 0;
    std::int64_t drawnFrame = -1;  // engine frame whose cameras are in the framebuffer
    // Without multisampling the frame is drawn straight into the framebuffer it is presented to
    // (when that one has a depth buffer of its own): on a software renderer the copy of a whole
    // frame costs as much as drawing a large part of it.
    bool targetKnown = false;
    GLuint target = 0;
    int targetDepthBits = 0;
    bool drawnDirect = false;  // the latest frame was drawn into target
    int frameWidth = 0, frameHeight = 0;

    static int depthBitsOf(GLuint framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        const GLenum attachment = framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_NONE) return 0;
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        return bits;
    }
    AnisotropicFiltering anisoMode = AnisotropicFiltering::Enable;
    std::vector<CameraPass> passes;

    // Redrawing only what changed. A framebuffer that keeps its picture from one frame to the
    // next (the renderer's own, an offscreen target's, a software GL's window) is drawn again
    // only inside the rectangles where a draw appeared, went, moved or changed since the last
    // picture: cleared there and drawn there by every camera in the usual order, which gives the
    // same pixels as drawing it whole. On a software GL the pixels are most of a frame's cost,
    // and between two pictures of a game mostly a die, a pawn or a panel's figure changes.
    std::unordered_map<DrawKey, DrawnRecord, DrawKeyHash> drawn, drawing;
    std::uint64_t drawnFrameSignature = 0;  // the frame's cameras, size, target, quality
    bool drawnValid = false;     // the framebuffer holds the picture that drawn describes
    bool windowKeeps = false;    // the window's framebuffer keeps its picture between frames
    bool guiOverPicture = false;  // GUI requests were drawn over the latest picture
    std::vector<PixelRect> damage;
    // A pixel of the window read after a frame and again before the next: a window whose
    // framebuffer does not keep its picture after all is found out and drawn whole from then on.
    bool probeSet = false;
    int probeX = 0, probeY = 0;
    std::uint32_t probeValue = 0;
    std::uint32_t readPixel(int x, int y) const {
        std::uint32_t v = 0;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &v);
        return v;
    }

    // Merges rectangles whose union is not much larger than they are (and all into one past a
    // few), so that each is worth its pass over the draws. Rectangles left overlapping are still
    // right: each pass clears its rectangle before drawing it.
    static void mergeDamage(std::vector<PixelRect>& rs) {
        std::erase_if(rs, [](const PixelRect& r) { return r.empty(); });
        constexpr long long kSlack = 48 * 48;
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < rs.size() && !merged; ++i)
                for (size_t j = i + 1; j < rs.size(); ++j) {
                    const PixelRect u = rs[i] | rs[j];
                    if (u.area() <= rs[i].area() + rs[j].area() + kSlack) {
                        rs[i] = u;
                        rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                        break;
                    }
                }
        }
        if (rs.size() > 6) {
            PixelRect all;
            for (const PixelRect& r : rs) all = all | r;
            rs.assign(1, all);
        }
    }
    Renderer::Stats* stats = nullptr;

    ~Impl() {
        for (auto& [id, m] : meshes) m.buffers.destroy();
        for (auto& [id, t] : textures)
            if (t.name) glDeleteTextures(1, &t.name);
        for (auto& [p, c] : texts)
            for (auto& pg : c.pages) pg.second.destroy();
        scratch.destroy();
        deleteFramebuffer();
        if (program) glDeleteProgram(program);
    }

    void deleteFramebuffer() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        fbo = colorRb = depthRb = 0;
    }

    static int samplesFor(int requested, int cap) {
        int s = requested >= 8 ? 8 : requested >= 4 ? 4 : requested >= 2 ? 2 : 0;
        while (s > cap) s /= 2;
        return s < 2 ? 0 : s;
    }

    void ensureFramebuffer(int w, int h, int samples) {
        w = std::max(1, w);
        h = std::max(1, h);
        if (fbo && w == fbWidth && h == fbHeight && samples == fbSamples) return;
        deleteFramebuffer();
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colorRb);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("render: the frame buffer is incomplete at " + std::to_string(w) + "x" + std::to_string(h));
        fbWidth = w;
        fbHeight = h;
        fbSamples = samples;
    }

    const GpuBuffers* mesh(const std::shared_ptr<const Mesh>& m) {
        if (!m || m->indices.empty()) return nullptr;
        GpuMesh& g = meshes[m->id()];
        if (g.version != m->version()) {
            g.ref = m;
            g.version = m->version();
            g.valid = m->isValid();
            if (g.valid) {
                g.buffers.upload(toVertices(*m), m->indices, GL_STATIC_DRAW);
                gl.vao = 0;  // uploading leaves no array bound
            }
        }
        return g.valid ? &g.buffers : nullptr;
    }

    float anisoFor(const Texture& t) const {
        if (!hasAniso || software || !t.mipmaps || t.filterMode != FilterMode::Trilinear) return 1.0f;
        float level = 1.0f;
        switch (anisoMode) {
            case AnisotropicFiltering::Disable: level = 1.0f; break;
            case AnisotropicFiltering::Enable: level = static_cast<float>(std::max(1, t.anisoLevel)); break;
            case AnisotropicFiltering::ForceEnable: level = static_cast<float>(std::clamp(t.anisoLevel, 9, 16)); break;
        }
        return std::min(level, maxAniso);
    }

    GLuint texture(const std::shared_ptr<const Texture>& t) {
        if (!t || t->width() <= 0 || t->height() <= 0) return 0;
        GpuTexture& g = textures[t->id()];
        g.lastUsed = frames;
        const bool alpha = t->format == TextureFormat::Alpha8;
        const bool mip = t->mipmaps && t->filterMode == FilterMode::Trilinear;
        if (!g.name) {
            glGenTextures(1, &g.name);
            g.aniso = 0;
        }
        if (g.version != t->version()) {
            g.ref = t;
            g.version = t->version();
            glBindTexture(GL_TEXTURE_2D, g.name);
            gl.texture = g.name;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            const int w = t->width(), h = t->height();
            const int bpp = alpha ? 1 : 4;
            const std::uint8_t* src = alpha ? t->alphaPixels().data() : t->image().pixels.data();
            // Rows go up the texture, so v = 0 is the picture's bottom edge.
            std::vector<std::uint8_t> flipped(static_cast<size_t>(w) * h * bpp);
            for (int y = 0; y < h; ++y)
                std::copy(src + static_cast<size_t>(h - 1 - y) * w * bpp, src + static_cast<size_t>(h - y) * w * bpp,
                          flipped.begin() + static_cast<std::ptrdiff_t>(y) * w * bpp);
            const GLint internal = alpha ? GL_R8 : GL_RGBA8;
            const GLenum format = alpha ? GL_RED : GL_RGBA;
            glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, flipped.data());
            if (mip && software) {
                // A software GL builds a shader of its own for glGenerateMipmap, for each format on
                // its first use: 60 to 150 ms in the frame that first shows a picture. The same
                // box filter on the CPU takes a fraction of a millisecond for small pictures.
                std::vector<std::uint8_t> level = std::move(flipped), next;
                for (int lw = w, lh = h, n = 1; lw > 1 || lh > 1; ++n) {
                    const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
                    next.assign(static_cast<size_t>(nw) * nh * bpp, 0);
                    for (int y = 0; y < nh; ++y)
                        for (int x = 0; x < nw; ++x) {
                            const int x0 = std::min(2 * x, lw - 1), x1 = std::min(2 * x + 1, lw - 1);
                            const int y0 = std::min(2 * y, lh - 1), y1 = std::min(2 * y + 1, lh - 1);
                            for (int c = 0; c < bpp; ++c) {
                                const auto at = [&](int xx, int yy) {
                                    return static_cast<int>(level[(static_cast<size_t>(yy) * lw + xx) * bpp + c]);
                                };
                                next[(static_cast<size_t>(y) * nw + x) * bpp + c] =
                                    static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                            }
                        }
                    glTexImage2D(GL_TEXTURE_2D, n, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE, next.data());
                    std::swap(level, next);
                    lw = nw;
                    lh = nh;
                }
            } else if (mip) {
                glGenerateMipmap(GL_TEXTURE_2D);
            }
            const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            const bool point = t->filterMode == FilterMode::Point;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            point ? GL_NEAREST : mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
            g.mipmapped = mip;
            g.aniso = 0;
        }
        // A texture made from a source (glyph pages, pictures painted on demand) needs no CPU
        // copy once the GL holds it.
        t->releasePixels();
        const float aniso = anisoFor(*t);
        if (hasAniso && g.aniso != aniso) {
            glBindTexture(GL_TEXTURE_2D, g.name);
            gl.texture = g.name;
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
            g.aniso = aniso;
        }
        return g.name;
    }

    // Frees GPU copies of meshes, textures and texts nobody holds any more, and of painted
    // pictures not drawn for a while (a list of 186 flags shows a few at a time; a picture shown
    // again is painted again from its source).
    void sweep(std::int64_t engineFrame) {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.ref.expired()) {
                it->second.buffers.destroy();
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        const auto idlePainted = [&](const GpuTexture& g) {
            const auto t = g.ref.lock();
            return t && t->format == TextureFormat::Rgba8 && t->hasSource() && frames - g.lastUsed > 300;
        };
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.ref.expired() || idlePainted(it->second)) {
                if (it->second.name) glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (engineFrame - it->second.lastFrame > 120) {
                for (auto& pg : it->second.pages) pg.second.destroy();
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    TextCache& textGeometry(const TextMesh& t, std::int64_t frame) {
        TextCache& c = texts[&t];
        c.lastFrame = frame;
        FontAtlas* atlas = FontAtlas::get(t.bold, kTextMeshRasterSize);
        if (!atlas) return c;
        // Glyphs never move in their atlas, so unchanged text keeps its geometry.
        const TextKey& k = c.signature;
        if (k.text == t.text && k.characterSize == t.characterSize && k.fontSize == t.fontSize && k.bold == t.bold &&
            k.anchor == static_cast<int>(t.anchor) && k.alignment == static_cast<int>(t.alignment) &&
            k.lineSpacing == t.lineSpacing && k.maxWidth == t.maxWidth && k.fitWidth == t.fitWidth && k.minFitScale == t.minFitScale)
            return c;
        TextKey sig{t.text, t.characterSize, t.fontSize, t.bold, static_cast<int>(t.anchor), static_cast<int>(t.alignment),
                    t.lineSpacing, t.maxWidth, t.fitWidth, t.minFitScale};
        const TextLayout lay = t.layoutLocal();
        for (auto& pg : c.pages) pg.second.destroy();
        c.pages.clear();
        std::vector<int> pagesUsed;
        for (const GlyphQuad& q : lay.quads)
            if (std::find(pagesUsed.begin(), pagesUsed.end(), q.page) == pagesUsed.end()) pagesUsed.push_back(q.page);
        for (int page : pagesUsed) {
            std::vector<Vertex> v;
            std::vector<std::uint32_t> idx;
            appendQuads(lay, page, v, idx, nullptr);
            GpuBuffers b;
            b.upload(v, idx, GL_STATIC_DRAW);
            gl.vao = 0;
            c.pages.emplace_back(page, b);
        }
        c.signature = std::move(sig);
        ++c.generation;
        return c;
    }

    // The shaders, built before the first draw unless Renderer::prepare() built them earlier.
    // False (said once) when they do not build: nothing is drawn then.
    bool programReady() {
        if (program) return true;
        if (!programError.empty()) return false;
        if (!owner->prepare()) log::error("render: " + programError);
        return program != 0;
    }
    void setCommonUniforms(const glm::vec3& ambient, const glm::vec3& ambientGround, const glm::vec3& cameraPosition) {
        glUseProgram(program);
        glUniform1i(uTexture, 0);
        glUniform3fv(uAmbient, 1, glm::value_ptr(ambient));
        glUniform3fv(uAmbientGround, 1, glm::value_ptr(ambientGround));
        glUniform3fv(uCameraPos, 1, glm::value_ptr(cameraPosition));
        forgetState();
    }

    void draw(const DrawItem& it, const glm::mat4& viewProj) {
        const glm::mat4 mvp = viewProj * it.model;
        glUniformMatrix4fv(uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        // The model and normal matrices only serve the lighting; the rest is sent when it differs
        // from the draw before (most neighbours share colour, texture placement and light).
        UniformCache& u = gl.uniforms;
        if (it.lit) {
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
            const glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
            if (u.send(u.lightColor, it.lightColor)) glUniform3fv(uLightColor, 1, glm::value_ptr(it.lightColor));
            if (u.send(u.specular, it.specular)) glUniform2fv(uSpecular, 1, glm::value_ptr(it.specular));
        }
        if (u.send(u.uv, it.uvTransform)) glUniform4fv(uUv, 1, glm::value_ptr(it.uvTransform));
        if (u.send(u.color, it.color)) glUniform4fv(uColor, 1, glm::value_ptr(it.color));
        const glm::ivec2 modeLit{it.mode, it.lit ? 1 : 0};
        if (u.send(u.modeLit, modeLit)) glUniform2i(uModeLit, modeLit.x, modeLit.y);
        if (gl.texture != it.texture) {
            gl.texture = it.texture;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, it.texture);
        }
        if (it.doubleSided) {
            if (gl.cull != 0) glDisable(GL_CULL_FACE);
            gl.cull = 0;
        } else {
            if (gl.cull != 1) glEnable(GL_CULL_FACE);
            gl.cull = 1;
            // Outward faces wind clockwise on screen because the view mirrors z; a mirroring
            // model matrix flips that again.
            const GLenum front = glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW;
            if (gl.frontFace != front) glFrontFace(front);
            gl.frontFace = front;
        }
        if (gl.vao != it.buffers->vao) {
            gl.vao = it.buffers->vao;
            glBindVertexArray(it.buffers->vao);
        }
        glDrawElements(GL_TRIANGLES, it.buffers->count, GL_UNSIGNED_INT, nullptr);
        stats->drawCalls++;
        stats->triangles += it.buffers->count / 3;
    }

    // Where a draw of buffers b under mvp can touch the viewport vp: its box's corners projected,
    // a pixel more each way. A box reaching behind the eye may cover anything.
    static PixelRect reach(const glm::mat4& mvp, const GpuBuffers& b, const PixelRect& vp) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int k = 0; k < 8; ++k) {
            const glm::vec4 c = mvp * glm::vec4(k & 1 ? b.hi.x : b.lo.x, k & 2 ? b.hi.y : b.lo.y, k & 4 ? b.hi.z : b.lo.z, 1.0f);
            if (c.w <= 1e-6f) return vp;
            const float x = c.x / c.w, y = c.y / c.w;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        const auto w = static_cast<float>(vp.x1 - vp.x0), h = static_cast<float>(vp.y1 - vp.y0);
        const auto px = [&](float ndc, float size, int origin) {
            return static_cast<float>(origin) + (std::clamp(ndc, -4.0f, 4.0f) * 0.5f + 0.5f) * size;
        };
        const PixelRect r{static_cast<int>(std::floor(px(x0, w, vp.x0))) - 1, static_cast<int>(std::floor(px(y0, h, vp.y0))) - 1,
                          static_cast<int>(std::ceil(px(x1, w, vp.x0))) + 1, static_cast<int>(std::ceil(px(y1, h, vp.y0))) + 1};
        return r & vp;
    }

    // Gathers one camera's draws in the order they are drawn, each with where it reaches and
    // what it is of. False when the camera covers no pixel.
    bool prepareCamera(Engine& engine, Camera& cam, std::int64_t frame, CameraPass& pass) {
        RenderWorld& world = RenderWorld::of(engine);
        const Rect pr = cam.pixelRect();
        const auto vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
        const auto vw = static_cast<int>(std::lround(pr.width)), vh = static_cast<int>(std::lround(pr.height));
        if (vw <= 0 || vh <= 0) return false;
        pass.camera = &cam;
        pass.viewport = {vx, vy, vx + vw, vy + vh};
        pass.viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
        pass.camPos = cam.transform().position();
        const glm::vec3 camFwd = cam.transform().forward();
        Light* light = cam.activeLight();
        pass.lightDir = light ? glm::normalize(light->direction()) : glm::vec3(0, 0, 1);
        const glm::vec3 lightColor = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0);
        const std::uint32_t lightMask = light ? light->cullingMask : 0u;

        std::vector<DrawItem>& items = pass.items;
        items.clear();
        const std::uint32_t mask = cam.cullingMask;
        auto layerBit = [](const GameObject& o) { return o.layer >= 0 && o.layer < 32 ? 1u << o.layer : 0u; };
        for (MeshRenderer* r : world.meshRenderers()) {
            if (!r->isActiveAndEnabled()) continue;
            const std::uint32_t bit = layerBit(r->gameObject());
            if (!(bit & mask)) continue;
            const GpuBuffers* b = mesh(r->mesh);
            if (!b) continue;
            const Material* m = r->sharedMaterial();
            static const Material kDefault;
            if (!m) m = &kDefault;
            DrawItem it{};
            it.buffers = b;
            it.model = r->transform().localToWorldMatrix();
            it.color = m->color;
            it.uvTransform = {m->textureScale, m->textureOffset};
            it.texture = texture(m->mainTexture);
            // A coverage texture (glyphs baked into a mesh, soft shadows) tints by alpha only.
            it.mode = !it.texture ? 0 : m->mainTexture->format == TextureFormat::Alpha8 ? 2 : 1;
            it.lit = m->lit;
            it.specular = {m->specular, m->shininess};
            it.doubleSided = m->doubleSided;
            it.transparent = m->transparent;
            it.queue = m->effectiveQueue();
            it.layerBit = bit;
            it.source = r;
            it.version = r->mesh->version() * 0x9E3779B97F4A7C15ull ^ (it.texture ? m->mainTexture->version() : 0);
            items.push_back(it);
        }
        const GpuBuffers* quad = mesh(Mesh::quad());
        for (SpriteRenderer* s : world.spriteRenderers()) {
            if (!s->isActiveAndEnabled() || !s->sprite || !s->sprite->texture) continue;
            const std::uint32_t bit = layerBit(s->gameObject());
            if (!(bit & mask)) continue;
            const Sprite& sp = *s->sprite;
            const glm::vec2 size = s->size.x > 0 && s->size.y > 0 ? s->size : sp.size();
            const auto tw = static_cast<float>(sp.texture->width()), th = static_cast<float>(sp.texture->height());
            DrawItem it{};
            it.buffers = quad;
            it.model = s->transform().localToWorldMatrix() *
                       glm::translate(glm::mat4(1.0f), glm::vec3((glm::vec2(0.5f) - sp.pivot) * size, 0.0f)) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(size.x * (s->flipX ? -1.0f : 1.0f),
                                                               size.y * (s->flipY ? -1.0f : 1.0f), 1.0f));
            it.color = s->color;
            it.uvTransform = {sp.rect.width / tw, sp.rect.height / th, sp.rect.x / tw, sp.rect.y / th};
            it.texture = texture(sp.texture);
            it.mode = 1;
            it.doubleSided = true;
            it.transparent = true;
            it.queue = Material::kTransparentQueue;
            it.sortingOrder = s->sortingOrder;
            it.layerBit = bit;
            it.source = s;
            it.version = sp.texture->version();
            items.push_back(it);
        }
        for (TextMesh* t : world.textMeshes()) {
            if (!t->isActiveAndEnabled() || t->text.empty()) continue;
            const std::uint32_t bit = layerBit(t->gameObject());
            if (!(bit & mask)) continue;
            TextCache& c = textGeometry(*t, frame);
            FontAtlas* atlas = FontAtlas::get(t->bold, kTextMeshRasterSize);
            if (!atlas) continue;
            const auto pages = atlas->pages();
            for (auto& [page, buffers] : c.pages) {
                if (page < 0 || page >= static_cast<int>(pages.size())) continue;
                DrawItem it{};
                it.buffers = &buffers;
                it.model = t->transform().localToWorldMatrix();
                it.color = t->color;
                it.uvTransform = {1, 1, 0, 0};
                it.texture = texture(pages[page]);
                it.mode = 2;
                it.doubleSided = true;
                it.transparent = true;
                it.queue = Material::kTransparentQueue;
                it.layerBit = bit;
                it.source = t;
                it.part = page * 2;
                it.version = c.generation * 0x9E3779B97F4A7C15ull ^ pages[page]->version();
                items.push_back(it);
                if (t->shadow && t->color.a > 0.0f) {
                    DrawItem sh = it;
                    const glm::vec2 off = t->shadowOffset * t->lineHeight();
                    sh.model = it.model * glm::translate(glm::mat4(1.0f), glm::vec3(off, 0.0f));
                    sh.color = t->shadowColor;
                    sh.color.a *= t->color.a;
                    // Sorted by where its text stands, a hair further away: drawn just before it.
                    sh.depthBias = glm::dot(glm::vec3(it.model[3]) - glm::vec3(sh.model[3]), camFwd) + 1e-3f;
                    sh.part = page * 2 + 1;
                    items.push_back(sh);
                }
            }
        }
        for (DrawItem& it : items) {
            it.depth = glm::dot(glm::vec3(it.model[3]) - pass.camPos, camFwd) + it.depthBias;
            it.lightColor = light && (it.layerBit & lightMask) ? lightColor : glm::vec3(0);
            it.screen = reach(pass.viewProj * it.model, *it.buffers, pass.viewport);
        }
        // Opaque surfaces in queue order, near to far; blended ones far to near so they mix
        // correctly. Without a depth test everything goes far to near (painter's order).
        const auto depthOrder = [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.transparent != b.transparent) return !a.transparent;
            if (a.transparent) {
                if (a.depth != b.depth) return a.depth > b.depth;
                return a.sortingOrder < b.sortingOrder;
            }
            return a.depth < b.depth;  // near first, so hidden fragments fail the depth test early
        };
        const auto painterOrder = [](const DrawItem& a, const DrawItem& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.transparent != b.transparent) return !a.transparent;
            return a.sortingOrder < b.sortingOrder;
        };
        if (cam.depthTest) std::stable_sort(items.begin(), items.end(), depthOrder);
        else std::stable_sort(items.begin(), items.end(), painterOrder);

        const RenderWorld& rw = RenderWorld::of(engine);
        Digest d;
        d.add(&cam);
        d.add(pass.viewport);
        d.add(pass.viewProj);
        d.add(pass.camPos);
        d.add(pass.lightDir);
        d.add(cam.clearFlags);
        d.add(cam.backgroundColor);
        d.add(cam.depthTest);
        d.add(rw.ambientLight);
        d.add(rw.ambientGroundLight);
        pass.signature = d.value();
        return true;
    }

    // Draws the camera's part of the damaged rectangle: its clear, then every draw reaching it.
    void drawPass(Engine& engine, const CameraPass& p, const PixelRect& damage) {
        const PixelRect r = damage & p.viewport;
        if (r.empty()) return;
        const Camera& cam = *p.camera;
        glViewport(p.viewport.x0, p.viewport.y0, p.viewport.x1 - p.viewport.x0, p.viewport.y1 - p.viewport.y0);
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        if (cam.clearFlags == CameraClearFlags::SolidColor) {
            const glm::vec4& bg = cam.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glDepthMask(GL_TRUE);
            glClear(kClearAll);
        } else if (cam.clearFlags == CameraClearFlags::Depth && cam.depthTest) {
            glDepthMask(GL_TRUE);
            glClear(kClearDepth);
        }
        if (p.items.empty() || !programReady()) return;
        const RenderWorld& rw = RenderWorld::of(engine);
        setCommonUniforms(rw.ambientLight, rw.ambientGroundLight, p.camPos);
        glUniform3fv(uLightDir, 1, glm::value_ptr(p.lightDir));
        if (cam.depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        for (const DrawItem& it : p.items) {
            if ((it.screen & r).empty()) continue;
            setBlend(it.transparent);
            setDepthWrite(cam.depthTest && !it.transparent);
            draw(it, p.viewProj);
        }
        setDepthWrite(true);
        setBlend(false);
    }

    // ---- GUI pass ----

    void guiRect(const glm::mat4& proj, const Rect& r, glm::vec4 color) {
        DrawItem it{};
        it.buffers = mesh(Mesh::quad());
        it.model = glm::translate(glm::mat4(1.0f), glm::vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f)) *
                   glm::scale(glm::mat4(1.0f), glm::vec3(r.width, r.height, 1.0f));
        it.color = color;
        it.uvTransform = {1, 1, 0, 0};
        it.doubleSided = true;
        draw(it, proj);
    }

    // Text with its block's top-left at (x, y) in GUI pixels (y down), clipped to clip.
    void guiText(const glm::mat4& proj, int screenH, std::string_view text, float x, float y, float maxWidth,
                 TextAlignment align, int fontSize, glm::vec4 color, const Rect& clip) {
        FontAtlas* atlas = FontAtlas::get(false, fontSize);
        if (!atlas || text.empty()) return;
        const TextLayout lay = atlas->layout(text, align, 1.0f, maxWidth);
        float shift = 0;
        if (align == TextAlignment::Center) shift = (maxWidth - lay.width) * 0.5f;
        else if (align == TextAlignment::Right) shift = maxWidth - lay.width;
        // Layout y goes up from the first baseline; GUI y goes down from the top.
        const glm::mat3 toScreen(1, 0, 0, 0, -1, 0, std::round(x + shift), std::round(y + lay.ascender), 1);
        const auto pages = atlas->pages();
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(screenH) - clip.y - clip.height),
                  static_cast<GLsizei>(std::max(0.0f, clip.width)), static_cast<GLsizei>(std::max(0.0f, clip.height)));
        for (int page = 0; page < static_cast<int>(pages.size()); ++page) {
            std::vector<Vertex> v;
            std::vector<std::uint32_t> idx;
            appendQuads(lay, page, v, idx, &toScreen);
            if (idx.empty()) continue;
            scratch.upload(v, idx, GL_STREAM_DRAW);
            gl.vao = 0;
            DrawItem it{};
            it.buffers = &scratch;
            it.model = glm::mat4(1.0f);
            it.color = color;
            it.uvTransform = {1, 1, 0, 0};
            it.texture = texture(pages[page]);
            it.mode = 2;
            it.doubleSided = true;
            draw(it, proj);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void drawGui(Engine& engine, int w, int h) {
        const auto& cmds = GuiFrame::of(engine).commands(engine.time().frameCount);
        std::shared_ptr<TextEntry> entry = Input::of(engine).textEntryToDraw();
        if ((cmds.empty() && !entry) || !programReady()) return;
        guiOverPicture = true;
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        setCommonUniforms(glm::vec3(1), glm::vec3(1), glm::vec3(0));
        setDepthWrite(false);
        setBlend(true);
        const glm::mat4 proj = glm::ortho(0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, -1.0f, 1.0f);
        for (const GuiCommand& c : cmds) {
            if (c.kind == GuiCommand::Kind::Box) {
                const glm::vec4 border = glm::vec4(0.55f, 0.55f, 0.55f, 0.8f) * c.color;
                guiRect(proj, c.rect, border);
                guiRect(proj, {c.rect.x + 1, c.rect.y + 1, c.rect.width - 2, c.rect.height - 2},
                        glm::vec4(0.1f, 0.1f, 0.1f, 0.75f) * c.color);
                guiText(proj, h, c.text, c.rect.x + 3, c.rect.y + 3, std::max(1.0f, c.rect.width - 6),
                        TextAlignment::Center, c.fontSize, glm::vec4(0.92f, 0.92f, 0.92f, 1.0f) * c.color, c.rect);
            } else {
                guiText(proj, h, c.text, c.rect.x, c.rect.y, std::max(1.0f, c.rect.width), TextAlignment::Left,
                        c.fontSize, c.color, c.rect);
            }
        }
        if (entry) {
            // The on-screen keyboard's stand-in: what is typed so far, with a blinking caret.
            const float fs = std::max(16.0f, static_cast<float>(h) / 24.0f);
            const Rect r{static_cast<float>(w) * 0.1f, static_cast<float>(h) - fs * 3.0f, static_cast<float>(w) * 0.8f,
                         fs * 2.0f};
            guiRect(proj, r, {0.9f, 0.9f, 0.9f, 0.95f});
            guiRect(proj, {r.x + 2, r.y + 2, r.width - 4, r.height - 4}, {0.05f, 0.05f, 0.08f, 0.95f});
            const bool caret = std::fmod(engine.time().unscaledTime, 1.0) < 0.5;
            guiText(proj, h, entry->text + (caret ? "|" : ""), r.x + fs * 0.5f, r.y + fs * 0.45f, r.width - fs,
                    TextAlignment::Left, static_cast<int>(fs), {1, 1, 1, 1}, r);
        }
        setBlend(false);
        setDepthWrite(true);
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->stats = &stats_;
    impl_->owner = this;
}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string* error) {
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        if (error) *error = "OpenGL 3.3 core is needed, the context offers " + std::to_string(epoxy_gl_version());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Impl& i = *impl;
    glGetIntegerv(GL_MAX_SAMPLES, &i.maxSamples);
    i.hasAniso = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                 epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    if (i.hasAniso) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &i.maxAniso);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    i.software = name && isSoftwareRendererName(name);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

bool Renderer::prepare(std::string* error) {
    Impl& i = *impl_;
    if (i.program) return true;
    if (!i.programError.empty()) {
        if (error) *error = i.programError;
        return false;
    }
    GLuint p = i.loadKeptProgram();
    if (!p && i.buildElsewhere && !i.shaderCache.empty() && Impl::binariesOffered()) {
        i.buildElsewhere([&i] {
            if (const GLuint built = i.buildProgram()) {
                i.keepProgram(built);
                glDeleteProgram(built);
            }
        });
        p = i.loadKeptProgram();
    }
    if (!p) {
        p = i.buildProgram();
        if (!p) {
            if (error) *error = i.programError;
            return false;
        }
        i.keepProgram(p);
    }
    i.program = p;
    i.uMvp = glGetUniformLocation(p, "uModelViewProjection");
    i.uModel = glGetUniformLocation(p, "uModel");
    i.uSpecular = glGetUniformLocation(p, "uSpecular");
    i.uAmbientGround = glGetUniformLocation(p, "uAmbientGround");
    i.uCameraPos = glGetUniformLocation(p, "uCameraPosition");
    i.uNormal = glGetUniformLocation(p, "uNormalMatrix");
    i.uUv = glGetUniformLocation(p, "uUvTransform");
    i.uColor = glGetUniformLocation(p, "uColor");
    i.uTexture = glGetUniformLocation(p, "uTexture");
    i.uModeLit = glGetUniformLocation(p, "uModeLit");
    i.uLightDir = glGetUniformLocation(p, "uLightDirection");
    i.uLightColor = glGetUniformLocation(p, "uLightColor");
    i.uAmbient = glGetUniformLocation(p, "uAmbient");
    return true;
}

void Renderer::setShaderCache(std::filesystem::path file) { impl_->shaderCache = std::move(file); }

void Renderer::setBuildElsewhere(std::function<void(const std::function<void()>&)> inOther) {
    impl_->buildElsewhere = std::move(inOther);
}

void Renderer::attach(Engine& engine) {
    QualitySettings::of(engine).softwareRenderer = impl_->software;
    Engine* e = &engine;
    std::weak_ptr<int> alive = alive_;
    engine.onRender = [this, e, alive] {
        if (alive.expired()) return;  // the renderer went before the engine
        const Screen& s = Screen::of(*e);
        renderCameras(*e, s.width, s.height);
    };
}

void Renderer::detach(Engine& engine) { engine.onRender = nullptr; }

int Renderer::samples() const { return impl_->drawnDirect ? 0 : std::max(0, impl_->fbSamples); }
float Renderer::maxAnisotropy() const { return impl_->hasAniso && !impl_->software ? impl_->maxAniso : 1.0f; }
bool Renderer::isSoftware() const { return impl_->software; }
void Renderer::setWindowKeepsPicture(bool keeps) {
    impl_->windowKeeps = keeps;
    impl_->probeSet = false;
}
std::string Renderer::glRenderer() const {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

void Renderer::presentTo(unsigned target) {
    Impl& i = *impl_;
    if (i.targetKnown && i.target == target) return;
    i.targetKnown = true;
    i.target = target;
    i.targetDepthBits = Impl::depthBitsOf(target);
}

void Renderer::renderCameras(Engine& engine, int width, int height) {
    Impl& i = *impl_;
    stats_ = {};
    const QualitySettings& q = QualitySettings::of(engine);
    i.anisoMode = q.anisotropicFiltering;
    const int samples = Impl::samplesFor(q.antiAliasing, i.maxSamples);
    i.drawnDirect = samples == 0 && i.targetKnown && i.targetDepthBits >= 24;
    if (i.drawnDirect) {
        i.deleteFramebuffer();  // a mode without multisampling keeps no buffers of its own
        i.fbSamples = -1;
        i.frameWidth = std::max(1, width);
        i.frameHeight = std::max(1, height);
        glBindFramebuffer(GL_FRAMEBUFFER, i.target);
    } else {
        i.ensureFramebuffer(width, height, samples);
        i.frameWidth = i.fbWidth;
        i.frameHeight = i.fbHeight;
        glBindFramebuffer(GL_FRAMEBUFFER, i.fbo);
    }
    glViewport(0, 0, i.frameWidth, i.frameHeight);

    std::vector<Camera*> cams;
    for (Camera* c : RenderWorld::of(engine).cameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Black where no camera draws, unless the first camera fills the whole frame anyway.
    const bool firstFills = !cams.empty() && cams.front()->clearFlags == CameraClearFlags::SolidColor &&
                            cams.front()->rect.x <= 0 && cams.front()->rect.y <= 0 &&
                            cams.front()->rect.x + cams.front()->rect.width >= 1 &&
                            cams.front()->rect.y + cams.front()->rect.height >= 1;
    const std::int64_t frame = engine.time().frameCount;
    if (i.passes.size() < cams.size()) i.passes.resize(cams.size());
    size_t used = 0;
    for (Camera* c : cams)
        if (i.prepareCamera(engine, *c, frame, i.passes[used])) ++used;

    // The whole frame is drawn when the framebuffer holds no picture of ours, or another one
    // (target, size, cameras, quality); otherwise only where a draw differs from the last one.
    const PixelRect whole{0, 0, i.frameWidth, i.frameHeight};
    const GLuint into = i.drawnDirect ? i.target : i.fbo;
    Digest fd;
    fd.add(&engine);
    fd.add(into);
    fd.add(whole);
    fd.add(samples);
    fd.add(i.anisoMode);
    fd.add(firstFills);
    for (size_t k = 0; k < used; ++k) fd.add(i.passes[k].signature);
    const std::uint64_t frameSignature = fd.value();
    // Multisampled pictures are drawn whole: redrawn in parts they did not always come out the
    // same on a software GL, which never multisamples in play anyway.
    const bool keeps = samples == 0 && (i.target != 0 || i.windowKeeps);
    bool full = !keeps || !i.drawnValid || i.guiOverPicture || frameSignature != i.drawnFrameSignature;
    if (!full && i.probeSet && i.drawnDirect && i.target == 0 && i.readPixel(i.probeX, i.probeY) != i.probeValue) {
        log::info("render: the window does not keep its picture between frames; each frame is drawn whole");
        i.windowKeeps = false;
        full = true;
    }
    i.probeSet = false;
    i.damage.clear();
    i.drawing.clear();
    for (size_t k = 0; k < used; ++k)
        for (const DrawItem& it : i.passes[k].items) {
            const std::uint64_t digest = digestOf(it);
            i.drawing[{i.passes[k].camera, it.source, it.part}] = {digest, it.screen, false};
            if (full) continue;
            auto was = i.drawn.find({i.passes[k].camera, it.source, it.part});
            if (was == i.drawn.end()) {
                i.damage.push_back(it.screen);
                continue;
            }
            was->second.seen = true;
            if (was->second.digest != digest || was->second.screen != it.screen) {
                i.damage.push_back(was->second.screen);
                i.damage.push_back(it.screen);
            }
        }
    if (!full) {
        for (const auto& [key, rec] : i.drawn)
            if (!rec.seen) i.damage.push_back(rec.screen);
        Impl::mergeDamage(i.damage);
        long long area = 0;
        for (const PixelRect& r : i.damage) area += (r & whole).area();
        full = area * 2 > whole.area();  // most of the frame: one pass is cheaper
    }
    if (full) i.damage.assign(1, whole);
    std::swap(i.drawn, i.drawing);
    i.drawnFrameSignature = frameSignature;
    i.drawnValid = true;
    i.guiOverPicture = false;

    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& d : i.damage) {
        const PixelRect r = d & whole;
        if (r.empty()) continue;
        if (!firstFills) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(kClearAll);
        }
        for (size_t k = 0; k < used; ++k) i.drawPass(engine, i.passes[k], r);
    }
    glDisable(GL_SCISSOR_TEST);
    stats_.cameras = static_cast<int>(cams.size());
    i.drawnFrame = frame;
    if (++i.frames % 300 == 0) i.sweep(frame);
}

void Renderer::present(Engine& engine, unsigned target) {
    presentFrame(engine, target);
    FrameCapture& capture = FrameCapture::of(engine);
    if (!capture.pending()) return;
    // The presented picture, read back from the framebuffer it went to.
    const Impl& i = *impl_;
    Image picture(i.frameWidth, i.frameHeight);
    std::vector<std::uint8_t> rows(picture.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // GL rows start at the bottom; pictures start at the top. The window's alpha says nothing.
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
        std::copy(rows.begin() + static_cast<std::ptrdiff_t>(y * stride), rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>((picture.height - 1 - y) * stride));
    for (size_t k = 3; k < picture.pixels.size(); k += 4) picture.pixels[k] = 255;
    capture.deliver(picture);
}

void Renderer::presentFrame(Engine& engine, unsigned target) {
    Impl& i = *impl_;
    presentTo(target);
    if (i.drawnFrame != engine.time().frameCount) {
        // Nothing drew this frame (no render hook): show an empty frame rather than an old one.
        const Screen& s = Screen::of(engine);
        const int drawCalls = stats_.drawCalls;
        renderCameras(engine, s.width, s.height);
        stats_.drawCalls += drawCalls;
    }
    if (i.drawnDirect && i.target == target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        i.drawGui(engine, i.frameWidth, i.frameHeight);
        if (target == 0 && i.windowKeeps && !i.guiOverPicture && !i.damage.empty()) {
            // Read where this frame changed, so that a window showing an older picture next
            // time is noticed.
            const PixelRect& r = i.damage.front();
            i.probeX = std::clamp((r.x0 + r.x1) / 2, 0, std::max(0, i.frameWidth - 1));
            i.probeY = std::clamp((r.y0 + r.y1) / 2, 0, std::max(0, i.frameHeight - 1));
            i.probeValue = i.readPixel(i.probeX, i.probeY);
            i.probeSet = true;
        }
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, i.fbo);
    i.drawGui(engine, i.fbWidth, i.fbHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, i.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, i.fbWidth, i.fbHeight, 0, 0, i.fbWidth, i.fbHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace engine
