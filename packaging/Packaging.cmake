# Debian packages of the SDK, one per install component:
#   presetsbar          the module, its siblings and the language packs (Runtime)
#   presetsbar-dev      headers, foundation archive, CMake package, pkg-config file, the
#                       translators' template and PO files, the minimal host's sources and
#                       the hosting guide (Development)
#   presetsbar-refhost  the reference host (RefHost)
# packaging/build-debs.sh configures a build for the prefix /usr and runs cpack; the
# libraries' dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME presetsbar)
set(CPACK_PACKAGE_VENDOR "Presets bar developers")
set(CPACK_PACKAGE_VERSION ${PB_SDK_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visual Presets bar module and its host SDK")
set(CPACK_PACKAGE_CONTACT "Presets bar developers <presetsbar@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
if(TARGET refhost)
  list(APPEND CPACK_COMPONENTS_ALL RefHost)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The siblings the module links lie in its private directory, not in the linker's path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${PB_INSTALL_MODULEDIR})
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME presetsbar)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "Visual Presets bar module\n The presets bar plug-in module, the GUI toolkit it draws with, the resource\n manager with its language packs, and the shared C runtime and kernel libraries.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME presetsbar-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The CMake package finds Qt 6 Widgets for the toolkit target; the headers include Qt's.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "Visual Presets bar host SDK\n Headers of the host interfaces and the toolkit, the foundation archive, a CMake\n package (find_package(PresetsBar)), a pkg-config file, the translators' files\n and the sources of a minimal host.")
set(CPACK_DEBIAN_REFHOST_PACKAGE_NAME presetsbar-refhost)
set(CPACK_DEBIAN_REFHOST_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_REFHOST_DESCRIPTION
    "Reference host of the Visual Presets bar\n A media-player host application with a SQLite preset library that embeds the\n presets bar.")

include(CPack)
cpack_add_component(Runtime DISPLAY_NAME "Module and runtime")
cpack_add_component(Development DISPLAY_NAME "Host SDK" DEPENDS Runtime)
cpack_add_component(RefHost DISPLAY_NAME "Reference host" DEPENDS Runtime)
