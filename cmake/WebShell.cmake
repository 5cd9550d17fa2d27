# cmake -DSHELL=page.html -DSITE=dir -P WebShell.cmake: writes SITE/index.html
# with the sizes of the module and its preloaded files filled in.
file(SIZE ${SITE}/ropewick.wasm WASM_SIZE)
set(DATA_SIZE 0)
if(EXISTS ${SITE}/ropewick.data)
  file(SIZE ${SITE}/ropewick.data DATA_SIZE)
endif()
configure_file(${SHELL} ${SITE}/index.html @ONLY)
