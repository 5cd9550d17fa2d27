# cmake -DSHELL=page.html -DSITE=dir -DMODULE=dir -P WebShell.cmake: copies
# the module from MODULE (emcc's output) to SITE and writes SITE/index.html
# with the game's script (MODULE/ropewick.js) and its first package
# (MODULE/ropewick.data, in base64) in it and the module's size filled in;
# with
# -DLATER=list.txt (one PNG file a line) also SITE/ropewick.later.data, those
# files one after the other, and their table in the page; -DLATER_1X=list.txt
# the same for SITE/ropewick.later-1x.data (the images only a screen of one
# pixel a point draws from file); with -DWORKER=sw.js also SITE/sw.js, the
# service worker.
# The script and the first package go into the page: on a slow network
# every file costs a round trip, and the page's own bytes come while the
# module's request waits for its answer (on Chromium's Fast 3G profile
# 562 ms, room for about 100 KB). Base64 costs the package about 15 % more
# bytes compressed; the wait it saves is the package's whole download.
file(COPY_FILE ${MODULE}/ropewick.wasm ${SITE}/ropewick.wasm ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/ropewick.js ${SITE}/ropewick.data)
set(GAME_DATA "")
set(DATA_SIZE 0)
if(EXISTS ${MODULE}/ropewick.data)
  file(SIZE ${MODULE}/ropewick.data DATA_SIZE)
  execute_process(COMMAND base64 -w 0 ${MODULE}/ropewick.data OUTPUT_VARIABLE GAME_DATA
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot encode ${MODULE}/ropewick.data (base64, coreutils)")
  endif()
endif()
file(READ ${MODULE}/ropewick.js GAME_SCRIPT)
string(TOLOWER "${GAME_SCRIPT}" lower)
foreach(bad "</script" "<!--")
  string(FIND "${lower}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${MODULE}/ropewick.js holds '${bad}', which would end its place in the page")
  endif()
endforeach()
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
string(SHA256 hashes "${GAME_SCRIPT}${GAME_DATA}")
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
configure_file(${SHELL} ${SITE}/index.html @ONLY)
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
