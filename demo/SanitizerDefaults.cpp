// Linked into the demo only when it is built with the sanitizers: the runtime's defaults the
// test binaries use too, chiefly the leak suppressions for the system libraries SDL loads.
#include "SanitizerDefaults.inc"
