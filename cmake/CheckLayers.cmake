# Fails when a source file includes a header of a layer above its own.
# Run as: cmake -DSOURCE_DIR=<root> -DSTAMP=<file> -P CheckLayers.cmake
#
# Each rule names a folder and the folders its files may include from. The
# longest folder that contains a file decides; a file's own folder is always
# allowed. Tests, fuzz programs and benchmarks of a folder may also use the
# platform's test harness, and so may the programs of a folder's programs/ (its
# galleries and benchmarks).

# Sets of folders are space-separated texts, so that a rule stays one item
# of the RULES list.
set(PLATFORM_ALL "platform/win32.h platform/rtl platform/classes platform/graphics platform/db platform/controls")
set(DA_STORE "platform/win32.h platform/rtl platform/classes platform/db dataaccess/store")
set(DA_BACKEND "${DA_STORE} dataaccess/backend")
set(DA_COMPONENTS "${DA_BACKEND} platform/graphics dataaccess/components")

set(RULES
  "platform/rtl=platform/win32.h platform/rtl"
  "platform/classes=platform/win32.h platform/rtl platform/classes"
  "platform/graphics=platform/win32.h platform/rtl platform/classes platform/graphics"
  "platform/db=platform/win32.h platform/rtl platform/classes platform/db"
  "platform/controls=${PLATFORM_ALL}"
  "platform/testing=${PLATFORM_ALL} platform/testing"
  "platform/bench=${PLATFORM_ALL}"
  "platform/fuzz=${PLATFORM_ALL}"
  "dataaccess/store=${DA_STORE}"
  "dataaccess/backend=${DA_BACKEND}"
  "dataaccess/components=${DA_COMPONENTS}"
  "dataaccess/ui=${DA_COMPONENTS} platform/controls dataaccess/ui"
  "dataaccess/bench=${PLATFORM_ALL} dataaccess"
  "dataaccess/fuzz=${PLATFORM_ALL} dataaccess"
  "platform/oci=platform/oci"
  "oracle=${DA_COMPONENTS} platform/oci oracle"
  "substitutes=platform/win32.h platform/rtl platform/oci substitutes"
  "substitutes/tests=${PLATFORM_ALL} platform/oci substitutes"
)
# The visual subsystems stand on the platform, each on those before it.
set(VISUAL controls memo lookandfeel bars datacontroller editors editors_ext grid inplace treelist)
set(below "${PLATFORM_ALL} dataaccess")
foreach(folder ${VISUAL})
  string(APPEND below " ${folder}")
  list(APPEND RULES "${folder}=${below}")
endforeach()
# The application stands on everything.
list(APPEND RULES "app=${below} oracle")
# The wizard's benchmark times a lean loop that calls the client directly.
list(APPEND RULES "app/bench=${below} oracle app platform/oci")

set(TOP_FOLDERS platform dataaccess oracle substitutes app ${VISUAL})
string(REPLACE ";" "|" TOP_PATTERN "${TOP_FOLDERS}")

set(FILES "")
foreach(top ${TOP_FOLDERS})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false
       ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  list(APPEND FILES ${found})
endforeach()
set(errors "")
foreach(file ${FILES})
  # The longest rule folder containing the file.
  set(best "")
  set(allowed "")
  foreach(rule ${RULES})
    string(FIND "${rule}" "=" eq)
    string(SUBSTRING "${rule}" 0 ${eq} folder)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${rule}" ${start} -1 list)
    string(LENGTH "${folder}" len)
    string(LENGTH "${best}" bestLen)
    if(file MATCHES "^${folder}/" AND len GREATER bestLen)
      set(best "${folder}")
      separate_arguments(allowed UNIX_COMMAND "${list}")
    endif()
  endforeach()
  if(best STREQUAL "")
    continue()
  endif()
  get_filename_component(ownDir "${file}" DIRECTORY)
  list(APPEND allowed "${best}")
  if(file MATCHES "/(tests|fuzz|bench|programs)/")
    list(APPEND allowed platform/testing)
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "^(${TOP_PATTERN})/")
      continue() # a header beside the file, or outside the project
    endif()
    set(ok FALSE)
    foreach(prefix ${allowed})
      if(header STREQUAL prefix OR header MATCHES "^${prefix}/")
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      string(APPEND errors "  ${file}: includes ${header}, above its layer ${best}\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes that run upward:\n${errors}")
endif()
file(WRITE "${STAMP}" "layers checked\n")
