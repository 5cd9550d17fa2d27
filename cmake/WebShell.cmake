# cmake -DSHELL=page.html -DSITE=dir -DMODULE=dir -DPYTHON=python3 -P
# WebShell.cmake: copies the module from MODULE (emcc's output) to SITE
# without its static data and writes SITE/index.html with the game's script
# (MODULE/ropewick.js), its first package (MODULE/ropewick.data) and the
# module's static data in it and the module's size filled in; with
# -DLATER=list.txt (one PNG file a line) also SITE/ropewick.later.data, those
# files one after the other, and their table in the page; -DLATER_1X=list.txt
# the same for SITE/ropewick.later-1x.data (the images only a screen of one
# pixel a point draws from file); with -DWORKER=sw.js also SITE/sw.js, the
# service worker.
# The script and the first package go into the page: on a slow network
# every file costs a round trip, and the page's own bytes come while the
# module's request waits for its answer (on Chromium's Fast 3G profile
# 562 ms, room for about 100 KB). The package's JSON files go in as text
# (GAME_TEXT), the images in base64 (GAME_DATA; about 7 % more bytes
# compressed than the files themselves, where all in base64 was 17 %), the
# rest as characters a byte (GAME_BYTES), DATA_PARTS saying which bytes of
# the package come from which, in order.
# The module's static data (96 KB, 37 KB of the module compressed) goes
# into the page too, which writes it into the module's memory before the
# module runs (tools/wasm_memory.py says how it is written): the page's
# bytes fill the line while the module's request waits, and the module
# that follows is that much shorter.
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/../tools/wasm_memory.py
                        ${MODULE}/ropewick.wasm ${MODULE}/ropewick.code.wasm ${MODULE}/ropewick.memory
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot take the static data out of ${MODULE}/ropewick.wasm")
endif()
file(COPY_FILE ${MODULE}/ropewick.code.wasm ${SITE}/ropewick.wasm ONLY_IF_DIFFERENT)
file(READ ${MODULE}/ropewick.memory GAME_MEMORY)
file(REMOVE ${SITE}/ropewick.js ${SITE}/ropewick.data)
file(READ ${MODULE}/ropewick.js GAME_SCRIPT)
function(ropewick_check_text text what)
  string(TOLOWER "${text}" lower)
  foreach(bad "</script" "<!--" "\r")
    string(FIND "${lower}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${what} holds '${bad}', which the page cannot hold as it is")
    endif()
  endforeach()
endfunction()
ropewick_check_text("${GAME_SCRIPT}" ${MODULE}/ropewick.js)
# emcc's packager names the package with a random id, which only its
# IndexedDB cache reads (not used here): one made of the package's bytes
# instead, so that the same build makes the same page and the same file
# version, and a returning visitor's browser keeps its copy of a module
# that did not change.
if(EXISTS ${MODULE}/ropewick.data)
  file(SHA256 ${MODULE}/ropewick.data id)
  string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" id "${id}")
  string(REGEX REPLACE "package_uuid(\"?):\"[0-9a-f-]+\"" "package_uuid\\1:\"${id}\"" GAME_SCRIPT
         "${GAME_SCRIPT}")
