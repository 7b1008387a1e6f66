/*
 * Builds a GL program out of two shader bodies: LinkProgram puts the same version head before
 * both, has Compile turn each into a shader object, links them and returns the program id, which
 * the caller then owns.
 */
#include "engine/render/GlShader.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2 in the browser
#else
#include <epoxy/gl.h>
#endif

#include <stdexcept>
#include <string>

namespace engine {
namespace {

unsigned Compile(GLenum type, const std::string& source) {
    unsigned s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

unsigned LinkProgram(bool gles, const char* vertex, const char* fragment) {
    std::string head = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    unsigned vs = Compile(GL_VERTEX_SHADER, head + vertex);
    unsigned fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, head + fragment);
    } catch (...) {
        // Compile has already deleted its own failed shader, so the vertex shader is what is left
        // to free here.
        glDeleteShader(vs);
        throw;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, the shaders are just marked for deletion; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
    return p;
}

}  // namespace engine
