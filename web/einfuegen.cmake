# cmake -DSEITE=index.html -DSKRIPT=modulwahl.js -DAUS=site/index.html -P einfuegen.cmake
# The page with the script SKRIPT in it, in place of the element that loads it from its file:
# the module is chosen and asked for before the page waits for any file.
get_filename_component(name ${SKRIPT} NAME)
set(element "<script src=\"${name}\"></script>")
file(READ ${SEITE} seite)
file(READ ${SKRIPT} skript)
string(FIND "${seite}" "${element}" stelle)
if(stelle EQUAL -1)
  message(FATAL_ERROR "${SEITE} has no ${element} to fill in")
endif()
string(FIND "${skript}" "</script" ende)
if(NOT ende EQUAL -1)
  message(FATAL_ERROR "${SKRIPT} holds </script, which would end it inside the page")
endif()
# Its comments (whole lines) stay in the source: each page would carry them.
string(REGEX REPLACE "(^|\n) *//[^\n]*" "" skript "${skript}")
string(REPLACE "${element}" "<script>${skript}</script>" seite "${seite}")
file(WRITE ${AUS}.neu "${seite}")
file(RENAME ${AUS}.neu ${AUS})
