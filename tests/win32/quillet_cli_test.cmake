# Runs the console program quillet-cli.exe under Wine as a user would: a filter
# run with Chinese words typed in UTF-8 (Wine passes them as wide text, the
# program writes them in the ANSI code page 936), the usage error and the exit
# codes, file names outside the ANSI code page, the wildcards that the
# program expands itself, as Windows shells leave them to it, a UTF-16 file read by
# its mark and a save in UTF-8. Usage: cmake -DEMULATOR=<wine> -DPROGRAM=<quillet-cli.exe> -DWORK=<dir> -P quillet_cli_test.cmake
cmake_minimum_required(VERSION 3.20)

set(failures 0)
macro(fail message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()
macro(expect_equal actual expected what)
  if(NOT "${actual}" STREQUAL "${expected}")
    fail("${what}: ${actual}, not ${expected}")
  endif()
endmacro()

# Runs the program in WORK; sets rc, out_hex and err_hex (the bytes as hex,
# read from files, as output variables would lose the CR of CR LF).
# Arguments pass as a CMake list: none may hold ";".
# With INPUT set, standard input comes from that file of WORK.
function(run_program)
  set(input_option)
  if(DEFINED INPUT)
    set(input_option INPUT_FILE ${WORK}/${INPUT})
  endif()
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code ${input_option}
    OUTPUT_FILE ${WORK}/stdout ERROR_FILE ${WORK}/stderr)
  file(READ ${WORK}/stdout hex_out HEX)
  file(READ ${WORK}/stderr hex_err HEX)
  set(rc ${code} PARENT_SCOPE)
  set(out_hex ${hex_out} PARENT_SCOPE)
  set(err_hex ${hex_err} PARENT_SCOPE)
endfunction()

