# The platform facilities of the settings, application and permission commands: the key-value store,
# program launching and the PulseAudio microphone status.
pkg_check_modules(VORN_PULSE REQUIRED IMPORTED_TARGET libpulse)
add_library(vorn_platform_app STATIC
  ${CMAKE_SOURCE_DIR}/src/platform/atomic_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/kv_store.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/program_launch.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/linux/pulse_microphone_status.cpp)
target_link_libraries(vorn_platform_app PUBLIC vorn_core PRIVATE PkgConfig::VORN_PULSE)
