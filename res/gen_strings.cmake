# Turns res/strings.txt (UTF-8) into a header of code page 936 byte literals.
# Run as: cmake -DIN=strings.txt -DOUT=strings936.h -P gen_strings.cmake
# Each text goes through `iconv -f UTF-8 -t CP936` on its own, and every byte
# of the result is written as a \xNN escape: a GBK trail byte can be '\' or
# '"', which a plain literal would misread. A text iconv cannot convert
# fails the build rather than losing characters.
cmake_minimum_required(VERSION 3.25)
find_program(ICONV iconv REQUIRED)

file(STRINGS "${IN}" lines ENCODING UTF-8)
get_filename_component(tmp "${OUT}" DIRECTORY)
set(tmp "${tmp}/strings936.tmp")
set(body "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  if(NOT line MATCHES "^(k[A-Za-z0-9]+)[ \t]+(.+)$")
    message(FATAL_ERROR "${IN}: not 'name text': ${line}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(source "${CMAKE_MATCH_2}")
  string(REPLACE "\\n" "\n" text "${source}")
  file(WRITE "${tmp}" "${text}")
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP936 "${tmp}" OUTPUT_FILE "${tmp}.gbk"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${IN}: ${name} is not code page 936: ${err}")
  endif()
  file(READ "${tmp}.gbk" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "// ${source}\ninline constexpr char ${name}[] = \"${escaped}\";\n")
endforeach()
file(REMOVE "${tmp}" "${tmp}.gbk")

string(CONCAT header "#pragma once\n// Generated from res/strings.txt by res/gen_strings.cmake: do not edit.\n"
       "// The program's texts as code page 936 bytes.\n\nnamespace res::str {\n\n${body}\n}  // namespace res::str\n")
# Rewritten only when it changes, so an untouched strings file rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL header)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${header}")
