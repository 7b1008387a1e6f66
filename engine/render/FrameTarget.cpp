#include "engine/render/FrameTarget.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2 in the browser
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>

#include "engine/render/GlShader.h"

namespace engine {
namespace {

// One triangle that covers the screen; the pass reads the frame's texel under each pixel's centre.
const char* kPassVertex = R"(
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Edge blending on luma: where the four diagonal neighbours and the pixel differ enough to be an edge,
// the pixel becomes the mean of taps along the edge (up to 8 pixels either way), so a staircase turns into
// a ramp. Flat areas, gradients and faint detail are left alone. If the far taps reach past the
// neighbourhood's range they crossed another edge, and only the near ones count.
const char* kPassFragment = R"(
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(uFrame, uv).rgb; }
void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 centre = At(uv);
    float m = Luma(centre);
    float nw = Luma(At(uv + vec2(-1.0, 1.0) * uTexel));
    float ne = Luma(At(uv + vec2(1.0, 1.0) * uTexel));
    float sw = Luma(At(uv + vec2(-1.0, -1.0) * uTexel));
    float se = Luma(At(uv + vec2(1.0, -1.0) * uTexel));
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.03, hi * 0.125)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 near = 0.5 * (At(uv - dir * (1.0 / 6.0)) + At(uv + dir * (1.0 / 6.0)));
    vec3 far = near * 0.5 + 0.25 * (At(uv - dir * 0.5) + At(uv + dir * 0.5));
    float farLuma = Luma(far);
    fragColor = vec4(farLuma < lo || farLuma > hi ? near : far, 1.0);
}
)";

// Four samples are what GL ES 3.0 promises everywhere; more cost fill rate a phone does not have.
constexpr int kSamples = 4;

}  // namespace

const char* AntialiasingName(Antialiasing a) {
    switch (a) {
    case Antialiasing::Auto: return "auto";
    case Antialiasing::ContextSamples: return "context samples";
    case Antialiasing::FramebufferSamples: return "framebuffer samples";
    case Antialiasing::PostProcess: return "post-process";
    case Antialiasing::Off: return "off";
    }
    return "?";
}

FrameTarget::FrameTarget(bool gles, Antialiasing request) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint contextSamples = 0, maxSamples = 0;
    glGetIntegerv(GL_SAMPLES, &contextSamples);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (request == Antialiasing::Auto) request = Antialiasing::ContextSamples;
    _mode = request;
    if (_mode == Antialiasing::ContextSamples) {
        if (contextSamples > 1) _samples = contextSamples;
        else _mode = Antialiasing::FramebufferSamples;
    }
    if (_mode == Antialiasing::FramebufferSamples) {
        _samples = std::min(kSamples, static_cast<int>(maxSamples));
        // A small trial: a driver that offers samples but can't build the buffers falls to the pass.
        if (_samples < 2 || !MakeFramebuffers(1, 1)) _mode = Antialiasing::PostProcess, _samples = 1;
    }
    if (_mode == Antialiasing::PostProcess) {
        _passProgram = LinkProgram(gles, kPassVertex, kPassFragment);
        glUseProgram(_passProgram);
        glUniform1i(glGetUniformLocation(_passProgram, "uFrame"), 0);
        _texelLocation = glGetUniformLocation(_passProgram, "uTexel");
        glUseProgram(0);
        glGenVertexArrays(1, &_passVao);
        if (!MakeFramebuffers(1, 1)) _mode = Antialiasing::Off;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FrameTarget::~FrameTarget() {
    DeleteFramebuffers();
    if (_passVao) glDeleteVertexArrays(1, &_passVao);
    if (_passProgram) glDeleteProgram(_passProgram);
}

void FrameTarget::DeleteFramebuffers() {
    for (unsigned* fbo : {&_sceneFbo, &_resolveFbo})
        if (*fbo) glDeleteFramebuffers(1, fbo), *fbo = 0;
    for (unsigned* rb : {&_sceneColor, &_sceneDepth, &_resolveColor})
        if (*rb) glDeleteRenderbuffers(1, rb), *rb = 0;
    if (_sceneTexture) glDeleteTextures(1, &_sceneTexture), _sceneTexture = 0;
    _width = _height = 0;
}

bool FrameTarget::MakeFramebuffers(int width, int height) {
    DeleteFramebuffers();
    bool multisampled = _mode == Antialiasing::FramebufferSamples;
    auto storage = [&](unsigned& rb, GLenum format, int samples) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenFramebuffers(1, &_sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    if (multisampled) {
        storage(_sceneColor, GL_RGBA8, _samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    } else {
        glGenTextures(1, &_sceneTexture);
        glBindTexture(GL_TEXTURE_2D, _sceneTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear: the pass reads between texels along an edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _sceneTexture, 0);
    }
    storage(_sceneDepth, GL_DEPTH24_STENCIL8, multisampled ? _samples : 1);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (multisampled && complete) {
        // The resolve goes into a buffer of the same format (GL ES asks that), then to the window's.
        glGenFramebuffers(1, &_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        storage(_resolveColor, GL_RGBA8, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        DeleteFramebuffers();
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

void FrameTarget::Begin(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (_mode == Antialiasing::FramebufferSamples || _mode == Antialiasing::PostProcess) {
        // Buffers that worked at one size are taken to work at another; a failure draws unsmoothed.
        if ((width != _width || height != _height) && !MakeFramebuffers(width, height)) _mode = Antialiasing::Off;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo && _mode != Antialiasing::Off ? _sceneFbo : 0);
}

void FrameTarget::End() {
    if (_mode == Antialiasing::FramebufferSamples) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else if (_mode == Antialiasing::PostProcess) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _width, _height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(_passProgram);
        glUniform2f(_texelLocation, 1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _sceneTexture);
        glBindVertexArray(_passVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> FrameTarget::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned resolveFbo = 0, resolveColor = 0;
#ifndef __EMSCRIPTEN__
    // Mesa's llvmpipe shows a multisampled window smooth but reads back one sample of each pixel: read
    // a resolved copy. (A browser resolves the canvas itself.)
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 1) {
        glGenRenderbuffers(1, &resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) continue;  // earlier errors are not this blit's
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // GL ES resolves only between equal formats: where it refuses, the window's buffer is read as it is.
        if (glGetError() == GL_NO_ERROR) glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
#endif
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
    // GL reads from the bottom row up; pictures start at the top.
    std::vector<std::uint8_t> out(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &out[static_cast<size_t>(y) * stride]);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace engine
