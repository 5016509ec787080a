set(QRX_STANDARD_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <numbers> <optional>
    <set> <span> <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>)

# Adds each folder below `folder` that has a CMakeLists.txt, going down through those that have none.
function(qrx_add_subfolders folder)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${folder}/*/CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "" OUTPUT_VARIABLE subfolders)
    list(SORT subfolders)
    set(added)
    foreach(subfolder IN LISTS subfolders)
        set(ancestor ${subfolder})
        while(NOT ancestor IN_LIST added AND NOT ancestor STREQUAL "/")
            cmake_path(GET ancestor PARENT_PATH ancestor)
        endwhile()
        if(NOT ancestor IN_LIST added)
            list(APPEND added ${subfolder})
            add_subdirectory(${subfolder})
        endif()
    endforeach()
endfunction()

# Gives `target` the sources of the current folder and of its detail/ folder.
function(qrx_add_sources target)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp detail/*.cpp)
    target_sources(${target} PRIVATE ${sources})
endfunction()

# An installed shared library made of the current folder and those below it; `target` is exported as qrx::<target>.
function(qrx_add_library target)
    add_library(${target} SHARED)
    add_library(qrx::${target} ALIAS ${target})
    if(target STREQUAL "qrx")
        qrx_hide_symbols(qrx ${QRX_DEPENDENCY_NAMES} ${QRX_PLATFORM_NAMES})
    else()
        qrx_hide_symbols(${target} ${QRX_DEPENDENCY_NAMES})
        set_target_properties(${target} PROPERTIES OUTPUT_NAME qrx_${target})
    endif()
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_precompile_headers(${target} PRIVATE ${QRX_STANDARD_HEADERS})
    target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
    if(NOT QRX_LIBRARIES_MAY_LEAVE_SYMBOLS)
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
    install(TARGETS ${target} EXPORT qrx)
    qrx_add_sources(${target})
    qrx_add_subfolders(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Optimises the given sources of `target` in every build: numerical code is too slow to test otherwise.
function(qrx_always_optimise target)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "-O2;-fno-sanitize=all" SKIP_PRECOMPILE_HEADERS ON)
endfunction()
