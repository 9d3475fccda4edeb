// A library for the module-loading tests.
extern "C" __attribute__((visibility("default"))) int qelplatform_test_answer() { return 42; }
