# Each library shows its headers to the code above it through an include
# folder of its own in the build tree, build/include/<library>, which holds
# links to the source folders the library owns ("image", "link", ...). Nothing
# is included through src/ as a whole, so a folder's headers are reachable only
# from targets that link its library: the pages, which do not link the window's
# library `ui`, cannot reach app/ (tests/guard checks that).
#
# korvan_expose(<library> <folder or file>...) adds the links and the include
# folder. A folder calls it for itself: korvan_expose(core ${CMAKE_CURRENT_SOURCE_DIR}).
function(korvan_expose library)
  set(view ${CMAKE_BINARY_DIR}/include/${library})
  file(MAKE_DIRECTORY ${view})
  foreach(item ${ARGN})
    get_filename_component(name ${item} NAME)
    # A link left by an earlier configure may point at another checkout.
    file(REMOVE ${view}/${name})
    file(CREATE_LINK ${item} ${view}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${library} PUBLIC ${view})
endfunction()
