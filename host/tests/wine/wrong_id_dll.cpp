// A DLL with both records, but a Linkage whose module id is not the gauge
// modules' 0x13. The host must refuse it before it calls anything in it.
#include "gauge_header.h"

namespace {
void GAUGE_CALL must_not_be_called() { *static_cast<volatile int*>(nullptr) = 1; }
}  // namespace

extern "C" {
__declspec(dllexport) GAUGESLINKAGE<0> Linkage = {
    0x12, must_not_be_called, must_not_be_called, 0, 0, 0, {nullptr}};
__declspec(dllexport) GAUGESIMPORT ImportTable = {{IMPORT_ID_PANELS, nullptr}, {0, nullptr}};
}
