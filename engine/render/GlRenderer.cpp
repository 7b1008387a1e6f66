/*
 * Draws a whole frame through OpenGL or GL ES: sky, solid meshes, blob shadows, see-through
 * meshes, particles, canvases and confetti. Render drives it all: with a main camera it has
 * CollectDrawList fill _list, which the mesh, shadow and colour-vertex methods then read, and it
 * brackets the drawing with _target.Begin and _target.End. Flat things other than blob shadows
 * become vertices in _sprites, which FlushSprites sends as one draw call and empties, so a change
 * of texture or matrix needs a flush first. Meshes, fonts, pictures and uniform locations are made
 * at first use and kept for later frames. The methods leave depth and culling state behind for one
 * another, so the order of calls in Render matters.
 */
#include "engine/render/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2 in the browser
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

// Debian's libstb holds the compiled implementation: only the declarations here.
#include <stb/stb_image.h>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GlShader.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Shader bodies stay within GLSL ES 3.00; only the version line differs between desktop GL and GL ES.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aModel0;
layout(location = 3) in vec3 aModel1;
layout(location = 4) in vec3 aModel2;
layout(location = 5) in vec3 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aRim;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
flat out float vRim;
void main() {
    mat4 model = mat4(vec4(aModel0, 0.0), vec4(aModel1, 0.0), vec4(aModel2, 0.0), vec4(aModel3, 1.0));
    // The inverse transpose of a rotation-and-scale matrix, without inverting: scale the normal by the
    // inverse square of each axis's length.
    mat3 m = mat3(model);
    vec3 axisScale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(axisScale2, vec3(1e-12)));
    vColor = aColor;
    vRim = aRim;
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

// The normal is turned round on back faces, so two-sided meshes are lit on both sides; this relies
// on the clockwise front face that Render sets. The rim scales colour only and leaves alpha alone:
// with vRim 0.5, a surface whose facing value is 0.25 or less keeps half its colour, and one at
// 0.6 or more is untouched.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
flat in float vRim;
uniform vec3 uLightDirection;
uniform vec3 uViewCentre;
uniform vec3 uViewRight;
uniform vec3 uViewUp;
uniform vec4 uViewport;
out vec4 fragColor;
// The direction from the eye through this pixel: it depends on the pixel alone (the view's centre ray plus
// its steps across the screen), so the vertices need not carry their world position (on software GL they
// are shaded on the game's own thread).
vec3 ViewDirection() {
    vec2 ndc = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    return normalize(uViewCentre + ndc.x * uViewRight + ndc.y * uViewUp);
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float direct = max(dot(n, uLightDirection), 0.0);
    // Soft ambient: a little brighter from the sky than from the ground.
    float ambient = mix(0.50, 0.62, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * min(ambient + 0.50 * direct, 1.15);
    // A darker edge where the surface turns away from the eye: the outline of a round body.
    float edge = 0.0;
    if (vRim > 0.0) edge = vRim * (1.0 - smoothstep(0.25, 0.6, -dot(n, ViewDirection())));
    fragColor = vec4(lit * (1.0 - edge), vColor.a);
}
)";

