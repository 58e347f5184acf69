# Runs the default password check of the build on -DPASSWORD=<value> in script mode.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/password_check.cmake)
kolvaro_check_default_password("${PASSWORD}")
