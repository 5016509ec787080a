# The dynamic loader binds a reference to the first definition that it finds, and libqrx.so comes before all that
# it depends on. One binding to its copy of an inline variable, a template instance or a class's type information
# keeps it from unloading. So every library keeps private the symbols of the code below it.
# tests/qrx/session/load fails when one slips through.

# The starts of mangled names, after the part that says what kind of symbol it is.
set(QRX_DEPENDENCY_NAMES St Sa 9__gnu_cxx 5boost 5Eigen 4CGAL 4pugi 11opencascade)
set(QRX_PLATFORM_NAMES 3VEK 2BK 3PSC 15KwMeshDataModel 12HXTxMeshUtil 7tspline 2os 8IDumpObj)
# ObeFile, ObeZodu... and the instances of ObeMeta are the library's own.
foreach(prefix Hux Gq EKx Ekm Wbx "Obe[A-EG-LN-Y]")
    list(APPEND QRX_PLATFORM_NAMES "[0-9]${prefix}" "[0-9][0-9]${prefix}")
endforeach()

# Keeps the symbols of the given names out of the exports of `target`.
function(qrx_hide_symbols target)
    set(patterns "_ZSt*;")
    foreach(name IN LISTS ARGN)
        foreach(kind N NK ZN ZNK GVN GVZN GVZNK "T[VISTC]" "T[VISTC]N")
            string(APPEND patterns "\n_Z${kind}${name}*;")
        endforeach()
    endforeach()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/exports.map)
    file(CONFIGURE OUTPUT ${script} CONTENT "{ local:\n@patterns@\n};\n" @ONLY)
    target_link_options(${target} PRIVATE LINKER:--version-script=${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
