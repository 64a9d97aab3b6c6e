# Fails unless the portable zip holds, for each kind of program given, Quillet\<bits>-bit\
# Quillet.exe and Quillet\<bits>-bit\bin\quillet-cli.exe, byte for byte the built programs.
# Usage: cmake -DZIP=<package> -DWORK=<folder>
#              [-DPROGRAM_x86_64=<64-bit Quillet.exe> -DCONSOLE_x86_64=<its console program>]
#              [-DPROGRAM_i686=<32-bit Quillet.exe> -DCONSOLE_i686=<its console program>]
#              -P check_portable_zip.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no portable zip ${ZIP}; build the target windows_packages first")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
file(GLOB_RECURSE found RELATIVE "${WORK}" "${WORK}/*")

set(checked 0)
set(kinds x86_64 i686)
set(bits_of_kinds 64 32)
set(whats PROGRAM CONSOLE)
set(packed_names Quillet.exe bin/quillet-cli.exe)
foreach(kind bits IN ZIP_LISTS kinds bits_of_kinds)
  foreach(what packed IN ZIP_LISTS whats packed_names)
    set(built "${${what}_${kind}}")
    if(NOT built)
      continue()
    endif()
    set(path "Quillet/${bits}-bit/${packed}")
    if(NOT EXISTS "${WORK}/${path}")
      message(FATAL_ERROR "${ZIP} has no ${path}; it holds: ${found}")
    endif()
    file(SHA256 "${built}" built_sum)
    file(SHA256 "${WORK}/${path}" packed_sum)
    if(NOT packed_sum STREQUAL built_sum)
      message(FATAL_ERROR "${path} in ${ZIP} differs from ${built}")
    endif()
    message(STATUS "${ZIP}: ${path} as built")
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no program to look for was given")
endif()
