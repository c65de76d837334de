// A small loadable library for the tests of run-time loading.

extern "C" __attribute__((visibility("default"))) int testModuleAnswer()
{
    return 42;
}
