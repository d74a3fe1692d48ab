# The version of project(), given to the windows as the header ProgramVersion.h of the build tree.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProgramVersion.h.in ${CMAKE_BINARY_DIR}/generated/ProgramVersion.h @ONLY)
target_include_directories(folivant_window PRIVATE ${CMAKE_BINARY_DIR}/generated)
