# Fails unless the program's version record carries the version of project() in
# CMakeLists.txt: the fixed part and the FileVersion and ProductVersion strings ("1, 0, 0, 2").
# Usage: cmake -DWINDRES=<windres> -DEXE=<program> -DVERSION=<a.b.c.d> -P check_version_record.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${WINDRES} -i ${EXE} -O rc OUTPUT_VARIABLE script RESULT_VARIABLE failed
                ERROR_QUIET)
if(failed)
  message(FATAL_ERROR "${WINDRES} could not read the resources of ${EXE}")
endif()

string(REPLACE "." ", " listed "${VERSION}")
set(required
  " FILEVERSION ${listed}\n"
  " PRODUCTVERSION ${listed}\n"
  "VALUE \"FileVersion\", \"${listed}\"\n"
  "VALUE \"ProductVersion\", \"${listed}\"\n"
)
foreach(text IN LISTS required)
  string(FIND "${script}" "${text}" at)
  if(at EQUAL -1)
    string(REGEX MATCH "VERSIONINFO.*" record "${script}")
    message(FATAL_ERROR "the version record of ${EXE} lacks \"${text}\":\n${record}")
  endif()
endforeach()
message(STATUS "version record of ${EXE}: ${VERSION}")