// Passes everything through so that one draw call can mix shapes. aShape holds the kind, the
// width, the height and the corner radius; aExtra holds the outline width, the radial-fill switch,
// the filled fraction and the flipped-v mark. The fragment shader measures distances in the units
// of that width and height: a ring in a 100 by 100 quad has r = 50, and abs(d + 7.5) - 7.5 leaves
// a band 15 wide just inside the edge.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aExtra;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
out vec4 vShape;
out vec4 vExtra;
void main() {
    vUv = aUv;
    vColor = aColor;
    vColor2 = aColor2;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Kinds: 0 flat, 1 distance-field text, 2 rounded rectangle, 3 ellipse, 4 ring, 5 picture, 6 soft dot
// (particles).
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
in vec4 vShape;
in vec4 vExtra;
uniform sampler2D uTexture;
uniform float uDistancePerValue;
out vec4 fragColor;
float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
vec4 Shape(float d, float outline) {
    float aa = max(fwidth(d), 1e-4);
    float inside = 1.0 - smoothstep(-aa, aa, d);
    float fill = 1.0 - smoothstep(-aa, aa, d + outline);
    vec4 c = outline > 0.0 ? mix(vColor2, vColor, fill) : vColor;
    return vec4(c.rgb, c.a * inside);
}
void main() {
    int kind = int(vShape.x + 0.5);
    vec2 size = vShape.yz;
    vec2 p = (vUv - 0.5) * size;
    vec4 c = vColor;
    if (kind == 1) {
        // A text outline grows outwards from the glyph's edge.
        float d = (0.5 - texture(uTexture, vUv).r) * uDistancePerValue;
        c = Shape(d - vExtra.x, vExtra.x);
    } else if (kind == 2) {
        c = Shape(RoundBox(p, size * 0.5, min(vShape.w, min(size.x, size.y) * 0.5)), vExtra.x);
    } else if (kind == 3 || kind == 4) {
        float r = min(size.x, size.y) * 0.5;
        float d = (length((vUv - 0.5) * 2.0) - 1.0) * r;
        if (kind == 4) d = abs(d + r * 0.15) - r * 0.15;
        c = Shape(d, vExtra.x);
    } else if (kind == 5) {
        c = texture(uTexture, vUv) * vColor;
    } else if (kind == 6) {
        float l = length((vUv - 0.5) * 2.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, l);
    }
    if (vExtra.y > 0.5) {
        // Radial fill: clockwise from the top (pictures have their v flipped: w says so).
        vec2 q = vExtra.w > 0.5 ? vec2(p.x, -p.y) : p;
        float turn = atan(q.x, q.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > vExtra.z) discard;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Blob shadows, one instance each: a quad on the surface below a caster, its corners the centre plus or
// minus each of its two half axes. Corners and shading are the sums the blobs had when they were sprite
// quads made on the CPU, so they draw the same pixels.
const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;
layout(location = 2) in vec3 aAxisA;
layout(location = 3) in vec3 aAxisB;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aCorner * 0.5 + 0.5;
    vColor = vec4(0.05, 0.08, 0.15, aCentre.w);
    gl_Position = uViewProj * vec4(aCentre.xyz + aCorner.x * aAxisA + aCorner.y * aAxisB, 1.0);
}
)";

// The blob keeps its full alpha out to a fifth of its radius and fades to nothing at the rim: an
// alpha of 0.4 is down to 0.2 at 0.6 of the radius. The quad's corners lie beyond the rim and are
// discarded, which leaves an ellipse.
const char* kShadowFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    float l = length((vUv - 0.5) * 2.0);
    c.a *= 1.0 - smoothstep(0.2, 1.0, l);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Alpha is kept, so a pressed button gets darker without becoming more see-through.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// These must match the kind numbers tested in kSpriteFragment. They are floats because they travel
// in the first component of a vertex's shape; the shader adds 0.5 before cutting to an integer, so
// a slightly inexact 3 still reads as 3.
constexpr float kFlat = 0, kText = 1, kRounded = 2, kEllipse = 3, kRing = 4, kPicture = 5, kDot = 6;

}  // namespace

// Needs a current context, as it links programs and creates GL objects straight away. Mesh vertex
// arrays are not made here but in MeshFor, when a mesh is first drawn.
GlRenderer::GlRenderer(bool gles, Antialiasing antialiasing) : _gles(gles), _target(gles, antialiasing) {
    _meshProgram = LinkProgram(gles, kMeshVertex, kMeshFragment);
    _spriteProgram = LinkProgram(gles, kSpriteVertex, kSpriteFragment);
    // Only the name is made here; DrawMeshes fills the buffer for each batch. Every mesh's vertex
    // array refers to it by this name, so it has to stay the same buffer for as long as any entry
    // of _meshes lives.
    glGenBuffers(1, &_instanceBuffer);

    glGenVertexArrays(1, &_spriteVao);
    glGenBuffers(1, &_spriteBuffer);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the moment of the call,
    // so _spriteBuffer has to be bound before this is used. The indices are the layout locations
    // of kSpriteVertex, and a change to SpriteVertex has to be made in both places.
    auto attribute = [](unsigned index, int count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(SpriteVertex, position));
    attribute(1, 2, offsetof(SpriteVertex, uv));
    attribute(2, 4, offsetof(SpriteVertex, color));
    attribute(3, 4, offsetof(SpriteVertex, color2));
    attribute(4, 4, offsetof(SpriteVertex, shape));
    attribute(5, 4, offsetof(SpriteVertex, extra));
    glBindVertexArray(0);

    _shadowProgram = LinkProgram(gles, kShadowVertex, kShadowFragment);
    glGenVertexArrays(1, &_shadowVao);
    glGenBuffers(1, &_shadowCorners);
    glGenBuffers(1, &_shadowBuffer);
    // This vertex array reads from two buffers: location 0 from the fixed corners, the rest from
    // the per-blob data. Each buffer is bound just before the attributes that read it are set.
    glBindVertexArray(_shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowCorners);
    // Two triangles, corners 0 1 2 and 0 2 3 of the quad, as the sprite path drew them.
    const float corners[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowBuffer);
    auto perShadow = [](unsigned index, int count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), reinterpret_cast<void*>(offset));
        // A divisor of 1 moves the attribute on once per blob instead of once per vertex, so all
        // six corners see the same centre and axes. Location 0 keeps the default of 0 and runs
        // through the corners.
        glVertexAttribDivisor(index, 1);
    };
    perShadow(1, 4, offsetof(ShadowInstance, centre));
    perShadow(2, 3, offsetof(ShadowInstance, axisA));
    perShadow(3, 3, offsetof(ShadowInstance, axisB));
    glBindVertexArray(0);

    // One white pixel, bound for batches whose kinds don't sample a texture. Panels, plain shapes,
    // lines and particles all name it, so neighbouring shapes in a canvas can share a draw call.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete; hence a filter is set on every texture made in this class.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The context must still be current here. _target is a member, so it is destroyed after this body
