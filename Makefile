# The two commands of the README:
#   make demo   builds everything and runs the main job
#   make test   builds everything and runs every test
#   make dist   builds everything and the release zip, dist/<project>-<version>.zip
#   make fuzz   builds everything, runs the callback sweep and the fuzz targets (testing/fuzz/README.md)
# Both first install whatever the machine lacks (tools/setup/install-deps.sh).

JOBS ?= $(shell nproc)

.PHONY: all demo test dist fuzz setup build native win32 clean

all: build

setup:
	@bash tools/setup/install-deps.sh

# The native build draws the artwork that the Windows build embeds, so it goes first.
native: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

win32: native
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS)

build: win32

test: build
	@ctest --preset native -j $(JOBS)

demo: build
	@bash tools/demo.sh

# The release zip, packed by every build; this says where it is.
dist: build
	@echo "Release: $$(ls dist/*.zip)"

fuzz: build
	@JOBS=$(JOBS) bash testing/fuzz/run-fuzz.sh

clean:
	rm -rf build dist out
