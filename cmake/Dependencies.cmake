find_package(OpenCASCADE 7.6.3 REQUIRED COMPONENTS FoundationClasses ModelingData ModelingAlgorithms)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(Boost 1.74 REQUIRED)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)

# Eigen decides from the sanitizer whether malloc aligns enough, and some of our numerical sources are built
# without it (qrx_always_optimise): two copies of one inline allocator would then disagree on who may realloc or
# free a block. One choice for every source keeps them alike.
set_property(TARGET Eigen3::Eigen APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS EIGEN_MALLOC_ALREADY_ALIGNED=0)

# The geometry engine. Link it PRIVATE: no header that the library or a host sees may include it.
add_library(occt INTERFACE IMPORTED)
target_include_directories(occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_compile_definitions(occt INTERFACE OCC_CONVERT_SIGNALS)
target_link_libraries(occt INTERFACE TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
                                     TKBO TKBool TKShHealing TKFillet TKOffset TKFeat TKHLR TKMesh)
