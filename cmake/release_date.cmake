# The release's date, ZELM3D_RELEASE_DATE in Debian's form ("Tue, 22 Dec 2026 00:00:00 +0000"),
# in the two other forms that the build needs: ZELM3D_RELEASE_DAY, AppStream's 2026-12-22, and
# ZELM3D_RELEASE_EPOCH, its seconds since 1970 in UTC, which the packages' file times take.
string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])"
       release_date_parts "${ZELM3D_RELEASE_DATE}")
if(NOT release_date_parts)
  message(FATAL_ERROR "ZELM3D_RELEASE_DATE is not of the form \"Tue, 22 Dec 2026 00:00:00 +0000\"")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
math(EXPR seconds_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")

# Days since 1970-01-01 of a day of the proleptic Gregorian calendar, counted in 400-year eras
# of 146097 days that begin on 1 March, so that the leap day ends a year.
if(month GREATER 2)
  math(EXPR shifted_month "${month} - 3")
  set(shifted_year ${year})
else()
  math(EXPR shifted_month "${month} + 9")
  math(EXPR shifted_year "${year} - 1")
endif()
math(EXPR era "${shifted_year} / 400")
math(EXPR year_of_era "${shifted_year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR ZELM3D_RELEASE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + ${seconds_of_day} - ${offset}")

foreach(part day month)
  if(${part} LESS 10)
    set(${part} 0${${part}})
  endif()
endforeach()
set(ZELM3D_RELEASE_DAY ${year}-${month}-${day})