endif()
ropewick_check_text("${GAME_MEMORY}" ${MODULE}/ropewick.memory)
set(GAME_TEXT "")
set(GAME_DATA "")
set(GAME_BYTES "")
set(DATA_PARTS "")
set(DATA_SIZE 0)
set(data ${MODULE}/ropewick.data)
if(EXISTS ${data})
  file(SIZE ${data} DATA_SIZE)
  # (The minified script breaks its lines anywhere between tokens.)
  set(gap "[ \n]*")
  string(REGEX MATCHALL "filename\"?:\"[^\"]+\",${gap}\"?start\"?:${gap}[0-9]+,${gap}\"?end\"?:${gap}[0-9]+"
         table "${GAME_SCRIPT}")
  set(at 0)
  set(binary "")
  set(runs "")
  set(parts "")
  foreach(row ${table})
    string(REGEX MATCH "\"([^\"]+)\",${gap}\"?start\"?:${gap}([0-9]+),${gap}\"?end\"?:${gap}([0-9]+)" _
           "${row}")
    set(name ${CMAKE_MATCH_1})
    set(start ${CMAKE_MATCH_2})
    math(EXPR size "${CMAKE_MATCH_3} - ${start}")
    if(NOT start EQUAL at)
      message(FATAL_ERROR "${data}: ${name} is not where the package's table puts it")
    endif()
    math(EXPR at "${at} + ${size}")
    set(kind 0)
    if(name MATCHES "\\.json$" AND size GREATER 0)
      file(READ ${data} text OFFSET ${start} LIMIT ${size})
      string(LENGTH "${text}" length)
      string(FIND "${text}" "\r" cr)
      if(length EQUAL size AND cr EQUAL -1)
        ropewick_check_text("${text}" "${name}")
        string(APPEND GAME_TEXT "${text}")
        set(kind 1)
      endif()
    endif()
    # A file compressed already (a PNG) goes in base64; any other (the
    # font's glyphs) as characters a byte (tools/wasm_memory.py), which
    # leaves its repeats to the page's compression: the glyphs are 1.5 KB
    # gzip, 2.7 KB brotli smaller so.
    if(kind EQUAL 0 AND NOT name MATCHES "\\.png$" AND size GREATER 0)
      list(APPEND runs "${start}:${size}")
      set(kind 2)
    endif()
    if(kind EQUAL 0)
      math(EXPR from "${start} + 1")
      string(APPEND binary "tail -c +${from} '${data}' | head -c ${size}; ")
    endif()
    list(APPEND parts "[${kind},${size}]")
  endforeach()
  if(NOT at EQUAL DATA_SIZE)
    message(FATAL_ERROR "${data}: the package's table does not cover its ${DATA_SIZE} bytes")
  endif()
  execute_process(COMMAND sh -c "{ ${binary}} | base64 -w 0" OUTPUT_VARIABLE GAME_DATA
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot encode ${data} (tail, head, base64: coreutils)")
  endif()
  if(runs)
    execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/../tools/wasm_memory.py --bytes ${data}
                            ${MODULE}/ropewick.data.text ${runs}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot encode ${data}")
    endif()
    file(READ ${MODULE}/ropewick.data.text GAME_BYTES)
    ropewick_check_text("${GAME_BYTES}" ${MODULE}/ropewick.data.text)
  endif()
  string(REPLACE ";" "," DATA_PARTS "${parts}")
endif()
file(SIZE ${SITE}/ropewick.wasm WASM_SIZE)
# Packs the PNG files listed in LIST into SITE/NAME; sets ROWS_VAR to their
# table ("['file',bytes,width,height],...", empty without files).
function(ropewick_pack_images list name rows_var)
  file(REMOVE ${SITE}/${name})
  set(rows "")
  if(NOT list)
    set(${rows_var} "" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${list} later_files)
  foreach(f ${later_files})
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    file(SIZE ${f} size)
    file(READ ${f} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 w)
    string(SUBSTRING "${header}" 8 8 h)
    math(EXPR w "0x${w}")
    math(EXPR h "0x${h}")
    get_filename_component(leaf ${f} NAME)
    list(APPEND rows "['${leaf}',${size},${w},${h}]")
  endforeach()
  if(later_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${later_files}
                    OUTPUT_FILE ${SITE}/${name} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot write ${SITE}/${name}")
    endif()
    string(REPLACE ";" "," rows "${rows}")
  endif()
  set(${rows_var} "${rows}" PARENT_SCOPE)
endfunction()
ropewick_pack_images("${LATER}" ropewick.later.data rows)
ropewick_pack_images("${LATER_1X}" ropewick.later-1x.data rows_1x)
# The version of the files a page loads, in the page and in the worker: a
# page asks for each as NAME?v=FILES_VERSION, and the worker answers only
# its own version's from its cache, so a page never runs with the files of
# another build (web_worker.js).
set(hashes "")
string(SHA256 hashes "${GAME_SCRIPT}${GAME_DATA}${GAME_BYTES}${GAME_MEMORY}")
foreach(f ropewick.wasm ropewick.later.data ropewick.later-1x.data audio-worklet.js)
  if(EXISTS ${SITE}/${f})
    file(SHA256 ${SITE}/${f} h)
    string(APPEND hashes ${h})
  endif()
endforeach()
string(SHA256 FILES_VERSION "${hashes}")
string(SUBSTRING ${FILES_VERSION} 0 16 FILES_VERSION)
set(LATER_IMAGES "null")
set(LATER_FILE "")
if(rows)
  set(LATER_IMAGES "{ file: 'ropewick.later.data?v=${FILES_VERSION}', images: [${rows}] }")
  set(LATER_FILE "'ropewick.later.data?v=${FILES_VERSION}', ")
endif()
set(LATER_1X_IMAGES "null")
set(LATER_1X_FILE "")
if(rows_1x)
  set(LATER_1X_IMAGES "{ file: 'ropewick.later-1x.data?v=${FILES_VERSION}', images: [${rows_1x}] }")
  set(LATER_1X_FILE "'ropewick.later-1x.data?v=${FILES_VERSION}'")
endif()
# The page as sent: the shell without its comments (its own // lines and
# <!-- --> notes) and indentation, 1.2 KB gzip of every first visit;
# web_shell.html keeps them for its readers.
file(READ ${SHELL} shell)
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" shell "${shell}")
string(REGEX REPLACE "<!--([^-]|-[^-])*-->\n?" "" shell "${shell}")
string(REGEX REPLACE "\n[ \t]+" "\n" shell "${shell}")
file(WRITE ${MODULE}/web_shell.sent.html "${shell}")
configure_file(${MODULE}/web_shell.sent.html ${SITE}/index.html @ONLY)
# The service worker names its cache after the files it keeps, so that a
# new build replaces the cached site as a whole.
if(DEFINED WORKER)
  file(SHA256 ${WORKER} hashes)
  foreach(f index.html ropewick.wasm ropewick.later.data
            ropewick.later-1x.data audio-worklet.js)
    if(EXISTS ${SITE}/${f})
      file(SHA256 ${SITE}/${f} h)
      string(APPEND hashes ${h})
    endif()
  endforeach()
  string(SHA256 SITE_VERSION "${hashes}")
  string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
  configure_file(${WORKER} ${SITE}/sw.js @ONLY)
endif()
