# The shells' layering: a shell's files include their own folder's headers, shell/posix's
# (what the shells share) and the core's, never another shell's; what two shells need
# moves to shell/posix. A shell's folder is on the include path only of its own targets
# and of what links its libraries, so an include of another shell's header compiles only
# where a shell links another shell's library.
#
# The probes check it, as tests/layering does for the modules of src/. A probe is one
# translation unit holding one include, compiled with the include path of a shell's
# program: the shell's own folder (where a quoted include looks first) and every
# directory the program's compilation gets from what it links, read from the target. For
# every other shell folder that holds headers a probe includes one of them and must fail
# to find it; its counterpart includes a header the shell does use and must build, so
# that a probe cannot pass for another reason. Each is built on request by its test
# (tests/layering), in the build tree that builds the shell: the web page's in the
# Emscripten tree, the Win32 program's in the MinGW tree.
#
#   shell    its program    its tree  a header it may include
set(M47_SHELL_PROBES
  "desktop  m47qv          native   lesson/lesson_player.h"
  "script   m47qv-script   native   output_directory.h"
  "tools    m47qv-passwd   native   posix_files.h"
  "posix    m47posix       native   lesson/script_session.h"
  "web      m47qv-web      web      framebuffer/view.h"
  "win32    M47QV          windows  shell/instrument.h")

# m47_shell_probe_cases(<shell> <allowed header> <out>): sets <out> to the shell's probes,
# each "name|header": "allowed|<allowed header>", and "forbidden_<folder>|<header>" for
# each other shell folder (not shell/posix) with a header whose name neither the shell's
# folder nor shell/posix holds (the first such, by name).
function(m47_shell_probe_cases shell allowed out)
  set(root ${CMAKE_SOURCE_DIR}/shell)
  set(cases "allowed|${allowed}")
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${root} CONFIGURE_DEPENDS ${root}/*)
  list(SORT folders)
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${root}/${folder} OR folder STREQUAL "${shell}" OR folder STREQUAL "posix")
      continue()
    endif()
    file(GLOB headers RELATIVE ${root}/${folder} CONFIGURE_DEPENDS ${root}/${folder}/*.h)
    list(SORT headers)
    foreach(header IN LISTS headers)
      if(NOT EXISTS ${root}/${shell}/${header} AND NOT EXISTS ${root}/posix/${header})
        list(APPEND cases "forbidden_${folder}|${header}")
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${cases} PARENT_SCOPE)
endfunction()

# m47_shell_probes(<tree>): the probe targets (m47_probe_shells_<shell>_<name>, outside the
# default build) of the shells that <tree> (native, web or windows) builds.
function(m47_shell_probes tree)
  foreach(row IN LISTS M47_SHELL_PROBES)
    string(REGEX REPLACE " +" ";" fields "${row}")
    list(GET fields 0 shell)
    list(GET fields 1 program)
    list(GET fields 2 row_tree)
    list(GET fields 3 allowed)
    if(NOT row_tree STREQUAL tree OR NOT TARGET ${program})
      continue()
    endif()
    m47_shell_probe_cases(${shell} ${allowed} cases)
    foreach(case IN LISTS cases)
      string(REPLACE "|" ";" parts "${case}")
      list(GET parts 0 name)
      list(GET parts 1 header)
      set(source ${CMAKE_BINARY_DIR}/shell_probes/${shell}_${name}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
      add_library(m47_probe_shells_${shell}_${name} OBJECT EXCLUDE_FROM_ALL ${source})
      target_include_directories(m47_probe_shells_${shell}_${name} PRIVATE
        ${CMAKE_SOURCE_DIR}/shell/${shell} $<TARGET_PROPERTY:${program},INCLUDE_DIRECTORIES>)
    endforeach()
  endforeach()
endfunction()
