# cmake -P CopyAs.cmake <program> <folder> <name>...: the program under each
# name in the folder, as a hard link where the file system allows one, else
# a copy.
set(program ${CMAKE_ARGV3})
set(folder ${CMAKE_ARGV4})
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 5 ${last})
  set(target ${folder}/${CMAKE_ARGV${i}})
  file(REMOVE ${target})
  file(CREATE_LINK ${program} ${target} RESULT failed COPY_ON_ERROR)
  if(failed)
    message(FATAL_ERROR "could not make ${target}: ${failed}")
  endif()
endforeach()
