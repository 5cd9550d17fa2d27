# cmake -DSHELL=page.html -DSITE=dir -P WebShell.cmake: writes SITE/index.html
# with the sizes of the module and its preloaded files filled in; with
# -DWORKER=sw.js also SITE/sw.js, the service worker.
file(SIZE ${SITE}/ropewick.wasm WASM_SIZE)
set(DATA_SIZE 0)
if(EXISTS ${SITE}/ropewick.data)
  file(SIZE ${SITE}/ropewick.data DATA_SIZE)
endif()
configure_file(${SHELL} ${SITE}/index.html @ONLY)
# The service worker names its cache after the files it keeps, so that a
# new build replaces the cached site as a whole.
if(DEFINED WORKER)
  file(SHA256 ${WORKER} hashes)
  foreach(f index.html ropewick.js ropewick.wasm ropewick.data audio-worklet.js)
    if(EXISTS ${SITE}/${f})
      file(SHA256 ${SITE}/${f} h)
      string(APPEND hashes ${h})
    endif()
  endforeach()
  string(SHA256 SITE_VERSION "${hashes}")
  string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
  configure_file(${WORKER} ${SITE}/sw.js @ONLY)
endif()
