# The operator types the password as a number, and the till compares the decimal text of that
# number (a signed 32-bit whole number, no leading zeros) with the stored password. A default
# password of any other form could never be typed: it would lock every operator out of editor
# mode, the price reset and cash collection. So the build refuses it.
function(kolvaro_check_default_password value)
    set(reason "")
    if(NOT value MATCHES "^(0|-?[1-9][0-9]*)$")
        set(reason "it must be a whole decimal number: digits only, an optional leading minus, no leading zero, no spaces")
    else()
        string(REGEX REPLACE "^-" "" digits "${value}")
        string(LENGTH "${digits}" length)
        set(limit "2147483647")
        if(value MATCHES "^-")
            set(limit "2147483648")
        endif()
        if(length GREATER 10 OR (length EQUAL 10 AND digits STRGREATER limit))
            set(reason "it must lie between -2147483648 and 2147483647")
        endif()
    endif()
    if(reason)
        message(FATAL_ERROR
            "KOLVARO_DEFAULT_PASSWORD is \"${value}\", which the operator could never type: ${reason}.\n"
            "Give another value, e.g. -DKOLVARO_DEFAULT_PASSWORD=905")
    endif()
endfunction()