// has run.
GlRenderer::~GlRenderer() {
    for (auto& [key, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto* textures : {&_fontTextures, &_images})
        for (auto& [path, t] : *textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &_white);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_spriteBuffer);
    glDeleteVertexArrays(1, &_spriteVao);
    glDeleteBuffers(1, &_shadowCorners);
    glDeleteBuffers(1, &_shadowBuffer);
    glDeleteVertexArrays(1, &_shadowVao);
    glDeleteProgram(_shadowProgram);
    glDeleteProgram(_meshProgram);
    glDeleteProgram(_spriteProgram);
}

// Asks GL once for each program and name, then answers from _uniforms. A name that the linked
// program doesn't have gives -1, which is kept like any other answer; the glUniform calls ignore
// that location.
int GlRenderer::UniformLocation(unsigned program, const char* name) {
    for (const UniformSlot& u : _uniforms)
        if (u.program == program && u.name == name) return u.location;
    const int location = glGetUniformLocation(program, name);
    _uniforms.push_back({program, name, location});
    return location;
}

// Finds the GL copy of a mesh by its serial, uploading it at first use. An entry that already has
// a vertex array is returned as it is, so changed mesh data shows only under a new serial. The
// frame stamp is set on every call, since the clean-up at the end of Render frees meshes by its
// age. Needs at least as many normals as positions.
GlRenderer::GpuMesh& GlRenderer::MeshFor(const MeshData& mesh) {
    GpuMesh& m = _meshes[mesh.serial];
    m.lastUsed = _frame;
    if (m.vao) return m;
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        const Vec3& n = mesh.normals[i];
        // Six floats a vertex, position then normal, which is where the stride of 24 bytes and the
        // normal's offset of 12 below come from.
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    // Unlike the array buffer, the index buffer's binding is part of the vertex array's state. It
    // must be bound while m.vao is, and not unbound before it, or DrawMeshes would have no indices
    // to read.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Per-instance model matrix (four columns of three), colour and rim, read from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // k = 0 to 3 are the matrix columns at locations 2 to 5, one Vec3 after another from the start
    // of MeshInstance; k = 4 is the colour at location 6 and k = 5 the rim at location 7. The
    // columns therefore have to stay the first members of MeshInstance, in order, while colour and
    // rim are found by offsetof.
    for (unsigned k = 0; k < 6; ++k) {
        const size_t offset = k < 4 ? k * sizeof(Vec3) : k == 4 ? offsetof(MeshInstance, color) : offsetof(MeshInstance, rim);
        glEnableVertexAttribArray(2 + k);
        glVertexAttribPointer(2 + k, k < 4 ? 3 : k == 4 ? 4 : 1, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(2 + k, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(mesh.indices.size());
    m.twoSided = mesh.twoSided;
    return m;
}

// Draws and finishes one frame at the size the UI reports. World drawing goes from solid to
// see-through, because blended things need what lies behind them to be there already; without a
// main camera only the sky and the screen canvases are drawn.
void GlRenderer::Render(Engine& engine) {
    ++_frame;
    _stats = {};
    const Vec2 screen = engine.ui().screenSize();
    const int width = static_cast<int>(screen.x), height = static_cast<int>(screen.y);
    _target.Begin(width, height);
    glViewport(0, 0, width, height);
    _viewport = Vec4(0, 0, static_cast<float>(width), static_cast<float>(height));
    // glClear obeys the depth mask, so writing has to be on here or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(skyBottom.r, skyBottom.g, skyBottom.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the buffer stays opaque. Drawing alpha 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1; with the colour factors it would give 0.25 + 0.5 = 0.75, and a browser
    // could let the page show through the canvas.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBackground();

    Mat4 viewProj(1);
    if (Camera* camera = Camera::main()) {
        viewProj = camera->projectionMatrix() * camera->viewMatrix();
        const Transform& t = camera->transform();
        auto gatherStart = std::chrono::steady_clock::now();
        ViewPoint view;
        view.position = t.position(), view.right = t.right(), view.up = t.up();
        view.viewProj = viewProj;
        CollectDrawList(engine, view, _list);
        _stats.gatherMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gatherStart).count();
        _stats.meshInstances = _list.InstanceCount();
        // Both lists hold loose triangles, six vertices to a quad: 120 vertices count as 20
        // particles.
        _stats.particles = (_list.particles.size() + _list.confetti.size()) / 6;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);  // see MeshData.h: triangles run clockwise seen from outside
        DrawMeshes(viewProj, false);
        // From here to the end of the world drawing, depth is tested but not written. Solid meshes
        // still hide what is behind them, while shadows, lines, see-through meshes, particles and
        // labels can't cut holes in one another.
        glDepthMask(GL_FALSE);
        DrawShadows(viewProj);
        // World canvases with a negative sort order lie on the floor (a selection ring, a slider's arrow):
        // they go down with the lines, before see-through meshes, so a gate's panel still tints what lies
        // behind it. The rest (labels) float above everything.
        DrawColorVertices(viewProj, _list.lines, kFlat);
        for (Canvas* c : engine.ui().CanvasesInDrawOrder())
            if (c->renderMode == CanvasMode::WorldSpace && c->sortOrder < 0) DrawCanvas(engine, *c, viewProj);
        DrawMeshes(viewProj, true);
        DrawColorVertices(viewProj, _list.particles, kDot);
        for (Canvas* c : engine.ui().CanvasesInDrawOrder())
            if (c->renderMode == CanvasMode::WorldSpace && c->sortOrder >= 0) DrawCanvas(engine, *c, viewProj);
        // DrawCanvas and the confetti below don't depend on this, as the depth test goes off next;
        // it puts back the state that was set at the start of the frame.
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // _list is filled only when there is a camera. Without one it may still hold confetti gathered
    // in an earlier frame, which would be drawn with the identity matrix.
    if (!Camera::main()) _list.confetti.clear();
    // One unit is one pixel, with the origin at the bottom left and y upwards.
    Mat4 pixels = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
    for (Canvas* c : engine.ui().CanvasesInDrawOrder())
        if (c->renderMode == CanvasMode::ScreenSpace) DrawCanvas(engine, *c, pixels);
    // Confetti flies in front of everything, result cards included.
    if (!_list.confetti.empty()) DrawColorVertices(viewProj, _list.confetti, kRounded);
    // Has to follow the last draw, confetti included, since it carries what was drawn since Begin
    // over to the window.
    _target.End();

    // Meshes of pieces that are gone (tubes of an old scene) give their buffers back after a while.
    if (_frame % 600 == 0)
        for (auto it = _meshes.begin(); it != _meshes.end();) {
            // Checked on every 600th frame, so a mesh goes between 601 and 1200 frames after its
            // last use. One last drawn in frame 1150 is 50 old at frame 1200 and stays, then 650
            // old at 1800 and goes; one last drawn in 1200 is exactly 600 old at 1800 and stays
            // until 2400. If it is drawn again later, MeshFor uploads it anew.
            if (_frame - it->second.lastUsed > 600) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = _meshes.erase(it);
            } else {
                ++it;
            }
        }
}

// Covers the screen with a quad given directly in clip space, hence the identity matrix. With the
// depth test off GL writes no depth either, so the buffer keeps its cleared value and the sky
// can't hide anything.
void GlRenderer::DrawBackground() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    Vec4 none(0);
    Vec4 flat(kFlat, 1, 1, 0);
    const Vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    SpriteVertex v[4];
    for (int i = 0; i < 4; ++i) {
        // Corners 0 and 1 are the bottom pair, 2 and 3 the top; GL blends the two colours between
        // them.
        Color c = i < 2 ? skyBottom : skyTop;
        v[i] = {corners[i], Vec2(0), c, c, flat, none};
    }
    for (int i : {0, 1, 2, 0, 2, 3}) _sprites.push_back(v[i]);
    FlushSprites(Mat4(1), _white);
}

