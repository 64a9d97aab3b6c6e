# Installs Quillet silently under Wine with the NSIS installer, checks the program in Program
# Files (and, with CONSOLE, the console program as bin\quillet-cli.exe), the Start-menu
# shortcut and the entry among the installed programs, then uninstalls silently and checks
# that all of them are gone.
# Usage: cmake -DWINE=<wine loader> -DSETUP=<installer> -DPROGRAM=<built Quillet.exe>
#              [-DCONSOLE=<built quillet-cli.exe>] -DVERSION=<a.b.c.d>
#              -DREG_VIEW=</reg:32 or /reg:64> -P check_installer.cmake
# Runs in the Wine prefix of the environment (WINEPREFIX); scripts/gui-test.sh provides it.
cmake_minimum_required(VERSION 3.20)

set(key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillet")

if(NOT EXISTS "${SETUP}")
  message(FATAL_ERROR "no installer ${SETUP}; build the target windows_packages first")
endif()

# The values of the uninstall key, as "name;value;name;value..."; empty when the key is absent.
function(read_uninstall_key out)
  execute_process(COMMAND ${WINE} reg query "${key}" ${REG_VIEW}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_QUIET)
  set(values "")
  if(NOT failed)
    string(REGEX MATCHALL "    [A-Za-z]+    REG_[A-Z_]+    [^\r\n]*" lines "${listing}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^    ([A-Za-z]+)    REG_[A-Z_]+    (.*)$" "\\1;\\2" pair "${line}")
      list(APPEND values ${pair})
    endforeach()
  endif()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

function(value_of values name out)
  list(FIND values "${name}" at)
  if(at EQUAL -1)
    set(${out} "" PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET values ${at} value)
    set(${out} "${value}" PARENT_SCOPE)
  endif()
endfunction()

function(unix_path windows out)
  execute_process(COMMAND ${WINE} winepath -u "${windows}" OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The uninstaller copies itself away and returns at once; the copy does the work.
function(uninstall_and_wait values)
  value_of("${values}" QuietUninstallString command)
  string(REGEX REPLACE "^\"([^\"]+)\".*" "\\1" uninstaller "${command}")
  execute_process(COMMAND ${WINE} "${uninstaller}" /S RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the silent uninstall ${command} failed (${failed})")
  endif()
  foreach(attempt RANGE 120)
    read_uninstall_key(left)
    if(NOT left)
      return()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.5)
  endforeach()
  message(FATAL_ERROR "the uninstall key is still there a minute after ${command}")
endfunction()

# A run that failed half-way may have left an installation behind.
read_uninstall_key(before)
if(before)
  message(STATUS "removing an earlier installation first")
  uninstall_and_wait("${before}")
endif()

execute_process(COMMAND ${WINE} cmd /c echo %ProgramData% OUTPUT_VARIABLE program_data
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
unix_path("${program_data}\\Microsoft\\Windows\\Start Menu\\Programs\\Quillet.lnk" shortcut)

execute_process(COMMAND ${WINE} ${SETUP} /S RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the silent install ${SETUP} /S failed (${failed})")
endif()

read_uninstall_key(values)
if(NOT values)
  message(FATAL_ERROR "the install left no uninstall key ${key}")
endif()
value_of("${values}" DisplayName name)
value_of("${values}" DisplayVersion version)
value_of("${values}" InstallLocation location)
value_of("${values}" UninstallString uninstall_string)
if(NOT name STREQUAL "Quillet" OR NOT version STREQUAL "${VERSION}")
  message(FATAL_ERROR "installed programs list \"${name}\" \"${version}\", not Quillet ${VERSION}")
endif()
if(NOT location MATCHES "\\\\Program Files( \\(x86\\))?\\\\Quillet$")
  message(FATAL_ERROR "installed into ${location}, not Program Files\\Quillet")
endif()
if(NOT uninstall_string STREQUAL "\"${location}\\uninstall.exe\"")
  message(FATAL_ERROR "the uninstall command is ${uninstall_string}")
endif()

unix_path("${location}" folder)
file(SHA256 "${PROGRAM}" built)
if(NOT EXISTS "${folder}/Quillet.exe")
  message(FATAL_ERROR "no Quillet.exe in ${folder}")
endif()
file(SHA256 "${folder}/Quillet.exe" installed)
if(NOT installed STREQUAL built)
  message(FATAL_ERROR "the installed Quillet.exe differs from ${PROGRAM}")
endif()
if(DEFINED CONSOLE)
  file(SHA256 "${CONSOLE}" built_console)
  if(NOT EXISTS "${folder}/bin/quillet-cli.exe")
    message(FATAL_ERROR "no bin/quillet-cli.exe in ${folder}")
  endif()
  file(SHA256 "${folder}/bin/quillet-cli.exe" installed_console)
  if(NOT installed_console STREQUAL built_console)
    message(FATAL_ERROR "the installed quillet-cli.exe differs from ${CONSOLE}")
  endif()
endif()
if(NOT EXISTS "${folder}/uninstall.exe")
  message(FATAL_ERROR "no uninstall.exe in ${folder}")
endif()
if(NOT EXISTS "${shortcut}")
  message(FATAL_ERROR "no Start-menu shortcut ${shortcut}")
endif()
message(STATUS "installed Quillet ${version} into ${location}")

uninstall_and_wait("${values}")
foreach(gone "${folder}/Quillet.exe" "${folder}/bin" "${folder}/uninstall.exe" "${folder}" "${shortcut}")
  if(EXISTS "${gone}")
    message(FATAL_ERROR "the uninstall left ${gone}")
  endif()
endforeach()
message(STATUS "uninstalled: files, shortcut and uninstall key are gone")
