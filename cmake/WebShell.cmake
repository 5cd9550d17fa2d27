# cmake -DSHELL=page.html -DSITE=dir -P WebShell.cmake: writes SITE/index.html
# with the sizes of the module and its preloaded files filled in; with
# -DLATER=list.txt (one PNG file a line) also SITE/ropewick.later.data, those
# files one after the other, and their table in the page; with
# -DWORKER=sw.js also SITE/sw.js, the service worker.
file(SIZE ${SITE}/ropewick.wasm WASM_SIZE)
set(DATA_SIZE 0)
if(EXISTS ${SITE}/ropewick.data)
  file(SIZE ${SITE}/ropewick.data DATA_SIZE)
endif()
set(LATER_IMAGES "null")
set(LATER_FILE "")
file(REMOVE ${SITE}/ropewick.later.data)
if(DEFINED LATER)
  file(STRINGS ${LATER} later_files)
  set(rows "")
  foreach(f ${later_files})
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    file(SIZE ${f} size)
    file(READ ${f} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 w)
    string(SUBSTRING "${header}" 8 8 h)
    math(EXPR w "0x${w}")
    math(EXPR h "0x${h}")
    get_filename_component(name ${f} NAME)
    list(APPEND rows "['${name}',${size},${w},${h}]")
  endforeach()
  if(later_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${later_files}
                    OUTPUT_FILE ${SITE}/ropewick.later.data RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot write ${SITE}/ropewick.later.data")
    endif()
    string(REPLACE ";" "," rows "${rows}")
    set(LATER_FILE "'ropewick.later.data', ")
  endif()
endif()
# The version of the files a page loads, in the page and in the worker: a
# page asks for each as NAME?v=FILES_VERSION, and the worker answers only
# its own version's from its cache, so a page never runs with the files of
# another build (web_worker.js).
set(hashes "")
foreach(f ropewick.js ropewick.wasm ropewick.data ropewick.later.data audio-worklet.js)
  if(EXISTS ${SITE}/${f})
    file(SHA256 ${SITE}/${f} h)
    string(APPEND hashes ${h})
  endif()
endforeach()
string(SHA256 FILES_VERSION "${hashes}")
string(SUBSTRING ${FILES_VERSION} 0 16 FILES_VERSION)
if(LATER_FILE)
  set(LATER_IMAGES "{ file: 'ropewick.later.data?v=${FILES_VERSION}', images: [${rows}] }")
  set(LATER_FILE "'ropewick.later.data?v=${FILES_VERSION}', ")
endif()
configure_file(${SHELL} ${SITE}/index.html @ONLY)
# The service worker names its cache after the files it keeps, so that a
# new build replaces the cached site as a whole.
if(DEFINED WORKER)
  file(SHA256 ${WORKER} hashes)
  foreach(f index.html ropewick.js ropewick.wasm ropewick.data ropewick.later.data audio-worklet.js)
    if(EXISTS ${SITE}/${f})
      file(SHA256 ${SITE}/${f} h)
      string(APPEND hashes ${h})
    endif()
  endforeach()
  string(SHA256 SITE_VERSION "${hashes}")
  string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
  configure_file(${WORKER} ${SITE}/sw.js @ONLY)
endif()