// Runs twice a frame, first for the solid batches and then for the see-through ones, each time in
// the order the list holds them. It leaves culling as the last mesh needed it, so whatever draws
// next has to set its own.
void GlRenderer::DrawMeshes(const Mat4& viewProj, bool transparent) {
    glUseProgram(_meshProgram);
    glUniformMatrix4fv(UniformLocation(_meshProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    // Light from above, a little from the front (from the camera's side of the track) and the right.
    Vec3 light = glm::normalize(Vec3(0.35f, 1.0f, -0.55f));
    // Points from the surface towards the light and must have length 1, as the shader takes its
    // dot product with the normal as it is.
    glUniform3f(UniformLocation(_meshProgram, "uLightDirection"), light.x, light.y, light.z);
    // What the rim needs to find the eye's direction through each pixel: the rays from the eye to the far
    // plane at the screen's centre and its right and top edges (the far plane's points run evenly across it).
    Vec3 eye = Camera::main() ? Camera::main()->transform().position() : Vec3(0);
    const Mat4 inverse = glm::inverse(viewProj);
    auto farPoint = [&](float x, float y) {
        // In clip space z = 1 is the far plane. The inverse gives homogeneous coordinates, so the
        // point is right only after dividing by w.
        Vec4 p = inverse * Vec4(x, y, 1, 1);
        return Vec3(p) / p.w;
    };
    // right and up are steps from the centre ray, not rays of their own. With the eye at the
    // origin, a centre of (0, 0, -100) and a right edge at (80, 0, -100), right is (80, 0, 0), and
    // a pixel halfway to that edge gets (40, 0, -100) before it is normalised.
    const Vec3 centre = farPoint(0, 0) - eye, right = farPoint(1, 0) - eye - centre, up = farPoint(0, 1) - eye - centre;
    glUniform3f(UniformLocation(_meshProgram, "uViewCentre"), centre.x, centre.y, centre.z);
    glUniform3f(UniformLocation(_meshProgram, "uViewRight"), right.x, right.y, right.z);
    glUniform3f(UniformLocation(_meshProgram, "uViewUp"), up.x, up.y, up.z);
    // The viewport Render set, kept rather than asked of GL: a browser answers such a question through script.
    glUniform4f(UniformLocation(_meshProgram, "uViewport"), _viewport.x, _viewport.y, _viewport.z, _viewport.w);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (const MeshBatch& batch : _list.batches) {
        if (batch.transparent != transparent || batch.instances.empty()) continue;
        GpuMesh& m = MeshFor(*batch.mesh);
        if (m.twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // All meshes share this buffer. glBufferData gives it new storage each time, so draws
        // already issued keep the instances they were given, and the vertex arrays, which know the
        // buffer by name, read the new ones.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.instances.size() * sizeof(MeshInstance)),
                     batch.instances.data(), GL_STREAM_DRAW);
        glBindVertexArray(m.vao);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.instances.size()));
        ++_stats.drawCalls;
        ++_stats.meshDraws;
    }
    glBindVertexArray(0);
}

