# For the files users get (TRACKVIEWER_REPRODUCIBLE, which the release scripts
# turn on): the same sources give the same bytes in any folder, at any time.

# Paths that the compiler writes into objects (__FILE__, debug information)
# name files relative to the source tree, and the build tree's files as
# build/..., wherever the two lie. The later map wins for a build tree inside
# the source tree. The resource compiler takes no such option.
add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/>")

# The linker writes the time of the link into a Windows program's header, and
# the header's checksum covers it; without it both follow from the contents.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    add_link_options(-Wl,--no-insert-timestamp)
endif()
