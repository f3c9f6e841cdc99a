// A shared library without the module init function.
extern "C" __attribute__((visibility("default"))) int NotAModuleAnswer() { return 42; }