// Turns each blob into a centre and two half axes lying in the surface, then draws them all in one
// instanced call. Expects normals of length 1: b is a plain cross product and takes its length
// from n.
void GlRenderer::DrawShadows(const Mat4& viewProj) {
    if (_list.shadows.empty()) return;
    _shadowInstances.clear();
    for (const ShadowBlob& s : _list.shadows) {
        Vec3 n = s.normal;
        Vec3 a(1, 0, 0), b(0, 0, -1);  // what the products below give for level ground, most of the blobs
        if (n != Vec3(0, 1, 0)) {
            // The cross product needs a helper axis that isn't nearly parallel to n, so steep
            // normals use y and near-upright ones z. For n = (0.6, 0.8, 0), 0.8 is below 0.9,
            // which gives a = (0, 0, 1) and b = (0.8, -0.6, 0), both at right angles to n.
            a = std::abs(n.y) < 0.9f ? glm::normalize(glm::cross(n, Vec3(0, 1, 0))) : glm::normalize(glm::cross(n, Vec3(0, 0, 1)));
            b = glm::cross(n, a);
        }
        _shadowInstances.push_back({Vec4(s.position, s.alpha), a * s.radius, b * s.radius});
    }
    glDisable(GL_CULL_FACE);
    glUseProgram(_shadowProgram);
    glUniformMatrix4fv(UniformLocation(_shadowProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(_shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_shadowInstances.size() * sizeof(ShadowInstance)), _shadowInstances.data(),
                 GL_STREAM_DRAW);
    // Six vertices for the two triangles in _shadowCorners, repeated for each blob.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_shadowInstances.size()));
    glBindVertexArray(0);
    ++_stats.drawCalls;
}

// Draws ready-made triangles that all have one kind, on a nominal size of 1 by 1 with no outline
// or radial fill. Confetti comes as kRounded with radius 0: a plain square whose edges the shader
// softens.
void GlRenderer::DrawColorVertices(const Mat4& viewProj, const std::vector<ColorVertex>& vertices, float kind) {
    // Stands before the loop so that it takes effect even for an empty list. DrawCanvas doesn't
    // touch culling, and the world canvases that Render draws after the lines and after the
    // particles rely on this to undo what DrawMeshes left.
    glDisable(GL_CULL_FACE);
    for (const ColorVertex& v : vertices)
        _sprites.push_back({v.position, v.uv, v.color, v.color, Vec4(kind, 1, 1, 0), Vec4(0)});
    FlushSprites(viewProj, _white);
}

// Corners run round the quad from the minimum: (min, min), (max, min), (max, max), (min, max), the
// order in which uv is built. Colours and shape are copied into all six vertices, so quads of
// different shapes can follow each other in one batch.
void GlRenderer::PushQuad(const Vec3 (&c)[4], Vec2 uvMin, Vec2 uvMax, Color color, Color color2, Vec4 shape, Vec4 extra) {
    const Vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) _sprites.push_back({c[i], uv[i], color, color2, shape, extra});
}

