# The program's version, written once, in project(VERSION) of the top CMakeLists.txt. From it
# the configuration generates, in build/<preset>/generated/:
#   m47/version.h   the numbers and strings, for the core (the About text) and for the
#                   resource compiler (the version record of M47QV.exe);
#   version.nsh     the same for the Windows installer (makensis).
# The Win32 build makes its manifest from res/M47QV.exe.manifest.in as well.
#
# The programs show the version as major.minor with two digits of minor: 2.5.0 is "2.05".
if(PROJECT_VERSION_MINOR GREATER 99)
  message(FATAL_ERROR "The minor version ${PROJECT_VERSION_MINOR} does not fit the two digits the programs show")
endif()
if(PROJECT_VERSION_MINOR LESS 10)
  set(M47_VERSION_SHOWN "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(M47_VERSION_SHOWN "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
# Four numbers, as Windows version records and manifests want them.
set(M47_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")

set(M47_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${M47_GENERATED_DIR}/m47/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.nsh.in ${M47_GENERATED_DIR}/version.nsh @ONLY)

add_library(m47version INTERFACE)
target_include_directories(m47version INTERFACE ${M47_GENERATED_DIR})
