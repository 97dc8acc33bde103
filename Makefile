# The two commands of the README:
#   make demo   builds everything and runs the main job
#   make test   builds everything and runs every test
#   make dist   builds everything and says where the two release zips are
#   make fuzz   builds everything, runs the callback sweep and the fuzz targets (testing/fuzz/README.md)
#   make coverage  statement and branch coverage of the frame, the modules and the host (tools/coverage.sh)
#   make format    formats host/ in the house style (.clang-format; make test checks it)
#   make serve-bench  the bench of panelhost serve in headless Chromium (host/README.md, "Speed")
#   make try-flightgear  FlightGear (installed when missing, 1.8 GB) feeds panelhost headless
#   make soak      memory and frame cost over long runs under Wine (tools/soak.sh; minutes)
# Both first install whatever the machine lacks (tools/setup/install-deps.sh).

JOBS ?= $(shell nproc)
# The Windows tree, built from inside the native build, takes its parallelism from here.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)

.PHONY: all demo test dist fuzz coverage format serve-bench try-flightgear soak setup build native win32 clean

all: build

setup:
	@bash tools/setup/install-deps.sh

# One build: the native tree draws the artwork and builds the tools and tests,
# then builds the Windows tree (modules, panelhost, Windows test programs) from
# its own build (cmake/windows_build.cmake). The same as
# `cmake --workflow --preset test` without the tests.
native: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

win32: native

build: native

test: build
	@ctest --preset native -j $(JOBS)

demo: build
	@bash tools/demo.sh

# The two release zips, packed by every build; this says where they are.
dist: build
	@echo "For simmers: $$(ls dist/panel_gauges-*.zip)"
	@echo "For panel designers on Windows: $$(ls dist/panelhost-*-windows.zip)"
	@echo "panelhost on Linux: dist/panelhost"

fuzz: build
	@JOBS=$(JOBS) bash testing/fuzz/run-fuzz.sh

coverage: build
	@JOBS=$(JOBS) bash tools/coverage.sh

format:
	@bash tools/format.sh

serve-bench: build
	@bash tools/serve-bench.sh

try-flightgear: build
	@bash tools/flightgear/try-flightgear.sh . dist out/try-flightgear

soak: build
	@bash tools/soak.sh

clean:
	rm -rf build dist out