// Draws everything waiting in _sprites with one matrix and one texture, in the order it was
// pushed, so later quads cover earlier ones. Depth, culling and blending are whatever the caller
// has set. An empty list costs no draw call.
void GlRenderer::FlushSprites(const Mat4& viewProj, unsigned texture) {
    if (_sprites.empty()) return;
    glUseProgram(_spriteProgram);
    glUniformMatrix4fv(UniformLocation(_spriteProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(UniformLocation(_spriteProgram, "uDistancePerValue"), Font::DistancePerValue());
    glUniform1i(UniformLocation(_spriteProgram, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_sprites.size() * sizeof(SpriteVertex)), _sprites.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_sprites.size()));
    glBindVertexArray(0);
    ++_stats.drawCalls;
    _sprites.clear();
}

// Paints the canvas's elements in the order ForEachElement gives them; within an element the panel
// comes first, then the image, then the text.
void GlRenderer::DrawCanvas(Engine& engine, Canvas& canvas, const Mat4& viewProj) {
    Vec2 screen = engine.ui().screenSize();
    bool world = canvas.renderMode == CanvasMode::WorldSpace;
    float scale = world ? 1 : canvas.ScaleFactor(screen);
    Mat4 toWorld = world ? canvas.CanvasToWorld() : Mat4(1);
    unsigned texture = _white;
    // Call this before pushing quads that need t: what is waiting belongs to the old texture and
    // is drawn first. A panel, a label and another panel take three draw calls, while two labels
    // in a row from one atlas share one.
    auto use = [&](unsigned t) {
        if (t != texture) FlushSprites(viewProj, texture);
        texture = t;
    };
    canvas.ForEachElement(screen, [&](const Canvas::Element& e) {
        // Carries a point from the element's own space to the canvas, then to the world or to
        // pixels. On a screen canvas with scale 2, canvas point (100, 50) lands on pixel (200,
        // 100); a world canvas lies in its own z = 0 plane.
        auto out = [&](Vec2 local) {
            Vec2 p(e.toCanvas * Vec3(local, 1));
            return world ? Vec3(toWorld * Vec4(p, 0, 1)) : Vec3(p * scale, 0);
        };
        auto quad = [&](const LayoutRect& r, Vec2 uvMin, Vec2 uvMax, Color color, Color color2, Vec4 shape, Vec4 extra) {
            const Vec3 corners[4] = {out(r.min), out({r.max.x, r.min.y}), out(r.max), out({r.min.x, r.max.y})};
            PushQuad(corners, uvMin, uvMax, color, color2, shape, extra);
        };
        Object& o = *e.object;
        auto* button = o.GetComponent<Button>();
        // Darkens the panel and image on the button's own object; its text keeps its colour.
        float press = button && button->isHeld() ? 0.85f : 1.0f;
        Vec2 size = e.rect.size();
        if (auto* panel = o.GetComponent<Panel>(); panel && panel->enabled() && (panel->color.a > 0 || panel->outlineWidth > 0)) {
            use(_white);
            quad(e.rect, Vec2(0), Vec2(1), Darker(panel->color, press), panel->outlineColor,
                 Vec4(kRounded, size.x, size.y, panel->cornerRadius), Vec4(panel->outlineWidth, 0, 0, 0));
        }
        if (auto* image = o.GetComponent<Image>(); image && image->enabled() && image->color.a > 0) {
            float kind = kFlat;
            float radius = 0;
            const Texture* picture = nullptr;
            Vec2 aspectSize(1);
            // Four names are drawn as shapes, an empty name counts as "rect", and any other is
            // taken as the path of a picture. A "rounded" image of 80 by 40 gets a corner radius
            // of 10.
            if (image->sprite == "circle") kind = kEllipse;
            else if (image->sprite == "ring") kind = kRing;
            else if (image->sprite == "rounded") kind = kRounded, radius = std::min(size.x, size.y) * 0.25f;
            else if (image->sprite != "rect" && !image->sprite.empty()) {
                picture = ImageFor(engine, image->sprite);
                if (!picture) return;
                kind = kPicture;
                aspectSize = Vec2(static_cast<float>(picture->width), static_cast<float>(picture->height));
            }
            if (kind == kEllipse || kind == kRing) aspectSize = Vec2(1);
            LayoutRect r = e.rect;
            if (image->preserveAspect) {
                // The largest size of the right proportions that fits, centred. A 64 by 64 picture
                // in a 200 by 100 rectangle has fit = min(3.125, 1.5625) and comes out 100 by 100.
                // Shapes have an aspectSize of 1 by 1, so they become squares or circles.
                float fit = std::min(size.x / aspectSize.x, size.y / aspectSize.y);
                Vec2 half = aspectSize * fit * 0.5f;
                r = {r.center() - half, r.center() + half};
            }
            Vec2 uvMin(0), uvMax(1);
            Vec4 extra(0);
            if (image->type == ImageType::Filled) {
                float f = std::clamp(image->fillAmount, 0.0f, 1.0f);
                // Straight fills cut the rectangle and its uv together, so the image is cropped
                // rather than squeezed: 200 wide at 0.25 becomes 50 wide with u ending at 0.25.
                // The radial fill keeps the whole quad and leaves the cutting to the shader, where
                // 0.25 keeps the top right quarter.
                if (image->fillMethod == FillMethod::Horizontal) r.max.x = r.min.x + (r.max.x - r.min.x) * f, uvMax.x = f;
                else if (image->fillMethod == FillMethod::Vertical) r.max.y = r.min.y + (r.max.y - r.min.y) * f, uvMax.y = f;
                else extra = Vec4(0, 1, f, 0);
            }
            // The size before any fill cut, because the shader works out positions from uv. For
            // the 200 wide shape cut to a quarter, u from 0 to 0.25 gives x from -100 to -50, so
            // the left corners stay round and the cut edge is straight.
            Vec2 full = image->preserveAspect ? aspectSize * std::min(size.x / aspectSize.x, size.y / aspectSize.y) : size;
            if (picture) {
                // Pictures are stored from their top row: flip v.
                extra.w = 1;
                use(picture->id);
                // The bottom edge's v of 0 becomes 1, the last row stored. A vertical fill of 0.25
                // runs from v = 1 to 0.75 and so shows the picture's lowest quarter.
                quad(r, {uvMin.x, 1 - uvMin.y}, {uvMax.x, 1 - uvMax.y}, Darker(image->color, press), image->color,
                     Vec4(kind, full.x, full.y, 0), extra);
            } else {
                use(_white);
                quad(r, uvMin, uvMax, Darker(image->color, press), image->color, Vec4(kind, full.x, full.y, radius), extra);
            }
        }
        if (auto* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty() && text->color.a > 0) {
            Font* font = FontFor(engine, text->font);
            if (!font) return;
            // Static so that its memory is reused from text to text; it is cleared before each
            // layout, and nothing in it outlives the element.
            static std::vector<GlyphQuad> glyphs;
            glyphs.clear();
            // Inside this block size is the text's height and hides the element's size declared
            // above.
            const float size = text->shrinkToFit ? font->FittedSize(text->text, text->fontSize, e.rect.size().x)
                                                 : text->fontSize;
            font->Layout(text->text, size, e.rect, text->alignment, glyphs);
            Texture& atlas = _fontTextures[text->font];
            // Tested after Layout, so that any change laying out this text makes to the atlas
            // reaches the texture before its glyphs are drawn. A font seen for the first time has
            // no texture id yet and is uploaded too.
            if (font->atlasChanged() || !atlas.id) {
                // Quads still waiting may use this same atlas, so they are drawn before its
                // contents are replaced.
                FlushSprites(viewProj, texture);
                UploadFontAtlas(*font, atlas);
            }
            use(atlas.id);
            // The outline is measured in atlas pixels: canvas units over the glyphs' scale, within the padding.
            float outline = text->outlineWidth > 0 ? std::min(text->outlineWidth * Font::kBakeHeight / std::max(size, 1e-3f),
                                                              static_cast<float>(Font::kPadding) - 1)
                                                   : 0;
            // Every outline goes first, then every fill: a glyph's outline must not cover its neighbour's face.
            if (outline > 0)
                for (const GlyphQuad& g : glyphs)
                    quad({g.min, g.max}, g.uvMin, g.uvMax, text->outlineColor, text->outlineColor, Vec4(kText, 1, 1, 0),
                         Vec4(outline, 0, 0, 0));
            for (const GlyphQuad& g : glyphs)
                quad({g.min, g.max}, g.uvMin, g.uvMax, text->color, text->color, Vec4(kText, 1, 1, 0), Vec4(0));
        }
    });
    // Draws what was pushed since the last change of texture. Nothing may stay behind in _sprites,
    // as the next canvas can have another matrix.
    FlushSprites(viewProj, texture);
}

// Loads a font at first use and keeps it by path. A ContentError passes through as it is, and
// other standard exceptions are turned into one that names the path. Nothing is stored on failure,
// so the next text with that font tries again.
Font* GlRenderer::FontFor(Engine& engine, const std::string& path) {
    if (auto it = _fonts.find(path); it != _fonts.end()) return it->second.get();
    try {
        auto font = std::make_unique<Font>(engine.resources().ReadText(path));
        return _fonts.emplace(path, std::move(font)).first->second.get();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError(path + ": the font can't be used: " + e.what());
    }
}

void GlRenderer::UploadFontAtlas(Font& font, Texture& texture) {
    // An existing texture keeps its id and has its whole image replaced.
    if (!texture.id) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // GL expects rows to start on multiples of four bytes by default. At one byte a pixel, a width
    // that isn't a multiple of four would be read askew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font.atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture.width = texture.height = Font::kAtlasSize;
    // Lowered only once the pixels are uploaded; DrawCanvas then skips the upload until the atlas
    // changes again.
    font.ClearAtlasChanged();
}

// Returns the picture's texture from the cache or loads it; a failure is thrown, not returned as
// null, and leaves nothing cached. Loading binds the new texture, which doesn't disturb waiting
// sprites, because FlushSprites binds its own.
const GlRenderer::Texture* GlRenderer::ImageFor(Engine& engine, const std::string& path) {
    if (auto it = _images.find(path); it != _images.end()) return &it->second;
    std::string bytes;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = nullptr;
    try {
        bytes = engine.resources().ReadText(path);
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError(path + ": the picture can't be read: " + e.what());
    }
    // stb_image takes the length as an int, and a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw ContentError(path + ": the picture is too large");
    // stb_image is told the buffer's size and checks its reads against it.
    pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) throw ContentError(path + ": not a picture the game can read (" + std::string(stbi_failure_reason()) + ")");
    Texture t;
    t.width = w;
    t.height = h;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The 4 passed to stb_image asks for RGBA whatever the file holds, which is what this upload
    // expects; channels only receives the file's own count.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With the default repeat, linear filtering at a border would mix in pixels from the opposite
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // glTexImage2D has taken its copy by now, so the decoded pixels can go.
    stbi_image_free(pixels);
    return &_images.emplace(path, t).first->second;
}

// Gives the finished picture only after Render, whose call to _target.End brings the frame into
// the window's buffer.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const { return _target.ReadPixels(width, height); }

}  // namespace engine
