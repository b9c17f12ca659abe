# Writes AUS, a script that holds the example scripts ORDNER/*.igel for the turtle page:
#   var ZARN_BEISPIELE = [["name.igel", "hex of its bytes"], ...];
set(text "// Made from examples/*.igel when the site is built.\nvar ZARN_BEISPIELE = [\n")
file(GLOB beispiele ${ORDNER}/*.igel)
foreach(datei IN LISTS beispiele)
  get_filename_component(name ${datei} NAME)
  file(READ ${datei} inhalt HEX)
  string(APPEND text "  [\"${name}\", \"${inhalt}\"],\n")
endforeach()
string(APPEND text "];\n")
file(WRITE ${AUS} "${text}")
