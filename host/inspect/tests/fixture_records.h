#pragma once
// Small modules built in the tests, each with the shape one check needs.

#include "gauge_header.h"
#include "inspect.h"

namespace fixture {

// "FIX SIXTEN" (610): background, a needle on a three-point scale with a failure
// list, a two-picture icon beneath the needle, and a string. Its mouse list is
// the one the host captures at install.
extern GAUGEHDR six_ten;
extern ELEMENT_NEEDLE six_ten_needle;
extern MOUSERECT six_ten_mouse[];

// "FIX SEVEN" (700): two needles that name one child list holding one icon,
// and a mouse list with two inner parents in its header.
extern GAUGEHDR seven;
extern ELEMENT_ICON seven_shared_icon;

// Both gauges in one Linkage.
const LINKAGE_VIEW* two_gauge_linkage();
inspect::InstalledMouseLists captured_at_install();  // six_ten -> six_ten_mouse

}  // namespace fixture
