#pragma once
// Shader programs from GLSL ES 3.00 bodies: the version line (and on GL ES the float precision) goes in
// front, so the same source builds on desktop GL 3.3 core, GL ES 3.0 and WebGL2.
namespace engine {

/// Compiles and links a program from the two bodies. Needs a current context. Throws std::runtime_error
/// with the driver's log when a shader does not compile or the program does not link.
unsigned LinkProgram(bool gles, const char* vertex, const char* fragment);

}  // namespace engine