# The bytes of a text in GBK, as hex; the text stays in WORK/text.utf8.
function(gbk_hex text variable)
  file(WRITE ${WORK}/text.utf8 "${text}")
  execute_process(COMMAND iconv -f UTF-8 -t GBK ${WORK}/text.utf8 OUTPUT_FILE ${WORK}/text.gbk
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "iconv cannot write ${text} in GBK")
  endif()
  file(READ ${WORK}/text.gbk hex HEX)
  set(${variable} ${hex} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Wine gives the programs the ANSI code page 936 and a Chinese user interface.
set(ENV{LC_ALL} zh_CN.UTF-8)

gbk_hex("磁盘警告: full\r\nerror 错误\r\n" saved_hex)
gbk_hex("磁盘警告: full\r\nall fine\r\nerror 错误\r\n平安\r\n" source_hex)
execute_process(COMMAND iconv -f UTF-8 -t GBK ${WORK}/text.utf8 OUTPUT_FILE ${WORK}/in.txt)

# A filter run with Chinese words: the report on standard error in code page 936.
run_program(-f 警告 -f 错误 in.txt out.txt)
expect_equal("${rc}" 0 "filter run: exit code")
gbk_hex("查找结束，共发现2条\r\n" report_hex)
expect_equal("${err_hex}" "${report_hex}" "filter run: report")
expect_equal("${out_hex}" "" "filter run: standard output")
file(READ ${WORK}/out.txt written HEX)
expect_equal("${written}" "${saved_hex}" "filter run: saved")
file(READ ${WORK}/in.txt source_after HEX)
expect_equal("${source_after}" "${source_hex}" "filter run: the source")

# -E: the pattern typed in UTF-8 reaches the files in GBK, where . is one character;
# a pattern the library refuses exits 2 and writes nothing.
run_program(-q -E -f "^.{2}警告|错.$" in.txt regex-out.txt)
expect_equal("${rc}" 0 "regex run: exit code")
file(READ ${WORK}/regex-out.txt written HEX)
expect_equal("${written}" "${saved_hex}" "regex run: saved")
run_program(-E -f "a(" in.txt bad-out.txt)
expect_equal("${rc}" 2 "bad pattern: exit code")
if(EXISTS ${WORK}/bad-out.txt)
  fail("bad pattern: a save file was made")
endif()

# Standard input to standard output: the data alone on standard output.
set(INPUT in.txt)
run_program(-q -f 警告 -f 错误 - -)
unset(INPUT)
expect_equal("${rc}" 0 "stream run: exit code")
expect_equal("${out_hex}" "${saved_hex}" "stream run: standard output")
expect_equal("${err_hex}" "" "stream run: standard error")

# With -e UTF-8 the words go to the files as UTF-8.
file(WRITE ${WORK}/utf8.txt "磁盘警告\nall fine\n")
run_program(-q -e UTF-8 -f "警告" utf8.txt utf8-out.txt)
expect_equal("${rc}" 0 "UTF-8 run: exit code")
file(READ ${WORK}/utf8-out.txt utf8_written HEX)
string(HEX "磁盘警告\n" utf8_expected)
expect_equal("${utf8_written}" "${utf8_expected}" "UTF-8 run: saved")

# File names outside code page 936 reach the files whole.
file(COPY_FILE ${WORK}/utf8.txt ${WORK}/한글.txt)
run_program(-q 한글.txt 저장.txt)
expect_equal("${rc}" 0 "Hangul names: exit code")
file(READ ${WORK}/저장.txt hangul_written HEX)
string(HEX "磁盘警告\nall fine\n" hangul_expected)
expect_equal("${hangul_written}" "${hangul_expected}" "Hangul names: saved")

gbk_hex("quillet-cli: 需要 TXT源文件\r\n用法: quillet-cli [选项] TXT源文件 [保存文件]  (quillet-cli --help)\r\n" usage_hex)
gbk_hex("quillet-cli: missing.txt: TXT源文件不存在\r\n" missing_hex)
gbk_hex("quillet-cli: 未知的字符集 99999" unknown_prefix_hex)
gbk_hex("quillet-cli: --filter 的文字无法转换为 1252" unconvertible_prefix_hex)

run_program()
expect_equal("${rc}" 2 "no paths: exit code")
expect_equal("${err_hex}" "${usage_hex}" "no paths: message")

run_program(missing.txt out2.txt)
expect_equal("${rc}" 1 "missing source: exit code")
expect_equal("${err_hex}" "${missing_hex}" "missing source: message")

run_program(-e 99999 in.txt out3.txt)
expect_equal("${rc}" 2 "unknown encoding: exit code")
string(FIND "${err_hex}" "${unknown_prefix_hex}" at)
expect_equal("${at}" 0 "unknown encoding: place of the message in ${err_hex}")

# 警告 has no place in code page 1252.
run_program(-e 1252 -f "警告" in.txt out4.txt)
expect_equal("${rc}" 2 "text outside the code page: exit code")
string(FIND "${err_hex}" "${unconvertible_prefix_hex}" at)
expect_equal("${at}" 0 "text outside the code page: place of the message in ${err_hex}")

# A failed run gives the reason in the words of where the error number comes
# from: the system's text (FormatMessage, here Wine's Chinese) for the file
# layer's GetLastError codes, the C library's for the errno values of fopen and
# std::filesystem. Read the other way, ERROR_ACCESS_DENIED (5) would be errno
# 5's "Input/output error", ERROR_PATH_NOT_FOUND (3) errno 3's "No such
# process", and ENOTDIR (20) the system's text for its error 20.
# Checks the exit code and that standard error starts with `expected`.
function(expect_reason what code expected)
  run_program(${ARGN})
  expect_equal("${rc}" ${code} "${what}: exit code")
  gbk_hex("${expected}" expected_hex)
  string(FIND "${err_hex}" "${expected_hex}" at)
  expect_equal("${at}" 0 "${what}: place of \"${expected}\" in ${err_hex}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()
file(WRITE ${WORK}/read-only.txt "old\n")
file(CHMOD ${WORK}/read-only.txt FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
file(WRITE ${WORK}/blocker "")
file(MAKE_DIRECTORY ${WORK}/tree)
file(WRITE ${WORK}/tree/a.txt "line\n")
expect_reason("read-only save" 1 "quillet-cli: read-only.txt: 访问被拒绝。 (保存文件写文件错误)\r\n"
  in.txt read-only.txt)
expect_reason("save folder missing" 1 "quillet-cli: no-folder/out5.txt: 找不到路径。 (保存文件写文件错误)\r\n"
  in.txt no-folder/out5.txt)
expect_reason("filter file missing" 2
  "quillet-cli: 无法读取筛选词文件 \"no-words.txt\": No such file or directory\r\n"
  --filter-file no-words.txt in.txt out6.txt)
expect_reason("output folder under a file" 1
  "quillet-cli: blocker\\tree: Not a directory (保存文件写文件错误)\r\n"
  -R tree --out-dir blocker)
file(READ ${WORK}/read-only.txt read_only_after)
expect_equal("${read_only_after}" "old\n" "read-only save: its content")

# Wildcards typed outside quotes stand for the files they match; a quoted one
# is taken as it is. Wine passes these arguments unquoted; the quoted one
# goes through a batch file, whose line cmd passes on as typed.
file(MAKE_DIRECTORY ${WORK}/wild)
file(WRITE ${WORK}/wild/w1.txt "one\r\n")
file(WRITE ${WORK}/wild/w2.txt "two\n")
file(WRITE ${WORK}/wild/other.log "other\n")
file(WRITE ${WORK}/wild/skip.txt "skip\n")
run_program(-q wild/w?.txt wild\\*.log --out-dir wild-out)
expect_equal("${rc}" 0 "wildcards: exit code")
file(GLOB expanded RELATIVE ${WORK}/wild-out ${WORK}/wild-out/*)
expect_equal("${expanded}" "other.log;w1.txt;w2.txt" "wildcards: the files saved")
file(READ ${WORK}/wild-out/w2.txt w2_saved)
expect_equal("${w2_saved}" "two\n" "wildcards: a saved file")
string(REPLACE "/" "\\" windows_program "Z:${PROGRAM}")
file(WRITE ${WORK}/quoted.bat "@\"${windows_program}\" -q \"wild\\w*.txt\" --out-dir quoted-out\r\n")
execute_process(COMMAND ${EMULATOR} cmd /c quoted.bat WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_FILE ${WORK}/stderr)
file(READ ${WORK}/stderr quoted_err)
expect_equal("${rc}" 1 "quoted wildcard: exit code")
string(FIND "${quoted_err}" "quillet-cli: wild\\w*.txt: " at)
expect_equal("${at}" 0 "quoted wildcard: taken as typed, in ${quoted_err}")
file(GLOB quoted_saved ${WORK}/quoted-out/*)
expect_equal("${quoted_saved}" "" "quoted wildcard: files saved")

# A UTF-16 file (Notepad's "Unicode") is read by its byte-order mark and saved in
# UTF-16, the Chinese word typed converted to its text; a GBK file saved in UTF-8.
file(WRITE ${WORK}/u16.utf8 "磁盘警告: full\r\nall fine\r\n")
execute_process(COMMAND iconv -f UTF-8 -t UTF-16LE ${WORK}/u16.utf8 OUTPUT_FILE ${WORK}/u16.body)
file(WRITE ${WORK}/u16.utf8 "磁盘警告: full\r\n")
execute_process(COMMAND iconv -f UTF-8 -t UTF-16LE ${WORK}/u16.utf8 OUTPUT_FILE ${WORK}/u16.kept)
file(READ ${WORK}/u16.kept u16_kept_hex HEX)
execute_process(COMMAND sh -c "printf '\\377\\376' > u16.txt && cat u16.body >> u16.txt"
  WORKING_DIRECTORY ${WORK})
run_program(-f 警告 u16.txt u16-out.txt)
expect_equal("${rc}" 0 "UTF-16: exit code")
file(READ ${WORK}/u16-out.txt u16_saved_hex HEX)
expect_equal("${u16_saved_hex}" "fffe${u16_kept_hex}" "UTF-16: the saved bytes")
run_program(--to-encoding UTF-8 in.txt to-utf8.txt)
expect_equal("${rc}" 0 "--to-encoding: exit code")
file(READ ${WORK}/to-utf8.txt to_utf8_hex HEX)
file(WRITE ${WORK}/expected.utf8 "磁盘警告: full\r\nall fine\r\nerror 错误\r\n平安\r\n")
file(READ ${WORK}/expected.utf8 expected_utf8_hex HEX)
expect_equal("${to_utf8_hex}" "${expected_utf8_hex}" "--to-encoding: the saved bytes")

# --list-encodings: the named sets, then the system's other code pages that a run
# can take byte by byte (Johab, 1361, double-byte); not EBCDIC (37), UTF-7 (65000)
# or ISO-2022-JP (50220), whose bytes do not mean ASCII where ASCII is written.
run_program(--list-encodings)
expect_equal("${rc}" 0 "--list-encodings: exit code")
file(READ ${WORK}/stdout listed)
string(REPLACE "\r\n" "\n" listed "${listed}")
foreach(line IN ITEMS "GBK\t936\t" "UTF-16LE\t1200" "CP1361\t1361\n")
  string(FIND "${listed}" "${line}" at)
  if(at LESS 0)
    fail("--list-encodings: no '${line}' in ${listed}")
  endif()
endforeach()
foreach(number IN ITEMS 37 65000 50220)
  string(FIND "${listed}" "\t${number}\n" at)
  if(NOT at LESS 0)
    fail("--list-encodings: code page ${number} is listed")
  endif()
  run_program(-e CP${number} in.txt out-cp${number}.txt)
  expect_equal("${rc}" 2 "-e CP${number}: exit code")
  gbk_hex("quillet-cli: 未知的字符集 CP${number}" unknown_cp_hex)
  string(FIND "${err_hex}" "${unknown_cp_hex}" at)
  expect_equal("${at}" 0 "-e CP${number}: place of the message in ${err_hex}")
endforeach()
run_program(-q -e CP1361 -f full in.txt out-cp1361.txt)
expect_equal("${rc}" 0 "-e CP1361: exit code")

foreach(never IN ITEMS out2.txt out3.txt out4.txt out6.txt out-cp37.txt out-cp65000.txt out-cp50220.txt)
  if(EXISTS ${WORK}/${never})
    fail("${never} was created")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} checks failed")
endif()
