#pragma once
// The renderer on OpenGL 3.3 core (shaders kept within GLSL ES 3.00, so a GL ES 3.0 build swaps only the
// version line). Per frame, in order: the background gradient, solid meshes (one instanced draw per
// mesh), blob shadows, see-through meshes, path-line ribbons, particle quads, world-space canvases, then
// screen-space canvases on top, and confetti in front of them; all into the frame target, which smooths
// the edges (FrameTarget.h).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

class Canvas;
class Font;

class GlRenderer : public Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        /// Of those, instanced mesh draws (one per mesh in view, however many renderers show it).
        int meshDraws = 0;
        size_t meshInstances = 0;
        size_t particles = 0;
        /// Milliseconds spent gathering the draw list (scene walk, culling, shadow rays, instance data),
        /// apart from the GL calls.
        double gatherMs = 0;
    };

    /// Needs a current context. Throws std::runtime_error when a shader does not build. The frame's edges
    /// are smoothed as asked where the context allows (FrameTarget.h).
    explicit GlRenderer(bool gles = false, Antialiasing antialiasing = Antialiasing::Auto);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(Engine& engine) override;
    /// Counts of the last frame drawn.
    const Stats& stats() const { return _stats; }
    /// The colour buffer as last drawn: width × height RGBA pixels, rows from the top, alpha opaque.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;
    /// How the frame's edges are smoothed, and with how many samples a pixel.
    Antialiasing antialiasing() const { return _target.mode(); }
    int samples() const { return _target.samples(); }

    /// Top and bottom of the background gradient.
    Color skyTop{0.53f, 0.80f, 0.97f, 1};
    Color skyBottom{0.95f, 0.97f, 1.0f, 1};

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        bool twoSided = false;
        long lastUsed = 0;
    };
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
    };
    /// A vertex of the widget, text, ribbon and particle shader.
    struct SpriteVertex {
        Vec3 position;
        Vec2 uv;
        Color color;
        Color color2;  // outline colour
        Vec4 shape;    // kind, width, height, corner radius
        Vec4 extra;    // outline width, radial fill flag, fill amount, v flipped (pictures)
    };

    /// A blob shadow as its instanced draw reads it: the centre with the alpha, and the two half axes.
    struct ShadowInstance {
        Vec4 centre;
        Vec3 axisA;
        Vec3 axisB;
    };

    /// Where a uniform of one of the renderer's programs lies, asked of GL once per program and name: a
    /// browser's WebGL makes every such question a call out to script with the name's text.
    int UniformLocation(unsigned program, const char* name);
    GpuMesh& MeshFor(const MeshData& mesh);
    void DrawBackground();
    void DrawMeshes(const Mat4& viewProj, bool transparent);
    void DrawShadows(const Mat4& viewProj);
    void DrawColorVertices(const Mat4& viewProj, const std::vector<ColorVertex>& vertices, float kind);
    void DrawCanvas(Engine& engine, Canvas& canvas, const Mat4& viewProj);
    void PushQuad(const Vec3 (&corners)[4], Vec2 uvMin, Vec2 uvMax, Color color, Color color2, Vec4 shape, Vec4 extra);
    void FlushSprites(const Mat4& viewProj, unsigned texture);
    /// The font or picture at a content path, loaded once. A file that is missing, cut short or not of
    /// its kind is a ContentError naming it (the run stops with exit code 1), never a crash.
    Font* FontFor(Engine& engine, const std::string& path);
    const Texture* ImageFor(Engine& engine, const std::string& path);
    void UploadFontAtlas(Font& font, Texture& texture);

    bool _gles;
    FrameTarget _target;
    unsigned _meshProgram = 0, _spriteProgram = 0;
    unsigned _instanceBuffer = 0;
    unsigned _spriteVao = 0, _spriteBuffer = 0;
    unsigned _shadowProgram = 0, _shadowVao = 0, _shadowCorners = 0, _shadowBuffer = 0;
    unsigned _white = 0;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::map<std::string, std::unique_ptr<Font>> _fonts;
    std::map<std::string, Texture> _fontTextures;
    std::map<std::string, Texture> _images;
    std::vector<SpriteVertex> _sprites;
    std::vector<ShadowInstance> _shadowInstances;
    struct UniformSlot {
        unsigned program;
        const char* name;  // the literal it was asked by
        int location;
    };
    std::vector<UniformSlot> _uniforms;
    unsigned _spriteTexture = 0;
    DrawList _list;
    Stats _stats;
    Vec4 _viewport{0, 0, 1, 1};  // as Render set it this frame
    long _frame = 0;
};

}  // namespace engine
