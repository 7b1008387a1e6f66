# The browser build's executable: swarmshot.js, .wasm and .data (the content folder, packaged at /content),
# with the page that shows it beside them.
target_link_options(swarmshot PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/engine/platform/web/pre.js")
set_property(TARGET swarmshot APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/engine/platform/web/pre.js")
# The package is rebuilt when content changes.
file(GLOB_RECURSE SWARMSHOT_CONTENT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET swarmshot APPEND PROPERTY LINK_DEPENDS ${SWARMSHOT_CONTENT_FILES})
configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_CURRENT_BINARY_DIR}/game/index.html" COPYONLY)

# Installable and offline: the manifest and icons beside the page, and the service worker that keeps them
# with the game, stamped with a hash of these files so that every build has its own cache.
set(SWARMSHOT_WEB_ICONS icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
foreach(f manifest.webmanifest ${SWARMSHOT_WEB_ICONS})
  configure_file("${CMAKE_SOURCE_DIR}/web/${f}" "${CMAKE_CURRENT_BINARY_DIR}/game/${f}" COPYONLY)
endforeach()
set(SWARMSHOT_OFFLINE_FILES index.html swarmshot.js swarmshot.wasm swarmshot.data manifest.webmanifest
  ${SWARMSHOT_WEB_ICONS})
find_program(SWARMSHOT_NODE node REQUIRED)
# The .wasm and .data come out of the link with swarmshot.js, so depending on the target covers them.
set(_offline_paths manifest.webmanifest ${SWARMSHOT_WEB_ICONS} index.html)
list(TRANSFORM _offline_paths PREPEND "${CMAKE_CURRENT_BINARY_DIR}/game/")
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/game/sw.js"
  COMMAND "${SWARMSHOT_NODE}" "${CMAKE_SOURCE_DIR}/scripts/web/stamp-worker.mjs" "${CMAKE_SOURCE_DIR}/web/sw.js"
          "${CMAKE_CURRENT_BINARY_DIR}/game" ${SWARMSHOT_OFFLINE_FILES}
  DEPENDS swarmshot ${_offline_paths} "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/scripts/web/stamp-worker.mjs"
  COMMENT "Stamping the service worker with the build's hash")
add_custom_target(swarmshot_worker ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/game/sw.js")
