// A library that is not a package: it exports no KMRegister.
extern "C" __attribute__((visibility("default"))) int KMNotRegister() { return 0; }
