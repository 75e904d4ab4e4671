# Packs the skin files into UI.data (run by the build with cmake -P).
# In: SEVENZIP, SKIN_DIR, LIST_FILE (entry paths below SKIN_DIR, one a line),
#     PASSWORD_FILE (the password, fed to 7zz on standard input), OUTPUT.
# The archive is written under a temporary name and renamed, so a failed run never
# leaves a half-written UI.data behind.

file(STRINGS "${LIST_FILE}" entries)
set(temp "${OUTPUT}.tmp")
file(REMOVE "${temp}")
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")

# A bare -p makes 7zz ask for the password on standard input; -spd and "--" keep
# every name literal.
execute_process(
  COMMAND "${SEVENZIP}" a -t7z -mx=7 -mhc=on -mhe=on -p -bd -sccUTF-8 -spd -- "${temp}" ${entries}
  WORKING_DIRECTORY "${SKIN_DIR}"
  INPUT_FILE "${PASSWORD_FILE}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  file(REMOVE "${temp}")
  message(FATAL_ERROR "7zz could not pack the skin archive (${result}): ${err}")
endif()
file(RENAME "${temp}" "${OUTPUT}")
