include(CMakePackageConfigHelpers)

# The kernel's bridge and algorithms, and every detail/ folder, are private: they may include the engine.
install(DIRECTORY qrx platform DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN *.h
        REGEX "/detail$|/vek/engine$|/vek/ops$" EXCLUDE)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/qrx)
install(EXPORT qrx NAMESPACE qrx:: FILE qrxConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(qrxConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qrxConfigVersion.cmake DESTINATION ${package_folder})
