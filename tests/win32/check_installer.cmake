# Installs Quillet silently under Wine with the NSIS installer, checks the program of the
# prefix's kind (64-bit on 64-bit Windows, else 32-bit) and the console program in Program
# Files, the Start-menu shortcut and the entry among the installed programs, then uninstalls
# silently and checks that all of them are gone. Twice: without the console program on PATH,
# and with it (/PATH), whose uninstall takes it off PATH again.
# Where Wine runs no 32-bit program (QUILLET_WINE_ARCH=x86_64 from scripts/wine-env.sh), the
# same setup script built as a 64-bit program (SETUP_AMD64) is installed instead, and the
# test says so.
# Usage: cmake -DWINE=<wine loader> -DSETUP=<installer> [-DSETUP_AMD64=<its 64-bit build>]
#              -DVERSION=<a.b.c.d>
#              -DPROGRAM_x86_64=<64-bit Quillet.exe> -DCONSOLE_x86_64=<its console program>
#              -DPROGRAM_i686=<32-bit Quillet.exe> -DCONSOLE_i686=<its console program>
#              -P check_installer.cmake
# (the programs of the prefix's kind are required).
# Runs in the Wine prefix of the environment (WINEPREFIX); scripts/gui-test.sh provides it.
cmake_minimum_required(VERSION 3.20)

set(key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillet")
set(environment_key "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment")

# 64-bit Windows names its 64-bit Program Files in %ProgramW6432%; 32-bit Windows has no such
# variable, and cmd leaves the name as it is.
execute_process(COMMAND ${WINE} cmd /c echo %ProgramW6432% OUTPUT_VARIABLE program_files_64
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(program_files_64 MATCHES "^[A-Za-z]:")
  set(kind x86_64)
  set(REG_VIEW /reg:64)
else()
  set(kind i686)
  set(REG_VIEW /reg:32)
endif()
set(PROGRAM "${PROGRAM_${kind}}")
set(CONSOLE "${CONSOLE_${kind}}")
if(NOT EXISTS "${PROGRAM}" OR NOT EXISTS "${CONSOLE}")
  message(FATAL_ERROR "this prefix is ${kind} Windows; give PROGRAM_${kind} and CONSOLE_${kind}")
endif()
message(STATUS "the prefix is ${kind} Windows: the ${kind} programs must be installed")

if("$ENV{QUILLET_WINE_ARCH}" STREQUAL "x86_64" AND SETUP_AMD64)
  message(STATUS "this Wine runs no 32-bit program: installing ${SETUP_AMD64}, the same script "
                 "built as a 64-bit program, in place of ${SETUP}")
  set(SETUP "${SETUP_AMD64}")
endif()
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

# The system PATH as the registry holds it.
function(read_system_path out)
  execute_process(COMMAND ${WINE} reg query "${environment_key}" /v Path ${REG_VIEW}
                  OUTPUT_VARIABLE listing ERROR_QUIET)
  string(REGEX MATCH "Path    REG_[A-Z_]+    [^\r\n]*" line "${listing}")
  string(REGEX REPLACE "^Path    REG_[A-Z_]+    " "" value "${line}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(same_file built installed what)
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "no ${what} ${installed}")
  endif()
  file(SHA256 "${built}" built_sum)
  file(SHA256 "${installed}" installed_sum)
  if(NOT installed_sum STREQUAL built_sum)
    message(FATAL_ERROR "the installed ${what} ${installed} differs from ${built}")
  endif()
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
read_system_path(path_before)

foreach(with_path OFF ON)
  if(with_path)
    set(options /S /PATH)
  else()
    set(options /S)
  endif()
  execute_process(COMMAND ${WINE} ${SETUP} ${options} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the silent install ${SETUP} ${options} failed (${failed})")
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
  if(NOT location MATCHES "\\\\Program Files\\\\Quillet$")
    message(FATAL_ERROR "installed into ${location}, not the ${kind} Program Files\\Quillet")
  endif()
  if(NOT uninstall_string STREQUAL "\"${location}\\uninstall.exe\"")
    message(FATAL_ERROR "the uninstall command is ${uninstall_string}")
  endif()

  unix_path("${location}" folder)
  same_file("${PROGRAM}" "${folder}/Quillet.exe" "${kind} Quillet.exe")
  same_file("${CONSOLE}" "${folder}/bin/quillet-cli.exe" "${kind} console program")
  if(NOT EXISTS "${folder}/uninstall.exe")
    message(FATAL_ERROR "no uninstall.exe in ${folder}")
  endif()
  if(NOT EXISTS "${shortcut}")
    message(FATAL_ERROR "no Start-menu shortcut ${shortcut}")
  endif()
  read_system_path(path_installed)
  string(FIND "${path_installed}" "${location}\\bin" on_path)
  if(with_path AND on_path EQUAL -1)
    message(FATAL_ERROR "/PATH left ${location}\\bin off the PATH: ${path_installed}")
  elseif(NOT with_path AND NOT path_installed STREQUAL path_before)
    message(FATAL_ERROR "the install without /PATH changed the PATH to ${path_installed}")
  endif()
  message(STATUS "installed Quillet ${version} (${kind}) into ${location} with ${options}")

  uninstall_and_wait("${values}")
  foreach(gone "${folder}/Quillet.exe" "${folder}/bin/quillet-cli.exe" "${folder}/uninstall.exe" "${folder}"
          "${shortcut}")
    if(EXISTS "${gone}")
      message(FATAL_ERROR "the uninstall left ${gone}")
    endif()
  endforeach()
  read_system_path(path_after)
  if(NOT path_after STREQUAL path_before)
    message(FATAL_ERROR "the uninstall left the PATH as ${path_after}, not ${path_before}")
  endif()
  message(STATUS "uninstalled: files, shortcut, PATH entry and uninstall key are gone")
endforeach()
