// The one source of vorn_test_pch: CMake builds a target's precompiled header only for a target that
// has a source file. It adds nothing to any test.
