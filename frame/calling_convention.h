#pragma once

// Every function that one side of the host/module boundary calls on the other side
// (gauge routines, element and mouse callbacks, the host's table operations) uses
// this convention. On 32-bit Windows that is stdcall; native builds have one
// convention only, so the macro is empty there.
#if defined(_WIN32) && defined(__i386__)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif
