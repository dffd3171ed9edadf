# The warnings, in one place. Every target gets -Wall -Wextra. With KORVAN_WERROR
# (the test command and the package build turn it on) each of our targets gets
# the full set below, as errors: the core, standard C++ only, takes
# -Wconversion too; the Qt code does not (Qt's int sizes and qsizetype would
# want a cast on nearly every line). Qt's headers are system includes, so they
# raise nothing; the options are the targets' own, so other projects' code is
# not affected.
option(KORVAN_WERROR "Build with the full set of warnings, as errors" OFF)

add_compile_options(-Wall -Wextra)

set(KORVAN_WARNINGS_QT -Wall -Wextra -Wshadow -Wold-style-cast)
set(KORVAN_WARNINGS_CORE ${KORVAN_WARNINGS_QT} -Wconversion)

# korvan_target_warnings(<target> CORE|QT)
function(korvan_target_warnings target level)
  if(NOT KORVAN_WERROR)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${KORVAN_WARNINGS_${level}} -Werror)
endfunction()
