// A DLL that is not a gauge module: it exports one function and no records.
extern "C" __declspec(dllexport) int not_a_gauge_module() { return 0; }
