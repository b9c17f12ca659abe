# cmake -DAUS=Kataloge.cpp -DSPRACHEN="de;..." -DKATALOGE="de.mo;..." -P eingebaut.cmake
# The compiled catalogues as byte arrays (skript/Kataloge.h), for a build without gettext.
set(text "// Generated from po/*.po by po/eingebaut.cmake.\n#include \"skript/Kataloge.h\"\n\nnamespace igel {\n\nnamespace {\n\n")
set(eintraege "")
list(LENGTH SPRACHEN anzahl)
if(anzahl GREATER 0)
  math(EXPR letzte "${anzahl} - 1")
  # RANGE takes one number; the checker wants two.
  # cmake-lint: disable=E1120
  foreach(i RANGE ${letzte})
    list(GET SPRACHEN ${i} sprache)
    list(GET KATALOGE ${i} mo)
    file(READ ${mo} hex HEX)
    string(LENGTH "${hex}" stellen)
    math(EXPR laenge "${stellen} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND text "char const katalog_${i}[] = { ${bytes} };\n")
    string(APPEND eintraege "    { \"${sprache}\", katalog_${i}, ${laenge} },\n")
  endforeach()
endif()
string(APPEND text "\nEingebauter_katalog const kataloge[] = {\n${eintraege}    { \"\", nullptr, 0 },\n};\n\n}\n\n")
string(APPEND text "std::span<Eingebauter_katalog const> eingebaute_kataloge()\n{\n    return { kataloge, std::size(kataloge) - 1 };\n}\n\n}\n")
file(WRITE ${AUS} "${text}")
