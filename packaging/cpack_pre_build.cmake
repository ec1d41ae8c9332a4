# CPack runs this after installing into its staging tree, before it packs (and before it
# moves the programs' debugging information into the -dbgsym package): the programs lose the
# sections that Debian's own stripping removes too, the compiler's .comment and .note.
find_program(M47_OBJCOPY objcopy REQUIRED)
file(GLOB m47_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS m47_programs)
  execute_process(COMMAND ${M47_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy could not clean ${program}")
  endif()
endforeach()
