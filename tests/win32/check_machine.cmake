# Fails unless the program is built for the processor it is named for: a 32-bit program
# (i686) says "pei-i386", a 64-bit one (x86_64) "pei-x86-64".
# Usage: cmake -DOBJDUMP=<objdump> -DEXE=<program> -DKIND=<i686 or x86_64> -P check_machine.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -f ${EXE} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
if(KIND STREQUAL "x86_64")
  set(format "pei-x86-64")
else()
  set(format "pei-i386")
endif()
# The words around the format follow the locale; the format itself does not.
string(REGEX MATCH "pei-[a-z0-9-]+" found "${header}")
if(NOT found STREQUAL format)
  message(FATAL_ERROR "${EXE} is in ${found}, not ${format}")
endif()
message(STATUS "${EXE}: ${found}")
