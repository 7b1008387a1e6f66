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
