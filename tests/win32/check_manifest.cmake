# Fails unless the program carries its application manifest as resource 1 of type RT_MANIFEST
# (24), well-formed, with: Common Controls 6, per-monitor v2 DPI awareness with the "true/pm"
# fallback, the supportedOS entries of Windows 7, 8, 8.1 and 10/11, asInvoker and
# longPathAware. It must not change the ANSI code page (activeCodePage): the program's texts
# are bytes of the system's own.
# Usage: cmake -DWINDRES=<windres> -DXMLLINT=<xmllint> -DEXE=<program> -DWORK=<folder>
#              -P check_manifest.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${WINDRES} -i ${EXE} -O rc OUTPUT_VARIABLE script RESULT_VARIABLE failed
                ERROR_QUIET)
if(failed)
  message(FATAL_ERROR "${WINDRES} could not read the resources of ${EXE}")
endif()

# windres writes a text resource as quoted lines between BEGIN and END.
string(FIND "${script}" "\n1 24 /* RT_MANIFEST */\nBEGIN\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${EXE} has no manifest resource 1 of type RT_MANIFEST")
endif()
string(SUBSTRING "${script}" ${start} -1 script)
string(FIND "${script}" "\nEND\n" end)
string(SUBSTRING "${script}" 0 ${end} block)
string(REGEX MATCHALL "\n  \"[^\n]*\"" quoted "${block}")
set(manifest "")
foreach(line IN LISTS quoted)
  string(REGEX REPLACE "^\n  \"(.*)\"$" "\\1" line "${line}")
  string(REPLACE "\"\"" "\"" line "${line}")
  string(REPLACE "\\n" "\n" line "${line}")
  string(REPLACE "\\t" "\t" line "${line}")
  string(APPEND manifest "${line}")
endforeach()
if(NOT manifest MATCHES "<assembly ")
  message(FATAL_ERROR "the manifest resource of ${EXE} could not be read back:\n${block}")
endif()

# Windows refuses to start a program whose manifest is not well-formed XML.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/extracted.manifest "${manifest}")
execute_process(COMMAND ${XMLLINT} --noout ${WORK}/extracted.manifest RESULT_VARIABLE malformed
                ERROR_VARIABLE why)
if(malformed)
  message(FATAL_ERROR "the manifest of ${EXE} is not well-formed XML:\n${why}")
endif()

# Whitespace between attributes does not matter; compare with single spaces.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${manifest}")
set(required
  "Common Controls 6" "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""
  "Common Controls key" "publicKeyToken=\"6595b64144ccf1df\""
  "per-monitor v2 DPI awareness" "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"
  "the true/pm DPI fallback" "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"
  "Windows 10 and 11" "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"
  "Windows 8.1" "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>"
  "Windows 8" "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>"
  "Windows 7" "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"
  "asInvoker" "<requestedExecutionLevel level=\"asInvoker\""
  "long paths" "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"
)
set(missing "")
while(required)
  list(POP_FRONT required what text)
  string(FIND "${flat}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND missing "\n  ${what}: ${text}")
  endif()
endwhile()
if(missing)
  message(FATAL_ERROR "the manifest of ${EXE} lacks:${missing}\nmanifest:\n${manifest}")
endif()
if(flat MATCHES "activeCodePage")
  message(FATAL_ERROR "the manifest of ${EXE} sets activeCodePage; the program needs the system's ANSI code page")
endif()
message(STATUS "manifest of ${EXE}: all elements present")
