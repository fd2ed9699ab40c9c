# Makes the hidden names of a joined object local, as objcopy --localize-hidden would, but for
# the compiler's own helpers that other objects share in COMDAT groups (i386's
# __x86.get_pc_thunk.*): once local, a reference to one would point into a copy that the final
# link discards. Run with -DOBJECT=file -DOBJCOPY=objcopy -DREADELF=readelf.
execute_process(COMMAND "${READELF}" -sW "${OBJECT}" OUTPUT_VARIABLE table
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" rows "${table}")
set(names "")
foreach(row IN LISTS rows)
  # Num: Value Size Type Bind Vis Ndx Name, the size in hex from 100000 bytes on
  if(row MATCHES "^ *[0-9]+: +[0-9a-f]+ +(0x[0-9a-f]+|[0-9]+) +[A-Z]+ +GLOBAL +HIDDEN +[0-9]+ +([^ ]+)$")
    set(name "${CMAKE_MATCH_2}")
    if(NOT name MATCHES "^__x86\\.get_pc_thunk\\.")
      string(APPEND names "${name}\n")
    endif()
  endif()
endforeach()
file(WRITE "${OBJECT}.local" "${names}")
execute_process(COMMAND "${OBJCOPY}" "--localize-symbols=${OBJECT}.local" "${OBJECT}"
                COMMAND_ERROR_IS_FATAL ANY)
