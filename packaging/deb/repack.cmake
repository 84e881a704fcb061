# Run by cpack when it has written the packages (CPACK_POST_BUILD_SCRIPTS):
# repack.sh makes each .deb depend on its files alone.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/repack.sh ${package}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
