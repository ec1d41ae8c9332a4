# m47_module(<target> <folder> [SOURCES ...] [DEPENDS ...])
#
# One folder of src/ as a library. Its headers are reached as "<folder>/<name>.h" only by
# the targets that link it (directly or through a module that depends on it): the folder
# is put on the include path through a link of its own in the build tree, not through src/
# as a whole. So an include that points against the layering, say from sim/ into menus/,
# fails to compile instead of working quietly.
function(m47_module target folder)
  cmake_parse_arguments(M "" "" "SOURCES;DEPENDS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${M47_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  if(M_SOURCES)
    add_library(${target} STATIC ${M_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${M_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${M_DEPENDS})
  endif()
endfunction()
