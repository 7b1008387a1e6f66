#pragma once
// Where the renderer draws a frame, and how its edges are smoothed on the way to the window. A context
// whose own buffer is multisampled (a desktop window that got its samples, a browser canvas with
// antialias) is drawn into directly. Otherwise the frame goes into a multisampled framebuffer of the
// renderer's, resolved into the window's buffer, or, where no samples are on offer at all, into a plain
// framebuffer that an edge-blending pass (luma-based, in the spirit of FXAA) copies into the window.
#include <cstdint>
#include <vector>

namespace engine {

/// How a frame's edges are smoothed. As a request, a way that is not on offer falls to the next one
/// down the list; Auto takes the first that works.
enum class Antialiasing {
    Auto,
    /// The context's own multisampled buffer.
    ContextSamples,
    /// A multisampled framebuffer of the renderer's, resolved into the window's buffer.
    FramebufferSamples,
    /// A single-sample framebuffer, its edges blended by a full-screen pass into the window's buffer.
    PostProcess,
    /// Straight into the window's buffer, nothing smoothed.
    Off,
};

/// "context samples", "framebuffer samples", "post-process", "off" (and "auto").
const char* AntialiasingName(Antialiasing a);

class FrameTarget {
public:
    /// Needs a current context; finds what it offers and settles the way of smoothing (see mode()).
    FrameTarget(bool gles, Antialiasing request);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Binds where this frame is drawn, width × height pixels; the framebuffers follow the size.
    void Begin(int width, int height);
    /// Brings the frame drawn since Begin into the window's buffer (resolve, smoothing pass) and leaves
    /// that buffer bound.
    void End();
    /// The window's buffer as last drawn: width × height RGBA pixels, rows from the top, alpha opaque.
    /// A multisampled buffer is resolved first, since some drivers read only one sample of each pixel.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

    /// The way in use (never Auto).
    Antialiasing mode() const { return _mode; }
    /// Samples per pixel of the multisampled buffer drawn into; 1 for the others.
    int samples() const { return _samples; }

private:
    /// The buffers of the mode in use at this size; false (and none) when the driver can't complete them.
    bool MakeFramebuffers(int width, int height);
    void DeleteFramebuffers();

    Antialiasing _mode = Antialiasing::Off;
    int _samples = 1;
    int _width = 0, _height = 0;
    // FramebufferSamples: the multisampled scene buffer and the single-sample one it resolves into.
    // PostProcess: the scene buffer with a colour texture the pass reads.
    unsigned _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    unsigned _resolveFbo = 0, _resolveColor = 0;
    unsigned _sceneTexture = 0;
    unsigned _passProgram = 0, _passVao = 0;
    int _texelLocation = -1;
};

}  // namespace engine
