# One turtle reference through igel-ppm: draw SCRIPT into OUT.ppm, its printed lines into
# OUT.txt, then compare both with REF. EMULATOR runs cross-built programs (empty natively).
separate_arguments(EMULATOR UNIX_COMMAND "${EMULATOR}")
# A new file each time: it gets the permissions of a new file (0666 less the umask), which an
# existing one would keep.
file(REMOVE ${OUT}.ppm)
execute_process(COMMAND ${EMULATOR} ${IGEL_PPM} ${SCRIPT} ${OUT}.ppm
  OUTPUT_FILE ${OUT}.txt RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "igel-ppm ${SCRIPT}: ${drawn}")
endif()
execute_process(COMMAND sh -c "test \"$(stat -c %a \"$1\")\" = \"$(printf %o $((0666 & ~0$(umask))))\"" sh ${OUT}.ppm
  RESULT_VARIABLE mode_wrong)
if(NOT mode_wrong EQUAL 0)
  message(FATAL_ERROR "igel-ppm ${SCRIPT}: the new picture's permissions are not 0666 less the umask")
endif()
execute_process(COMMAND ${EMULATOR} ${VERGLEICH} ${REF} ${OUT}.ppm ${OUT}.txt RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} differs from ${REF}")
endif()
