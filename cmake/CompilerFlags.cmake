# The warnings, in one place. Every target gets -Wall -Wextra. With KORVAN_WERROR
# (the test command and the package build turn it on) the program's own
# libraries and programs (src/) get the full set below, as errors. The options
# are the targets' own, so moc's generated files are held to them too; Qt's
# headers are system includes and raise nothing.
option(KORVAN_WERROR "Build with the full set of warnings, as errors" OFF)

add_compile_options(-Wall -Wextra)

set(KORVAN_WARNINGS -Wall -Wextra -Wshadow -Wold-style-cast -Wconversion)

# korvan_target_warnings(<target>)
function(korvan_target_warnings target)
  if(KORVAN_WERROR)
    target_compile_options(${target} PRIVATE ${KORVAN_WARNINGS} -Werror)
  endif()
endfunction()
