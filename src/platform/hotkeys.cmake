# The global hot-key facility: the accelerator grammar (no display needed) and the X11 key grabs.
pkg_check_modules(VORN_HOTKEYS_X11 REQUIRED IMPORTED_TARGET gtk+-3.0 x11)
add_library(vorn_platform_hotkeys STATIC ${CMAKE_SOURCE_DIR}/src/platform/accelerator.cpp)
target_link_libraries(vorn_platform_hotkeys PUBLIC vorn_core)
add_library(vorn_platform_x11_hotkeys STATIC ${CMAKE_SOURCE_DIR}/src/platform/linux/x11_hotkeys.cpp)
target_link_libraries(vorn_platform_x11_hotkeys PUBLIC vorn_platform_hotkeys PRIVATE PkgConfig::VORN_HOTKEYS_X11)
