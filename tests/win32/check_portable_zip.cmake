# Fails unless the portable zip holds Quillet\Quillet.exe, byte for byte the built program.
# Usage: cmake -DZIP=<package> -DPROGRAM=<built Quillet.exe> -DWORK=<folder> -P check_portable_zip.cmake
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
if(NOT EXISTS "${WORK}/Quillet/Quillet.exe")
  file(GLOB_RECURSE found RELATIVE "${WORK}" "${WORK}/*")
  message(FATAL_ERROR "${ZIP} has no Quillet/Quillet.exe; it holds: ${found}")
endif()
file(SHA256 "${PROGRAM}" built)
file(SHA256 "${WORK}/Quillet/Quillet.exe" packed)
if(NOT packed STREQUAL built)
  message(FATAL_ERROR "Quillet.exe in ${ZIP} differs from ${PROGRAM}")
endif()
message(STATUS "${ZIP}: Quillet/Quillet.exe as built")
