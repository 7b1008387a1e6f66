# The browser build's dependencies, in place of the desktop's packages: header-only libraries and Bullet
# (built with em++) from build/web-deps/ (scripts/web-setup.sh fills it); sound, input and WebGL2 come
# with emscripten itself.
set(SWARMSHOT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "scripts/web-setup.sh's output folder")
if(NOT EXISTS "${SWARMSHOT_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no Bullet for the browser in ${SWARMSHOT_WEB_DEPS}: run scripts/web-setup.sh")
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(swarm_web_deps INTERFACE)
target_include_directories(swarm_web_deps SYSTEM INTERFACE
  "${CMAKE_SOURCE_DIR}/engine/platform/web/include" "${SWARMSHOT_WEB_DEPS}/include")
target_link_libraries(swarm_web_deps INTERFACE
  "${SWARMSHOT_WEB_DEPS}/lib/libBulletDynamics.a"
  "${SWARMSHOT_WEB_DEPS}/lib/libBulletCollision.a"
  "${SWARMSHOT_WEB_DEPS}/lib/libLinearMath.a")
# Content errors are exceptions, caught by the shell: the browser build needs them caught, not aborted.
target_compile_options(swarm_web_deps INTERFACE -fexceptions
  # 128-bit SIMD, which every current phone browser runs: the compiler vectorises the vector and pose maths
  # (about a tenth off the frame of a large swarm).
  -msimd128
  # The browser compiler (clang) also reports private fields kept for later use; the desktop one does not.
  -Wno-unused-private-field
  # Its C++ library has coroutines only under std::experimental (engine/platform/web/include/coroutine).
  -Wno-deprecated-experimental-coroutine)
target_link_options(swarm_web_deps INTERFACE -fexceptions -lopenal -lidbfs.js
  "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s FORCE_FILESYSTEM=1")

# The executable finds its content where the package puts it.
set(SWARMSHOT_CONTENT_DIR "/content")
set(SWARMSHOT_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SWARMSHOT_BUILD_TOOLS OFF CACHE BOOL "" FORCE)

# Every component type's registration object must be linked in, as on the desktop (wasm-ld takes the flag).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
